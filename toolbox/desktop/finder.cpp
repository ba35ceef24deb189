// GIO first: its headers use names that Qt defines as macros.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "toolbox/desktop/finder.h"

#include "toolbox/desktop/desktop_entry.h"
#include "toolbox/desktop/desktop_notification.h"
#include "toolbox/desktop/desktop_services.h"
#include "toolbox/desktop/launch_services.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/desktop/location_files.h"
#include "toolbox/desktop/logging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Handed to posix_spawn so that started programs inherit this process's environment.
extern char** environ;

namespace toolbox {

namespace {

// The name must be longer than the suffix, so a bare .app does not count and cutting off four
// characters always leaves a name.
bool hasAppSuffix(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".app") == 0;
}

// The program inside a *.app folder: AppRun (the AppDir convention), else the program named
// like the folder without ".app". Empty when there is none.
std::string programInAppFolder(const std::string& folder) {
    // The caller must have checked hasAppSuffix, or the length minus 4 below could wrap. For
    // /opt/Foo.app the candidates are /opt/Foo.app/AppRun and then /opt/Foo.app/Foo.
    std::string name = PathLeaf(folder);
    const std::string candidates[] = {
        JoinPath(folder, "AppRun"),
        JoinPath(folder, name.substr(0, name.size() - 4)),
    };
    for (const auto& c : candidates)
        if (IsExecutableProgram(c)) return c;
    return {};
}

// Brings a running application whose bundle is path to the front. True when that worked.
bool bringRunningApplicationForward(const std::string& path) {
    // The walk starts from kNoProcess, and GetNextProcess moves psn on until it reports an error.
    ProcessSerialNumber psn = kNoProcess;
    while (GetNextProcess(psn) == noErr) {
        ProcessInfoRec info;
        // A process can end between being listed and being asked about, so a failure here skips it
        // and the walk goes on.
        if (GetProcessInformation(psn, info) != noErr) continue;
        if ((info.processMode & modeOnlyBackground) || info.bundlePath != path) continue;
        // The first match decides. When it cannot be brought forward the result is false, and the
        // callers start the program instead.
        return SetFrontProcess(psn) == noErr;
    }
    return false;
}

// ---- The real launcher ------------------------------------------------------------------------

class SystemLauncher : public Launcher {
public:
    // An empty name selects the session bus; any other is the name of a registered
    // QDBusConnection.
    explicit SystemLauncher(std::string connectionName)
        : connectionName_(std::move(connectionName)) {}

    OSErr launchDesktopEntry(const std::string& desktopFile,
                             const std::vector<std::string>& uris) override {
        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(desktopFile.c_str());
        if (!info) return fnfErr;
        GList* list = nullptr;
        // Prepending from the last URI to the first keeps the caller's order without walking the
        // list for each append. The nodes only borrow the strings, so uris must stay alive during
        // the launch and g_list_free releases the nodes alone.
        for (auto it = uris.rbegin(); it != uris.rend(); ++it)
            list = g_list_prepend(list, const_cast<char*>(it->c_str()));
        GError* error = nullptr;
        gboolean ok = g_app_info_launch_uris(G_APP_INFO(info), list, nullptr, &error);
        g_list_free(list);
        // The error is only logged; the return value follows ok.
        if (error) {
            qCWarning(lcDesktop) << desktopFile.c_str() << "did not start:" << error->message;
            g_error_free(error);
        }
        g_object_unref(info);
        return ok ? noErr : ioErr;
    }

