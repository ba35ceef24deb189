/*
 * Keeps a snapshot of the user's running programs, read from a process table such as /proc, and
 * answers queries and activation requests from it. rescan reads the raw processes, matches them
 * with desktop entries to tell applications from background processes, and replaces the snapshot;
 * lookups search the snapshot first and rescan when it does not serve. The snapshot, its root, the
 * entry index and the own signature are shared under gMutex, which the helpers working on them
 * expect their public caller to hold. Finding the front window and bringing one forward go through
 * the installed WindowSystem, called without that lock.
 */
#include "toolbox/desktop/processes.h"
#include "toolbox/files/files.h"

#include "toolbox/desktop/desktop_entry.h"
#include "toolbox/desktop/desktop_services.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace toolbox {

namespace {

constexpr OSType kApplicationType = FourCC("APPL");
constexpr OSType kFinderType = FourCC("FNDR");
constexpr OSType kFinderCreator = FourCC("MACS");

// Reads into a buffer of the full limit and trims it to what arrived, because files in /proc
// report a size of zero and cannot be measured first. Longer content is cut at the limit; an
// unreadable file gives an empty string.
std::string readSmallFile(const std::string& path, std::size_t limit = 64 * 1024) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text(limit, '\0');
    in.read(text.data(), std::streamsize(limit));
    text.resize(std::size_t(in.gcount()));
    return text;
}

// ---- The process table
// ---------------------------------------------------------------------------

struct RawProcess {
    pid_t pid = 0;
    pid_t ppid = 0;
    // Clock ticks from boot to the start of the process, as the kernel reports them. Together with
    // the pid it tells a process from a later one that got the same pid.
    uint64_t startTime = 0;
    char state = '?';
    std::string comm;
    std::vector<std::string> argv;
    // Stays empty when the link cannot be read; matching then falls back on argv and comm.
    std::string exe;
};

// Reads /proc/<pid>; false for a process that is gone or is a kernel thread.
bool readProcess(const std::string& root, pid_t pid, RawProcess& p) {
    const std::string dir = JoinPath(root, std::to_string(pid));
    std::string stat = readSmallFile(JoinPath(dir, "stat"));
    // "pid (comm) state ppid ..." where comm may itself hold blanks and parentheses.
    auto open = stat.find('(');
    // Searching from the end finds the parenthesis that really closes the name: "12 (a) b) S 1"
    // gives the comm "a) b", where the first ')' would shift all later fields.
    auto close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    p.pid = pid;
    p.comm = stat.substr(open + 1, close - open - 1);
    std::vector<std::string> fields;
    std::size_t pos = close + 1;
    while (pos < stat.size()) {
        while (pos < stat.size() && stat[pos] == ' ')
            ++pos;
        auto end = stat.find(' ', pos);
        if (end == std::string::npos) end = stat.size();
        if (end > pos) fields.push_back(stat.substr(pos, end - pos));
        pos = end;
    }
    // fields[0] is the state (field 3), fields[1] ppid (4), fields[19] starttime (22).
    if (fields.size() < 20) return false;
    p.state = fields[0].empty() ? '?' : fields[0][0];
    p.ppid = pid_t(std::strtol(fields[1].c_str(), nullptr, 10));
    p.startTime = std::strtoull(fields[19].c_str(), nullptr, 10);

    std::string cmdline = readSmallFile(JoinPath(dir, "cmdline"));
    std::size_t start = 0;
    // Arguments are separated by NUL bytes, and empty ones are kept so that positions hold: "vi",
    // NUL, NUL, "x", NUL gives "vi", "" and "x".
    while (start < cmdline.size()) {
        auto nul = cmdline.find('\0', start);
        if (nul == std::string::npos) nul = cmdline.size();
        p.argv.push_back(cmdline.substr(start, nul - start));
        start = nul + 1;
    }
    // readlink adds no terminating NUL, so the string is built from the returned length.
    char buffer[4096];
    ssize_t n = readlink(JoinPath(dir, "exe").c_str(), buffer, sizeof buffer - 1);
    if (n > 0) {
        p.exe.assign(buffer, std::size_t(n));
        // The kernel appends this to the link once the program file was removed or replaced, as in
        // an upgrade while it runs. Without the cut "/usr/bin/foo (deleted)" would no longer match
        // the desktop entry for foo.
        constexpr std::string_view deleted = " (deleted)";
        if (p.exe.size() > deleted.size() &&
            p.exe.compare(p.exe.size() - deleted.size(), deleted.size(), deleted) == 0)
            p.exe.resize(p.exe.size() - deleted.size());
    }
    // Kernel threads have no command line; zombies no longer run.
    return !p.argv.empty() && p.state != 'Z' && p.state != 'X';
}

