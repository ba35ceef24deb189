#include "toolbox/desktop/application_entries.h"

#include "toolbox/desktop/desktop_entry.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbox {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) out.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// TryExec: an absolute path, or a name looked up in PATH.
bool ProgramPresent(const std::string& program) {
    if (program.find('/') != std::string::npos)
        return program[0] == '/' && IsExecutableFile(program);
    const char* path = std::getenv("PATH");
    for (const std::string& dir : Split(path ? path : "/usr/local/bin:/usr/bin:/bin", ':'))
        if (IsExecutableFile(dir + "/" + program)) return true;
    return false;
}

bool NamesOneOf(const std::optional<std::string>& list, const std::vector<std::string>& desktops) {
    if (!list) return false;
    for (const std::string& name : Split(*list, ';'))
        if (std::find(desktops.begin(), desktops.end(), name) != desktops.end()) return true;
    return false;
}

// The desktop files below one folder by id; subfolders give "sub-name.desktop". Links to
// folders are not followed (no loops); the walk stops at a sensible depth.
void CollectFolder(const std::string& folder, std::map<std::string, std::string>& found,
                   std::set<std::string>& seen) {
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it.depth() > 8) {
            it.disable_recursion_pending();
            continue;
        }
        const fs::path& path = it->path();
        if (!HasDesktopSuffix(path.native())) continue;
        std::string id = path.lexically_relative(folder).string();
        std::replace(id.begin(), id.end(), '/', '-');
        if (!seen.insert(id).second) continue; // a folder before this one has it
        found.emplace(id, path.string());
    }
}

} // namespace

std::vector<std::string> CurrentDesktops() {
    const char* current = std::getenv("XDG_CURRENT_DESKTOP");
    return Split(current ? current : "", ':');
}

bool ShownInMenus(const DesktopEntry& entry, const std::vector<std::string>& desktops) {
    if (!entry.valid() || entry.boolValue("NoDisplay") || entry.boolValue("Hidden")) return false;
    const auto only = entry.value("OnlyShowIn");
    if (only && !NamesOneOf(only, desktops)) return false;
    if (NamesOneOf(entry.value("NotShowIn"), desktops)) return false;
    const auto tryExec = entry.value("TryExec");
    if (tryExec && !tryExec->empty() && !ProgramPresent(*tryExec)) return false;
    return true;
}

std::vector<ApplicationEntry> ListApplicationEntries(const std::vector<std::string>& folders) {
    // Every id once, from the first folder that has it, whatever that file says: a user's
    // Hidden entry hides the system's.
    std::map<std::string, std::string> found;
    std::set<std::string> seen;
    for (const std::string& folder : folders)
        CollectFolder(folder, found, seen);
    const std::vector<std::string> desktops = CurrentDesktops();
    std::vector<ApplicationEntry> out;
    out.reserve(found.size());
    for (auto& [id, path] : found) {
        // A regular file only: a FIFO or a device of that name is never opened.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        DesktopEntry entry;
        if (DesktopEntry::Load(path, entry) != noErr) continue;
        if (!(entry.isApplication() || entry.isLink()) || !ShownInMenus(entry, desktops)) continue;
        out.push_back({id, std::move(path)});
    }
    return out;
}

std::vector<ApplicationEntry> ListApplicationEntries() {
    return ListApplicationEntries(ApplicationFolders());
}

} // namespace toolbox