    OSErr spawnProgram(const std::vector<std::string>& argv) override {
        // posix_spawn does not search PATH, so argv[0] has to be a path to the program and not
        // just its name.
        if (argv.empty() || argv[0].empty()) return paramErr;
        // These pointers borrow the strings of argv, which outlive the spawn call. The list must
        // end with a null pointer.
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Programs start in the user's home folder, as from a file manager.
        const char* home = std::getenv("HOME");
        // Applies to the child alone; our own working folder is unchanged. Without HOME the child
        // starts in ours.
        if (home && *home) posix_spawn_file_actions_addchdir_np(&actions, home);
        // Standard input is empty for the child, so it cannot take input from our terminal. Output
        // and error output are inherited.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // A session of its own: the program outlives us and our terminal.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

        pid_t pid = 0;
        int rc = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        // posix_spawn returns the error number itself instead of setting errno.
        if (rc != 0) return rc == ENOENT ? fnfErr : (rc == EACCES ? permErr : ioErr);
        // Reap the child when it ends so it never lingers as a zombie.
        std::thread([pid] {
            int status = 0;
            // A signal can interrupt the wait, which is then repeated; any other failure ends the
            // thread. The thread holds only a copy of pid, so it needs nothing from the launcher.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        // Says that the program was started, not that it went on to run well.
        return noErr;
    }

    OSErr openUri(const std::string& uri) override {
        GError* error = nullptr;
        gboolean ok = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
        if (error) {
            qCWarning(lcDesktop) << uri.c_str() << "did not open:" << error->message;
            g_error_free(error);
        }
        return ok ? noErr : ioErr;
    }

    OSErr openUriAsType(const std::string& uri, const std::string& contentType) override {
        // The application is chosen by the type the caller names, not by the file's own type.
        // FinderOpen relies on this to show a desktop entry as text.
        GAppInfo* app = g_app_info_get_default_for_type(contentType.c_str(), FALSE);
        if (!app) {
            qCWarning(lcDesktop) << uri.c_str() << "did not open: no application for"
                                 << contentType.c_str();
            return ioErr;
        }
        // A single node on the stack is a complete list, so there is nothing to free afterwards.
        GList list{};
        list.data = const_cast<char*>(uri.c_str());
        GError* error = nullptr;
        gboolean ok = g_app_info_launch_uris(app, &list, nullptr, &error);
        if (error) {
            qCWarning(lcDesktop) << uri.c_str() << "did not open:" << error->message;
            g_error_free(error);
        }
        // The lookup returned a reference of its own, which ends here.
        g_object_unref(app);
        return ok ? noErr : ioErr;
    }

    // done runs before this returns when the bus is not connected or there is no application
    // object, and otherwise later from the event loop. Callers must be ready for both, and
    // whatever done captures must live that long.
    void showItems(const std::vector<std::string>& uris, std::function<void(bool)> done) override {
        QDBusConnection bus = connectionName_.empty()
                                  ? QDBusConnection::sessionBus()
                                  : QDBusConnection(QString::fromStdString(connectionName_));
        if (!bus.isConnected()) {
            done(false);
            return;
        }
        QStringList list;
        for (const auto& u : uris)
            list << QString::fromStdString(u);
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        // The second argument of ShowItems is a startup ID, left empty here.
        call << list << QString();
        constexpr int kTimeoutMs = 10000;
        if (!QCoreApplication::instance()) {
            // No event loop to deliver an answer later: ask and wait.
            QDBusMessage answer = bus.call(call, QDBus::Block, kTimeoutMs);
            done(answer.type() == QDBusMessage::ReplyMessage);
            return;
        }
        // The watcher has no parent, so its own handler has to delete it. A timeout after 10
        // seconds arrives as an error and reports false.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kTimeoutMs));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [done = std::move(done)](QDBusPendingCallWatcher* w) {
                             done(!w->isError());
                             w->deleteLater();
                         });
    }

    void showNotice(const std::string& summary, const std::string& body) override {
        SendDesktopNotification(QString::fromStdString(summary), QString::fromStdString(body),
                                QString::fromStdString(connectionName_));
    }

private:
    std::string connectionName_;
};

// Opens a location's address when its kind allows the scheme; tells the user otherwise.
OSErr OpenLocation(Launcher& launcher, const std::string& path, const LocationFile& location) {
    // The address reaches the launcher only through this check. A refusal is logged, shown to the
    // user as a notice and returned as permErr.
    if (LocationMayOpen(location)) return launcher.openUri(location.address);
    const std::string scheme = AddressScheme(location.address);
    qCWarning(lcDesktop) << "the location" << path.c_str() << "was not opened: its scheme"
                         << scheme.c_str() << "is not one its kind opens";
    const QString name = DisplayTextFromBytes(PathLeaf(path));
    const QString summary = CopyLocalizedString("Location Refused").arg(name);
    const QString body =
        CopyLocalizedString("Location Refused Scheme").arg(QString::fromStdString(scheme));
    launcher.showNotice(summary.toStdString(), body.toStdString());
    return permErr;
}

// Items of the direct object (one item or a list), as paths. An item that cannot be had as
// an FSSpec (an alias that no longer resolves) ends the request.
OSErr pathsOf(const AppleEvent& event, AEKeyword keyword, std::vector<std::string>& paths) {
    // After an error paths may hold the items converted so far, so callers use it only on noErr.
    paths.clear();
    AEDesc object;
    OSErr err = AEGetParamDesc(event, keyword, typeWildCard, object);
    if (err != noErr) return err;
    std::vector<AEDesc> items;
    // A single object is treated as a list of one, so both forms share the loop below.
    if (object.descriptorType == typeAEList)
        items = object.items;
    else
        items.push_back(object);
    for (const auto& item : items) {
        FSSpec spec;
        err = FSSpecFromAEDesc(item, spec);
        if (err != noErr) return err;
        std::string path;
        err = PathFromFSSpec(spec, path);
        if (err != noErr) return err;
        paths.push_back(path);
    }
    // An empty list is an error, which guarantees callers at least one path on noErr.
    return paths.empty() ? errAEDescNotFound : noErr;
}

} // namespace