// Prefixes cover versioned names such as "python3.11". The short shell names need an exact match,
// as "sh" taken as a prefix would also claim "shotwell".
bool isInterpreter(const std::string& name) {
    static const char* const prefixes[] = {"python", "perl", "ruby", "node", "gjs", "lua"};
    static const char* const exact[] = {"sh", "bash", "dash", "zsh", "env", "java"};
    for (auto e : exact)
        if (name == e) return true;
    for (auto p : prefixes)
        if (name.rfind(p, 0) == 0) return true;
    return false;
}

// ---- Desktop entries by program name
// -------------------------------------------------------------

struct AppEntry {
    std::string path;
    std::string name;
};

// Maps program names to desktop entries. The map holds positions rather than pointers because
// entries_ reallocates while it grows; pointers given out by find hold until the next refresh that
// re-reads the folders.
class EntryIndex {
public:
    // The entry whose program is name, or nullptr.
    const AppEntry* find(const std::string& name) const {
        auto it = byProgram_.find(name);
        return it == byProgram_.end() ? nullptr : &entries_[it->second];
    }

    // Re-reads the folders when one of them changed since the last read.
    void refresh() {
        std::vector<std::string> folders = ApplicationFolders();
        // One pair per folder, of path and modification time in nanoseconds. A missing folder
        // counts as -1, so its later appearance also changes the stamp and triggers a read.
        std::vector<std::pair<std::string, int64_t>> stamp;
        for (const auto& f : folders) {
            struct stat st {};
            int64_t t = stat(f.c_str(), &st) == 0
                            ? int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec
                            : -1;
            stamp.emplace_back(f, t);
        }
        if (stamp == stamp_ && !stamp_.empty()) return;
        stamp_ = stamp;
        entries_.clear();
        byProgram_.clear();
        std::map<std::string, bool> seenIDs;
        // The order of the folders is their precedence, as both seenIDs and byProgram_ keep what
        // came first.
        for (const auto& folder : folders)
            scan(folder, "", seenIDs, 0);
    }

private:
    void scan(const std::string& folder, const std::string& idPrefix,
              std::map<std::string, bool>& seenIDs, int depth) {
        // stat follows symbolic links, so a link back to a parent folder would recurse without
        // end. The start folder is depth 0, and four levels below it are still read.
        if (depth > 4) return;
        DIR* dir = opendir(folder.c_str());
        if (!dir) return;
        std::vector<std::string> names;
        while (dirent* e = readdir(dir)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(dir);
        // readdir returns names in no particular order. Sorting makes the choice repeatable when
        // two entries name the same program.
        std::sort(names.begin(), names.end());
        for (const auto& n : names) {
            std::string path = JoinPath(folder, n);
            struct stat st {};
            if (stat(path.c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode)) {
                // Subfolders become part of the ID: "kde/foo.desktop" below an application folder
                // has the ID "kde-foo.desktop".
                scan(path, idPrefix + n + "-", seenIDs, depth + 1);
                continue;
            }
            if (!S_ISREG(st.st_mode) || !HasDesktopSuffix(n)) continue;
            // A desktop-file ID found in an earlier folder hides later ones.
            if (!seenIDs.emplace(idPrefix + n, true).second) continue;
            DesktopEntry entry;
            if (DesktopEntry::Load(path, entry) != noErr || !entry.isApplication()) continue;
            // The ID was recorded before these checks, so an entry skipped here still hides those
            // with the same ID in later folders. That is how a user's own copy with Hidden set
            // takes a system-wide entry out.
            if (entry.boolValue("NoDisplay") || entry.boolValue("Hidden")) continue;
            AppEntry app{path, entry.localizedValue("Name").value_or(n)};
            std::size_t index = entries_.size();
            entries_.push_back(app);
            // An entry is found by its program and by its TryExec name. emplace leaves an existing
            // key alone, so the entry scanned first keeps the name.
            for (const auto& key : {entry.programName(), entry.tryExecName()}) {
                if (!key.empty()) byProgram_.emplace(key, index);
            }
        }
    }

    std::vector<std::pair<std::string, int64_t>> stamp_;
    std::vector<AppEntry> entries_;
    std::map<std::string, std::size_t> byProgram_;
};

// ---- State
// -----------------------------------------------------------------------------------------

struct Entry {
    ProcessInfoRec info;
    uint64_t startTime = 0;
};

// Not recursive: a function that holds it must not call a public function that locks it again.
// GetFrontProcess and SetFrontProcess therefore take no lock themselves.
std::mutex gMutex;
std::string gSnapshotRoot; // the process table the snapshot was read from
// Kept apart from the snapshot, because rescan builds the program's own entry anew and fills the
// signature in from here.
OSType gOwnSignature = kUnknownSignature;
// Empty means that the table has to be read. After a rescan the Finder entry is first and this
// program is in the list.
std::vector<Entry> gSnapshot;
EntryIndex gIndex;

// The high part runs from 1 to 0x7FFFFFFE and so is never 0; the low part is the pid. Start time
// 5000 and pid 42 give {5001, 42}.
ProcessSerialNumber psnFor(pid_t pid, uint64_t startTime) {
    // The start time keeps a serial number from ever naming a later process with the same pid.
    return {uint32_t(1 + startTime % 0x7FFFFFFEu), uint32_t(pid)};
}

// 0 stands for "not one of these" and lets rescan go on to its next test.
OSType knownSignature(const std::string& program) {
    if (program == "velquin-editor") return FourCC("ZQKO");
    if (program == "velquin-menu") return FourCC("ZQKJ");
    return 0;
}

// Stands for the file manager without any process behind it. It has no pid set, so code that goes
// by pid has to pass over it.
Entry finderEntry() {
    Entry e;
    e.info.processName = Str255("Finder");
    e.info.processNumber = kFinderProcess;
    e.info.processType = kFinderType;
    e.info.processSignature = kFinderCreator;
    e.info.processMode = modeOnlyBackground | modeHighLevelEventAware;
    return e;
}

// A path that cannot be turned into an FSSpec is still kept in bundlePath; hasAppSpec tells
// whether processAppSpec may be used.
void setBundle(ProcessInfoRec& info, const std::string& path) {
    info.bundlePath = path;
    info.hasAppSpec = !path.empty() && FSSpecFromPath(path, info.processAppSpec) == noErr;
}

// The installed process table; a snapshot read from another one is dropped. Caller holds
// gMutex.
const std::string& procRoot() {
    std::string root = CurrentDesktopServices()->processTableRoot;
    if (root != gSnapshotRoot) {
        gSnapshot.clear();
        gSnapshotRoot = std::move(root);
    }
    return gSnapshotRoot;
}

// Builds the list afresh. Caller holds gMutex.
void rescan() {
    // Has to come before the matching: matched holds pointers into the index, and a later refresh
    // could leave them dangling.
    gIndex.refresh();
    std::vector<RawProcess> raw;
    const uid_t uid = getuid();
    const std::string& root = procRoot();
    if (DIR* dir = opendir(root.c_str())) {
        while (dirent* e = readdir(dir)) {
            char* end = nullptr;
            long pid = std::strtol(e->d_name, &end, 10);
            // Accepts names that are numbers throughout: "self" converts to 0, and "12x" leaves
            // end on the 'x'.
            if (pid <= 0 || !end || *end) continue;
            struct stat st {};
            std::string path = JoinPath(root, e->d_name);
            // Restricts the list to processes of the same user. A process that ended since readdir
            // fails the stat and is passed over as well.
            if (stat(path.c_str(), &st) != 0 || st.st_uid != uid) continue;
            RawProcess p;
            if (readProcess(root, pid_t(pid), p)) raw.push_back(std::move(p));
        }
        closedir(dir);
    }
    // Ascending pids normally put a parent ahead of its children. The helper test below needs
    // that, as it sees only parents already entered in matched.
    std::sort(raw.begin(), raw.end(),
              [](const RawProcess& a, const RawProcess& b) { return a.pid < b.pid; });

    const pid_t self = getpid();
    bool selfSeen = false;
    std::map<pid_t, const AppEntry*> matched;
    std::map<pid_t, pid_t> parents;
    std::vector<Entry> list;
    list.push_back(finderEntry());
    for (const auto& p : raw) {
        const std::string exeName = PathLeaf(p.exe);
        const std::string argv0 = PathLeaf(p.argv[0]);
        std::vector<std::string> keys;
        // For a script the running program is the interpreter, so the first argument that is no
        // option names the application: "python3 -u /usr/bin/foo" is looked up as "foo". The
        // interpreter's own name is left out of the keys, or each script could pass for the
        // interpreter's desktop entry.
        if ((isInterpreter(exeName) || isInterpreter(argv0))) {
            for (std::size_t i = 1; i < p.argv.size(); ++i) {
                if (!p.argv[i].empty() && p.argv[i][0] != '-') {
                    keys.push_back(PathLeaf(p.argv[i]));
                    break;
                }
            }
        } else {
            // Tried in order of reliability. comm comes last because the kernel cuts it to 15
            // characters.
            keys = {exeName, argv0, p.comm};
        }
        const AppEntry* app = nullptr;
        for (const auto& k : keys) {
            // The assignment is intended: app takes the result of each lookup, and is nullptr
            // again after the last miss.
            if (!k.empty() && (app = gIndex.find(k))) break;
        }
        matched[p.pid] = app;
        parents[p.pid] = p.ppid;

        Entry e;
        e.startTime = p.startTime;
        ProcessInfoRec& info = e.info;
        info.pid = p.pid;
        info.processNumber = psnFor(p.pid, p.startTime);
        OSType known = knownSignature(exeName);
        if (!known) known = knownSignature(argv0);
        const bool isSelf = p.pid == self;
        // A helper started by the application it belongs to stays in the background.
        auto parent = matched.find(p.ppid);
        // Comparing pointers is enough, since both come from the same index. If foo started from a
        // shell matches an entry, it is an application; a second foo started by the first matches
        // the same entry and becomes its helper.
        const bool helper = app && parent != matched.end() && parent->second == app;
        if (isSelf) selfSeen = true;
        // This program and those with a known signature are listed as applications even without a
        // desktop entry, or when their parent belongs to the same one.
        if (isSelf || known || (app && !helper)) {
            info.processType = kApplicationType;
            info.processSignature = isSelf ? gOwnSignature : (known ? known : kUnknownSignature);
            info.processMode = modeHighLevelEventAware | modeCanBackground;
            info.processName = Str255(app ? app->name
                                          : (isSelf && QCoreApplication::instance()
                                                 ? QCoreApplication::applicationName().toStdString()
                                                 : p.comm));
            setBundle(info, app ? app->path : p.exe);
        } else {
            info.processMode = modeOnlyBackground;
            info.processName = Str255(p.comm);
            // app is set here only for a helper, which stays in the background but still reports
            // the bundle it belongs to.
            if (app) setBundle(info, app->path);
        }
        list.push_back(std::move(e));
    }
    // The launcher of each process, when that one is listed.
    std::map<pid_t, ProcessSerialNumber> byPid;
    // Launchers need a second pass over the finished list, because a parent's serial number is
    // known only once its entry exists. A parent that is not listed, such as another user's
    // process, leaves processLauncher at its default.
    for (const auto& e : list)
        if (e.info.pid) byPid[e.info.pid] = e.info.processNumber;
    for (auto& e : list) {
        auto it = byPid.find(parents[e.info.pid]);
        if (e.info.pid && it != byPid.end()) e.info.processLauncher = it->second;
    }
    if (!selfSeen) {
        // A table read from elsewhere (or one that hides us) still lists this program.
        RawProcess me;
        Entry e;
        // Reads the real /proc whatever root is installed, as the other table lacks this process.
        // If even that fails the start time stays 0, and the serial number is {1, pid}.
        if (readProcess("/proc", self, me)) e.startTime = me.startTime;
        e.info.pid = self;
        e.info.processNumber = psnFor(self, e.startTime);
        e.info.processType = kApplicationType;
        e.info.processSignature = gOwnSignature;
        e.info.processMode = modeHighLevelEventAware | modeCanBackground;
        std::string name = QCoreApplication::instance()
                               ? QCoreApplication::applicationName().toStdString()
                               : me.comm;
        e.info.processName = Str255(name);
        setBundle(e.info, me.exe);
        list.push_back(std::move(e));
    }
    // Invalidates each Entry pointer taken from the old snapshot; callers must search again after
    // a rescan.
    gSnapshot = std::move(list);
}

const Entry* findInSnapshot(const ProcessSerialNumber& psn) {
    for (const auto& e : gSnapshot)
        if (e.info.processNumber == psn) return &e;
    return nullptr;
}

// Is the process behind a snapshot entry still the same one? Caller holds gMutex.
bool stillRunning(const Entry& e) {
    if (e.info.processNumber == kFinderProcess) return true;
    if (e.info.pid == getpid()) return true;
    RawProcess p;
    return readProcess(gSnapshotRoot, e.info.pid, p) && p.startTime == e.startTime;
}

// Finds the entry for a serial number, with at most one rescan, or returns nullptr. Caller holds
// gMutex and must copy what it needs before releasing it, since the pointer leads into gSnapshot.
const Entry* lookup(ProcessSerialNumber psn) {
    // Called for its effect: it empties a snapshot read from another root before anything is
    // searched, and sets the root that stillRunning reads from.
    procRoot();
    if (psn == kCurrentProcess) {
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) rescan();
            for (const auto& e : gSnapshot)
                if (e.info.pid == getpid()) return &e;
        }
        return nullptr;
    }
    if (psn == kFinderProcess) {
        if (gSnapshot.empty()) rescan();
        // front() is valid here because rescan puts the Finder entry in first.
        return &gSnapshot.front();
    }
    const Entry* e = findInSnapshot(psn);
    if (!e) {
        rescan();
        e = findInSnapshot(psn);
    }
    return e && stillRunning(*e) ? e : nullptr;
}

