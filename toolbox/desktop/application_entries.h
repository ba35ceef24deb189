#pragma once
// The Applications folder as the desktop has it: the desktop entries of every XDG application
// folder merged, one per desktop file id, leaving out those the desktop does not show.

#include <string>
#include <string_view>
#include <vector>

namespace toolbox {

class DesktopEntry;

struct ApplicationEntry {
    std::string id;   // the desktop file id: its path below the folder, '/' made '-'
    std::string path; // the file
};

// The entries of folders (most important first; ApplicationFolders() by default), one per
// desktop file id, the first found winning, ordered by id. Each file is read once; files that
// are not desktop entries (mimeinfo.cache, a FIFO, a damaged file), and those ShownInMenus
// refuses, are left out: a hidden entry of the user's hides the system's of the same id.
std::vector<ApplicationEntry> ListApplicationEntries(const std::vector<std::string>& folders);
std::vector<ApplicationEntry> ListApplicationEntries();

// Whether a menu shows the entry on the desktops named (XDG_CURRENT_DESKTOP's list): not
// NoDisplay nor Hidden, OnlyShowIn naming one of them when it is there, NotShowIn naming
// none, and its TryExec program present.
bool ShownInMenus(const DesktopEntry& entry, const std::vector<std::string>& desktops);
// XDG_CURRENT_DESKTOP split at its colons.
std::vector<std::string> CurrentDesktops();

} // namespace toolbox