void SetFinderLauncher(std::shared_ptr<Launcher> launcher) {
    // A null launcher stands for a new system launcher, so the installed one is not set to null.
    if (!launcher) launcher = NewSystemLauncher();
    ChangeDesktopServices([&](DesktopServices& s) { s.launcher = std::move(launcher); });
}

std::shared_ptr<Launcher> FinderLauncher() {
    // The caller gets shared ownership, so its launcher stays usable even if another is installed
    // meanwhile.
    return CurrentDesktopServices()->launcher;
}

std::shared_ptr<Launcher> NewSystemLauncher(const std::string& dbusConnectionName) {
    return std::make_shared<SystemLauncher>(dbusConnectionName);
}

std::string FileUriFromPath(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // Bytes are read as unsigned so that both hex indexes stay within 0 to 15. A UTF-8 é is the
    // bytes C3 A9 and becomes %C3%A9.
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// Undoes FileUriFromPath and also accepts what other writers produce, such as a scheme in capitals
// or localhost as host. Anything that does not name a local path gives nullopt.
std::optional<std::string> PathFromFileUri(std::string_view uri) {
    constexpr std::string_view kScheme = "file://";
    if (uri.size() < kScheme.size()) return std::nullopt;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(uri[i])) != kScheme[i]) return std::nullopt;
    uri.remove_prefix(kScheme.size());
    // The text between the scheme and the first slash is the host. It must be empty or localhost,
    // since a file on another machine has no local path.
    const std::size_t slash = uri.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = uri.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    const auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string path;
    // Starts at the slash itself, so the result is always absolute.
    for (std::size_t i = slash; i < uri.size(); ++i) {
        char c = uri[i];
        if (c == '%') {
            // Both digits must be there: a URI ending in %2 is refused.
            if (i + 2 >= uri.size()) return std::nullopt;
            const int hi = hexValue(uri[i + 1]), lo = hexValue(uri[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // For %20 this is 2 * 16 + 0 = 32, a blank. A decoded %3F is a question mark in a file
            // name and does not reach the query test below.
            c = char(hi * 16 + lo);
            i += 2;
        } else if (c == '?' || c == '#') {
            return std::nullopt; // a query or fragment is no part of a local path
        }
        // A zero byte, plain or written %00, would cut the path short in C calls.
        if (c == '\0') return std::nullopt;
        path += c;
    }
    return path;
}

// Tries the kinds from the most specific to the most general: application folder, location,
// desktop entry, executable program, then the default application. The order matters because one
// file can fit several, such as a desktop entry with an execute bit.
OSErr FinderOpen(const std::string& path) {
    auto launcher = FinderLauncher();
    struct stat st {};
    // stat follows links, so the tests below are about what a link leads to, while path keeps its
    // given spelling.
    if (path.empty() || stat(path.c_str(), &st) != 0) return fnfErr;
    if (S_ISDIR(st.st_mode)) {
        if (hasAppSuffix(PathLeaf(path))) {
            std::string program = programInAppFolder(path);
            // A .app folder with no program in it opens like any other folder.
            if (!program.empty()) {
                if (bringRunningApplicationForward(path)) return noErr;
                return launcher->spawnProgram({program});
            }
        }
        return launcher->openUri(FileUriFromPath(path));
    }
    if (S_ISREG(st.st_mode)) {
        // A location, of whatever form, opens its address and nothing else. One whose address
        // is no address (several lines, no scheme) is an ordinary file.
        if (auto location = ReadLocationFile(path); location && IsUsableAddress(location->address))
            return OpenLocation(*launcher, path, *location);
    }
    if (S_ISREG(st.st_mode) && HasDesktopSuffix(path)) {
        // A desktop entry from anywhere else (a USB stick, Downloads) runs nothing: it is a
        // text document (a Type=Link entry is a location, opened above by its scheme's rule).
        if (!IsTrustedDesktopEntry(path))
            return launcher->openUriAsType(FileUriFromPath(path), "text/plain");
        DesktopEntry entry;
        // An entry that cannot be loaded or is no application falls through to the checks below.
        if (DesktopEntry::Load(path, entry) == noErr) {
            if (entry.isApplication()) {
                if (bringRunningApplicationForward(path)) return noErr;
                return launcher->launchDesktopEntry(path, {});
            }
        }
    }
    if (IsExecutableProgram(path)) {
        if (bringRunningApplicationForward(path)) return noErr;
        return launcher->spawnProgram({path});
    }
    // Whatever matched no rule goes to the default application for its URI.
    return launcher->openUri(FileUriFromPath(path));
}

OSErr FinderOpenWith(const std::string& path, const std::string& application) {
    auto launcher = FinderLauncher();
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) return fnfErr;
    // From here on st describes the application, no longer the document.
    if (application.empty() || stat(application.c_str(), &st) != 0) return fnfErr;
    if (S_ISDIR(st.st_mode)) {
        std::string program =
            hasAppSuffix(PathLeaf(application)) ? programInAppFolder(application) : "";
        // A folder that is not a .app, or holds no program, cannot open documents.
        if (program.empty()) return errAEEventNotHandled;
        return launcher->spawnProgram({program, path});
    }
    if (HasDesktopSuffix(application)) {
        DesktopEntry entry;
        // The checks run in this order so that the entry is read only once its place or its mode
        // and owner have been accepted.
        if (!IsTrustedDesktopEntry(application) ||
            DesktopEntry::Load(application, entry) != noErr || !entry.isApplication())
            return errAEEventNotHandled;
        // A desktop entry receives the document as a URI, while the programs started directly get
        // the plain path as their argument.
        return launcher->launchDesktopEntry(application, {FileUriFromPath(path)});
    }
    if (IsExecutableProgram(application)) return launcher->spawnProgram({application, path});
    return errAEEventNotHandled;
}