// ---- Window systems
// --------------------------------------------------------------------------------

class X11Link {
public:
    // Borrows Qt's connection and must not close it. Works on the first screen; without one root_
    // is 0 and the public methods give up at once.
    explicit X11Link(xcb_connection_t* c) : c_(c) {
        const xcb_setup_t* setup = xcb_get_setup(c);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        root_ = it.rem ? it.data->root : 0;
    }

    std::optional<pid_t> activePid() {
        if (!root_) return std::nullopt;
        auto windows = windowProperty(root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
        if (windows.empty() || windows[0] == 0) return std::nullopt;
        return pidOf(windows[0]);
    }

    bool activate(pid_t pid) {
        if (!root_) return false;
        // The window manager publishes its windows on the root window; the last argument limits
        // the read to 4096 of them.
        auto clients = windowProperty(root_, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 4096);
        // The most recently mapped window of the process comes last in the list.
        for (auto it = clients.rbegin(); it != clients.rend(); ++it) {
            // An empty optional is unequal to any pid, so windows that do not state their process
            // are passed over too.
            if (pidOf(*it) != pid) continue;
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = *it;
            event.type = atom("_NET_ACTIVE_WINDOW");
            event.data.data32[0] = 2; // request from a pager: window managers honour it
            event.data.data32[1] = XCB_CURRENT_TIME;
            // The message goes to the root window, where the window manager listens through these
            // two masks; event.window names the window meant. The result true says that the
            // request was sent, not that the window came forward.
            xcb_send_event(c_, 0, root_,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&event));
            // xcb only queues requests, so without the flush the message could wait until
            // something else is sent.
            xcb_flush(c_);
            return true;
        }
        return false;
    }

private:
    xcb_atom_t atom(const char* name) {
        // The argument 1 asks for existing atoms only. When no client has ever used the name the
        // answer is XCB_ATOM_NONE, which windowProperty turns into an empty result.
        auto cookie = xcb_intern_atom(c_, 1, uint16_t(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c_, cookie, nullptr);
        xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return a;
    }

    // Reads up to count 32-bit values; a property that is missing or of another type or format
    // gives an empty list. The length is reported in bytes, so 12 bytes make 3 values.
    std::vector<uint32_t> windowProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                         uint32_t count) {
        std::vector<uint32_t> out;
        if (property == XCB_ATOM_NONE) return out;
        auto cookie = xcb_get_property(c_, 0, window, property, type, 0, count);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c_, cookie, nullptr);
        if (reply && reply->format == 32 && reply->type == type) {
            int n = xcb_get_property_value_length(reply) / 4;
            auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            out.assign(values, values + n);
        }
        free(reply);
        return out;
    }

    std::optional<pid_t> pidOf(xcb_window_t window) {
        auto pids = windowProperty(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
        if (pids.empty() || pids[0] == 0) return std::nullopt;
        return pid_t(pids[0]);
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
};

class DesktopWindowSystem : public WindowSystem {
public:
    std::optional<pid_t> activeWindowProcess() override {
        // On X11 this answer is final, even when empty: the application state below is asked only
        // on other platforms.
        if (auto x11 = x11Link()) return x11->activePid();
        // Without a window manager to ask, only our own state is known.
        if (qGuiApp && QGuiApplication::applicationState() == Qt::ApplicationActive)
            return getpid();
        return std::nullopt;
    }

    bool activateProcess(pid_t pid) override {
        // Our own windows can be raised through Qt on any platform. With none of them visible the
        // request goes on to the X11 path.
        if (pid == getpid() && qGuiApp) {
            for (QWindow* w : QGuiApplication::topLevelWindows()) {
                if (!w->isVisible()) continue;
                w->raise();
                w->requestActivate();
                return true;
            }
        }
        if (auto x11 = x11Link()) return x11->activate(pid);
        return false;
    }

private:
    std::optional<X11Link> x11Link() {
        if (!qGuiApp) return std::nullopt;
        // nullptr when Qt runs on another platform, such as Wayland; both callers then do without
        // X11.
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection()) return std::nullopt;
        return X11Link(x11->connection());
    }
};

