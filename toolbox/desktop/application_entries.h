#pragma once
// The Applications folder as the desktop has it: the desktop entries of every XDG application
// folder merged, one per desktop file id, leaving out those the desktop does not show.

#include "toolbox/desktop/icons.h"

#include <string>
#include <string_view>
#include <vector>

namespace toolbox {

class DesktopEntry;

struct ApplicationEntry {
    std::string id;          // the desktop file id: its path below the folder, '/' made '-'
    std::string path;        // the file
    std::string name;        // its localised Name, else the file's name: what a menu shows
    std::string iconName;    // its Icon (a theme name or an absolute path), or empty
    bool isLink = false;     // Type=Link (a location) rather than Type=Application
    bool isSymlink = false;  // the file is a symbolic link (Flatpak's exports are)
    bool hasSidecar = false; // it has Finder information beside it (a custom icon, a type)
};

// The entries of folders (most important first; ApplicationFolders() by default), one per
// desktop file id, the first found winning, in the order of their shown names (as a folder
// listing sorts, case aside; equal names by id). Files that are not desktop entries
// (mimeinfo.cache, a FIFO, a damaged or oversized file), and those ShownInMenus refuses, are
// left out: a hidden entry of the user's hides the system's of the same id.
//
// Each file is read at most once: what it says is kept, in this process, with the file's
// device, inode, size and times, so that a listing made again reads only the files changed
// since (every file is still looked at, and TryExec is looked for each time).
std::vector<ApplicationEntry> ListApplicationEntries(const std::vector<std::string>& folders);
std::vector<ApplicationEntry> ListApplicationEntries();
// Forgets what was read: the next listing reads every file again.
void ForgetApplicationEntries();

// The entry's icon, as the file's own icon would be: a custom icon from its Finder
// information, else its Icon from the theme, else the generic application (or location) icon.
OSErr GetApplicationEntryIcon(const ApplicationEntry& app, IconRef& icon);

// Whether a menu shows the entry on the desktops named (XDG_CURRENT_DESKTOP's list): not
// NoDisplay nor Hidden, OnlyShowIn naming one of them when it is there, NotShowIn naming
// none, and its TryExec program present.
bool ShownInMenus(const DesktopEntry& entry, const std::vector<std::string>& desktops);
// XDG_CURRENT_DESKTOP split at its colons.
std::vector<std::string> CurrentDesktops();

} // namespace toolbox