OSErr FinderReveal(const std::vector<std::string>& paths) {
    if (paths.empty()) return errAEDescNotFound;
    auto launcher = FinderLauncher();
    std::vector<std::string> uris;
    for (const auto& p : paths)
        uris.push_back(FileUriFromPath(p));
    // The callback may run after this function has returned, so it holds its own launcher
    // reference and its own copy of the paths.
    launcher->showItems(uris, [launcher, paths](bool answered) {
        if (answered) return;
        // No file manager took the request: show the enclosing folders instead.
        std::set<std::string> opened;
        // Each folder opens once: /a/x, /a/y and /b/z open /a and /b.
        for (const auto& p : paths) {
            std::string folder = PathParent(p);
            if (opened.insert(folder).second) launcher->openUri(FileUriFromPath(folder));
        }
    });
    // Returned without knowing the file manager's answer, which may still be on its way.
    return noErr;
}

// Handles opening, revealing and a few events that need only an acknowledgement. Errors are the
// return value; reply is cleared and never filled.
OSErr FinderReceiveEvent(const AppleEvent& event, AppleEvent& reply) {
    reply = AppleEvent();
    const auto what = std::make_pair(event.eventClass, event.eventID);
    if (what == std::make_pair(kCoreEventClass, kAEOpenDocuments)) {
        std::vector<std::string> paths;
        OSErr err = pathsOf(event, keyDirectObject, paths);
        if (err != noErr) return err;
        AEDesc using_;
        // This only asks whether an application was named; pathsOf reads the parameter again to
        // turn it into a path.
        if (AEGetParamDesc(event, keyAEUsing, typeWildCard, using_) == noErr) {
            std::vector<std::string> application;
            err = pathsOf(event, keyAEUsing, application);
            if (err != noErr) return err;
            OSErr first = noErr;
            for (const auto& p : paths) {
                // Only the first application named is used, and pathsOf has made sure there is
                // one.
                err = FinderOpenWith(p, application.front());
                // A failure does not stop the remaining documents, and the first error is kept:
                // noErr, fnfErr, permErr gives fnfErr.
                if (first == noErr) first = err;
            }
            return first;
        }
        OSErr first = noErr;
        for (const auto& p : paths) {
            err = FinderOpen(p);
            if (first == noErr) first = err;
        }
        return first;
    }
    if (what == std::make_pair(kAEMiscStandards, kAEMakeObjectsVisible)) {
        std::vector<std::string> paths;
        OSErr err = pathsOf(event, keyDirectObject, paths);
        if (err != noErr) return err;
        return FinderReveal(paths);
    }
    // These need no action here and are accepted so that senders do not see an error.
    if (what == std::make_pair(kAEMiscStandards, kAEActivate) ||
        what == std::make_pair(kAEFinderSuite, kAESync) ||
        what == std::make_pair(kCoreEventClass, kAEOpenApplication))
        return noErr;
    return errAEEventNotHandled;
}

} // namespace toolbox