// Returns a shared pointer, so the object outlives a call in progress even if SetWindowSystem
// replaces it meanwhile.
std::shared_ptr<WindowSystem> windowSystem() {
    return CurrentDesktopServices()->windowSystem;
}

} // namespace

// ---- Public interface
// -------------------------------------------------------------------------------

OSErr GetNextProcess(ProcessSerialNumber& psn) {
    std::lock_guard lock(gMutex);
    procRoot();
    // kNoProcess starts a walk and reads the table afresh. The following steps normally stay on
    // that snapshot, so the walk neither repeats nor skips entries.
    if (psn == kNoProcess) {
        rescan();
        psn = gSnapshot.front().info.processNumber;
        return noErr;
    }
    // A serial number no longer listed gets one rescan; if it is still unknown the walk ends.
    if (!findInSnapshot(psn)) rescan();
    for (std::size_t i = 0; i < gSnapshot.size(); ++i) {
        if (gSnapshot[i].info.processNumber != psn) continue;
        if (i + 1 == gSnapshot.size()) break;
        psn = gSnapshot[i + 1].info.processNumber;
        return noErr;
    }
    // Reached at the end of the list too. Resetting psn means that another call with it begins a
    // new walk.
    psn = kNoProcess;
    return procNotFound;
}

OSErr GetProcessInformation(const ProcessSerialNumber& psn, ProcessInfoRec& info) {
    std::lock_guard lock(gMutex);
    const Entry* e = lookup(psn);
    if (!e) return procNotFound;
    info = e->info;
    return noErr;
}

