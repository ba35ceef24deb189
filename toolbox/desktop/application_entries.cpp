#include "toolbox/desktop/application_entries.h"

#include "toolbox/desktop/desktop_entry.h"
#include "toolbox/files/appledouble.h"
#include "toolbox/files/display_order.h"
#include "toolbox/files/files.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace toolbox {

namespace {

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

// What a menu needs of one desktop entry: enough to decide whether it is shown, and how.
struct EntrySummary {
    bool listable = false; // a desktop entry of Type Application or Link
    bool isLink = false;
    bool noDisplay = false;
    bool hidden = false;
    std::optional<std::string> onlyShowIn, notShowIn, tryExec;
    std::string name; // localised Name; empty when it has none
    std::string iconName;
};

// The keys Summarize reads, Name in the current locale's forms.
class SummaryKeys {
public:
    SummaryKeys() : names_(DesktopEntry::LocalizedKeys("Name")) {
        keys_.assign(std::begin(kPlainKeys), std::end(kPlainKeys));
        for (const std::string& name : names_)
            keys_.push_back(name);
    }
    std::span<const std::string_view> keys() const { return keys_; }

private:
    static constexpr std::string_view kPlainKeys[] = {
        "Type", "NoDisplay", "Hidden", "OnlyShowIn", "NotShowIn", "TryExec", "Icon"};
    std::vector<std::string> names_;
    std::vector<std::string_view> keys_;
};

EntrySummary Summarize(const DesktopEntry& entry) {
    EntrySummary s;
    s.listable = entry.isApplication() || entry.isLink();
    if (!s.listable) return s;
    s.isLink = entry.isLink();
    s.noDisplay = entry.boolValue("NoDisplay");
    s.hidden = entry.boolValue("Hidden");
    s.onlyShowIn = entry.value("OnlyShowIn");
    s.notShowIn = entry.value("NotShowIn");
    s.tryExec = entry.value("TryExec");
    s.name = entry.localizedValue("Name").value_or(std::string());
    s.iconName = entry.value("Icon").value_or(std::string());
    return s;
}

bool Shown(const EntrySummary& s, const std::vector<std::string>& desktops) {
    if (!s.listable || s.noDisplay || s.hidden) return false;
    if (s.onlyShowIn && !NamesOneOf(s.onlyShowIn, desktops)) return false;
    if (NamesOneOf(s.notShowIn, desktops)) return false;
    if (s.tryExec && !s.tryExec->empty() && !ProgramPresent(*s.tryExec)) return false;
    return true;
}

// ---- The files read, kept ---------------------------------------------------------------------

// A file is taken to be unchanged while its device, inode, size and times are: a write changes
// the modification and change times, a replacing rename the inode.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};

    explicit FileStamp(const struct stat& st)
        : device(st.st_dev), inode(st.st_ino), size(st.st_size), modified(st.st_mtim),
          changed(st.st_ctim) {}
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

struct KeptEntry {
    FileStamp stamp;
    EntrySummary summary;                    // listable false for a file that is no desktop entry
    std::optional<QCollatorSortKey> nameKey; // made when the entry is first listed
};

// The files of the last listing by path, and the locale their names were read in. Each
// listing keeps only the files it saw, so what is kept never outgrows the folders.
std::mutex gKeptMutex;
std::unordered_map<std::string, KeptEntry> gKept;
std::string gKeptLocale;

// What the regular file at path says; nullopt when it is not one or cannot be read. Taken from
// kept (and moved into fresh) when the file is unchanged, else read once.
std::optional<EntrySummary> SummaryOf(const std::string& path, const struct stat& st,
                                      const SummaryKeys& keys,
                                      std::unordered_map<std::string, KeptEntry>& kept,
                                      std::unordered_map<std::string, KeptEntry>& fresh) {
    // A regular file only (links followed): a FIFO or a device of that name is never opened.
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    const FileStamp stamp(st);
    if (auto it = kept.find(path); it != kept.end() && it->second.stamp == stamp) {
        auto& entry = fresh.emplace(path, std::move(it->second)).first->second;
        return entry.summary;
    }
    // Read bounded, never waiting: the file may have become something else since the look.
    DesktopEntry entry;
    if (DesktopEntry::Load(path, entry, keys.keys()) != noErr) return std::nullopt;
    EntrySummary summary = entry.valid() ? Summarize(entry) : EntrySummary();
    fresh.insert_or_assign(path, KeptEntry{stamp, summary, std::nullopt});
    return summary;
}

// ---- The folders walked -------------------------------------------------------------------------

struct FoundFile {
    std::string path;
    struct stat st; // what the path leads to, links followed
    bool isSymlink = false;
    bool hasSidecar = false;
};

// The walk stops at a sensible depth below each application folder.
constexpr int kDeepestSubfolder = 8;

// The desktop files below folder by id, "sub/name.desktop" giving "sub-name.desktop"; ids
// already in found (from a folder before this one) are kept as they are. Links to folders are
// not followed (no loops); sidecars are no entries, only told to their files.
void CollectFolder(const std::string& folder, const std::string& idPrefix, int depth,
                   std::map<std::string, FoundFile>& found) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::pair<std::string, bool>> files; // name, is a link
    std::vector<std::string> subfolders;
    std::unordered_set<std::string> sidecared;
    while (dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        if (IsSidecarName(name)) {
            sidecared.emplace(name.substr(2));
            continue;
        }
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
        if (type == DT_DIR) {
            if (depth < kDeepestSubfolder) subfolders.emplace_back(name);
        } else if (HasDesktopSuffix(name)) {
            files.emplace_back(name, type == DT_LNK);
        }
    }
    for (auto& [name, isLink] : files) {
        std::string id = idPrefix + name;
        if (found.count(id)) continue;
        // Looked at from the folder, not walked to again from the root. One that cannot be
        // looked at (a dangling link) still takes its id: it hides the entries behind it.
        FoundFile file{JoinPath(folder, name), {}, isLink, sidecared.count(name) != 0};
        if (::fstatat(::dirfd(dir), name.c_str(), &file.st, 0) != 0) file.st.st_mode = 0;
        found.emplace(std::move(id), std::move(file));
    }
    ::closedir(dir);
    for (const std::string& sub : subfolders)
        CollectFolder(JoinPath(folder, sub), idPrefix + sub + "-", depth + 1, found);
}

} // namespace