OSErr GetCurrentProcess(ProcessSerialNumber& psn) {
    std::lock_guard lock(gMutex);
    const Entry* e = lookup(kCurrentProcess);
    if (!e) return procNotFound;
    psn = e->info.processNumber;
    return noErr;
}

OSErr GetProcessForPID(pid_t pid, ProcessSerialNumber& psn) {
    std::lock_guard lock(gMutex);
    procRoot();
    // The first pass uses the snapshot as it is; the second runs after a rescan, when the first
    // found no application.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) rescan();
        // A helper stands for the application above it: climb while in the background.
        pid_t current = pid;
        // The step limit ends the climb even if launcher links formed a circle. With helper 310
        // launched by application 300, the first step moves current to 300 and the second returns
        // the serial number of 300.
        for (int step = 0; step < 32 && current > 0; ++step) {
            const Entry* found = nullptr;
            for (const auto& e : gSnapshot)
                if (e.info.pid == current) found = &e;
            if (!found) break;
            // A snapshot entry whose process ended (or whose pid was reused) sends us to a
            // fresh read of the table.
            if (!stillRunning(*found)) break;
            if (!(found->info.processMode & modeOnlyBackground)) {
                psn = found->info.processNumber;
                return noErr;
            }
            const Entry* parent = findInSnapshot(found->info.processLauncher);
            if (!parent) break;
            current = parent->info.pid;
        }
    }
    return procNotFound;
}

OSErr GetProcessPID(const ProcessSerialNumber& psn, pid_t& pid) {
    ProcessInfoRec info;
    OSErr err = GetProcessInformation(psn, info);
    // Written on failure as well, from the untouched record, so the result code decides whether
    // pid means anything.
    pid = info.pid;
    return err;
}

OSErr GetFrontProcess(ProcessSerialNumber& psn) {
    psn = kNoProcess;
    // Asked before any lock is taken; GetProcessForPID then locks for itself and maps a helper's
    // window to its application.
    auto pid = windowSystem()->activeWindowProcess();
    if (!pid) return procNotFound;
    return GetProcessForPID(*pid, psn);
}

OSErr SameProcess(const ProcessSerialNumber& a, const ProcessSerialNumber& b, bool& result) {
    result = false;
    // Turns kCurrentProcess into this program's real serial number, so that both ways of naming it
    // compare equal. Other numbers are compared as they are, without checking that their processes
    // exist.
    auto normalise = [](ProcessSerialNumber psn) {
        if (psn == kCurrentProcess) GetCurrentProcess(psn);
        return psn;
    };
    if (a == kNoProcess || b == kNoProcess) return paramErr;
    result = normalise(a) == normalise(b);
    return noErr;
}

OSErr SetFrontProcess(const ProcessSerialNumber& psn) {
    ProcessInfoRec info;
    // Works on a copy of the record, so gMutex is free again by the time the window system is
    // called.
    OSErr err = GetProcessInformation(psn, info);
    if (err != noErr) return err;
    // The file manager needs no bringing forward: it acts on each request itself.
    if (info.processNumber == kFinderProcess) return noErr;
    if (info.processMode & modeOnlyBackground) return appIsDaemon;
    return windowSystem()->activateProcess(info.pid) ? noErr : connectionInvalid;
}