std::vector<std::string> CurrentDesktops() {
    const char* current = std::getenv("XDG_CURRENT_DESKTOP");
    return Split(current ? current : "", ':');
}

bool ShownInMenus(const DesktopEntry& entry, const std::vector<std::string>& desktops) {
    return entry.valid() && Shown(Summarize(entry), desktops);
}

std::vector<ApplicationEntry> ListApplicationEntries(const std::vector<std::string>& folders) {
    // Every id once, from the first folder that has it, whatever that file says: a user's
    // Hidden entry hides the system's.
    std::map<std::string, FoundFile> found;
    for (const std::string& folder : folders)
        CollectFolder(folder, std::string(), 0, found);
    const std::vector<std::string> desktops = CurrentDesktops();

    std::lock_guard lock(gKeptMutex);
    // Names are read in the current locale: another one makes every kept name stale.
    if (const std::string locale = CurrentDesktopLocale(); locale != gKeptLocale) {
        gKept.clear();
        gKeptLocale = locale;
    }
    const SummaryKeys keys;
    const QCollator collator = DisplayCollator();
    std::unordered_map<std::string, KeptEntry> fresh;
    fresh.reserve(found.size());
    std::vector<ApplicationEntry> listed;
    std::vector<const QCollatorSortKey*> sortKeys; // into fresh, whose nodes stay put
    listed.reserve(found.size());
    sortKeys.reserve(found.size());
    for (auto& [id, file] : found) {
        const std::optional<EntrySummary> summary =
            SummaryOf(file.path, file.st, keys, gKept, fresh);
        if (!summary || !Shown(*summary, desktops)) continue;
        std::string name = summary->name.empty() ? PathLeaf(file.path) : summary->name;
        KeptEntry& kept = fresh.at(file.path); // SummaryOf keeps every file it gives a summary of
        if (!kept.nameKey)
            kept.nameKey = collator.sortKey(QString::fromUtf8(name.data(), qsizetype(name.size())));
        sortKeys.push_back(&*kept.nameKey);
        listed.push_back({id, std::move(file.path), std::move(name), summary->iconName,
                          summary->isLink, file.isSymlink, file.hasSidecar});
    }

    // Shown in the order of the names a user reads (as a folder listing is), not of the ids:
    // "org.gnome.Calculator.desktop" is "Calculator". Equal names keep the order of their ids.
    std::vector<std::size_t> order(listed.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sortKeys[a]->compare(*sortKeys[b]) < 0;
    });
    std::vector<ApplicationEntry> out;
    out.reserve(listed.size());
    for (std::size_t i : order)
        out.push_back(std::move(listed[i]));
    gKept = std::move(fresh);
    return out;
}

std::vector<ApplicationEntry> ListApplicationEntries() {
    return ListApplicationEntries(ApplicationFolders());
}

void ForgetApplicationEntries() {
    std::lock_guard lock(gKeptMutex);
    gKept.clear();
}

OSErr GetApplicationEntryIcon(const ApplicationEntry& app, IconRef& icon) {
    // Finder information may give the file a custom icon or a type of its own: the file's
    // own look decides then.
    if (app.hasSidecar) return GetIconRefFromPath(app.path, icon);
    return GetIconRefForDesktopEntryIcon(app.iconName, app.isLink, icon);
}

} // namespace toolbox