OSErr GetProcessBundleLocation(const ProcessSerialNumber& psn, FSSpec& location) {
    ProcessInfoRec info;
    OSErr err = GetProcessInformation(psn, info);
    if (err != noErr) return err;
    if (!info.hasAppSpec) return fnfErr;
    location = info.processAppSpec;
    return noErr;
}

void SetCurrentProcessSignature(OSType signature) {
    std::lock_guard lock(gMutex);
    gOwnSignature = signature;
    // Updates the existing entry too, so that queries show the new signature without waiting for a
    // rescan.
    for (auto& e : gSnapshot)
        if (e.info.pid == getpid()) e.info.processSignature = signature;
}

OSType CurrentProcessSignature() {
    std::lock_guard lock(gMutex);
    return gOwnSignature;
}

OSErr ActivateProcess(ProcessSerialNumber& result, OSType creator, OSType type) {
    ProcessSerialNumber psn = kNoProcess;
    while (GetNextProcess(psn) == noErr) {
        ProcessInfoRec info;
        if (GetProcessInformation(psn, info) != noErr) continue;
        if (info.processSignature == creator && info.processType == type) {
            // The result is not checked: finding the process counts as success even if it could
            // not be brought forward. With several matches the first in list order is taken, the
            // Finder entry and then ascending pids.
            SetFrontProcess(psn);
            result = psn;
            return noErr;
        }
    }
    return procNotFound;
}

OSErr ActivateTargetProcess(OSType signature, OSType type, ProcessSerialNumber& result) {
    ProcessSerialNumber psn = kNoProcess;
    // Takes the first match as ActivateProcess does, but gives up after 1000 steps.
    for (int step = 0; step < 1000 && GetNextProcess(psn) == noErr; ++step) {
        ProcessInfoRec info;
        if (GetProcessInformation(psn, info) != noErr) continue;
        if (info.processSignature == signature && info.processType == type) {
            SetFrontProcess(psn);
            result = psn;
            return noErr;
        }
    }
    // Nothing matched: nothing is brought forward and no process is named.
    return procNotFound;
}

void SetProcessTableRoot(const std::string& root) {
    ChangeDesktopServices([&](DesktopServices& s) {
        s.processTableRoot = root.empty() ? kLinuxProcessTableRoot : root;
    });
    // Clears the snapshot even when the same root is set again, because the table's content may
    // have changed; procRoot would react only to a different path.
    std::lock_guard lock(gMutex);
    gSnapshot.clear();
}

void SetWindowSystem(std::shared_ptr<WindowSystem> ws) {
    // A null pointer restores the default, as GetFrontProcess and SetFrontProcess use the
    // installed object without testing it.
    if (!ws) ws = NewDesktopWindowSystem();
    ChangeDesktopServices([&](DesktopServices& s) { s.windowSystem = std::move(ws); });
}

std::shared_ptr<WindowSystem> NewDesktopWindowSystem() {
    return std::make_shared<DesktopWindowSystem>();
}

} // namespace toolbox
