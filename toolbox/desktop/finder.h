#pragma once
// The Finder stand-in: carries out the requests the programs send to the Finder, on a Linux
// desktop, inside the sending process.
//
//   'aevt'/'odoc' open: an application is launched (a trusted desktop entry through GIO, an
//       executable program whose name agrees directly, a *.app folder by its AppRun or the
//       program named like the folder); a desktop entry that is not trusted opens as text
//       or brought to the front when it already runs; a location file (location_files.h) opens
//       its address in the scheme's default application, when its kind allows that scheme,
//       and is refused with a notice to the user otherwise; anything else, folders and volumes
//       included, opens in its default application through GIO (the file manager for folders).
//       With 'usin' that application opens the items.
//   'misc'/'mvis' reveal: org.freedesktop.FileManager1.ShowItems on the session bus; when no
//       file manager answers, the enclosing folders are opened.
//   'misc'/'actv' activate, 'fndr'/'fupd' update: nothing a Linux file manager needs.
//
// Nothing is ever run through a shell: file names travel as single arguments or as URIs.

#include "toolbox/desktop/apple_events.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolbox {

// What the Finder asks of the desktop. The real one uses GIO, posix_spawn and QtDBus; tests
// install one that records the calls.
class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts the application of a desktop entry with these URIs (may be empty).
    virtual OSErr launchDesktopEntry(const std::string& desktopFile,
                                     const std::vector<std::string>& uris) = 0;
    // Starts a program directly: argv[0] is its path, the rest its arguments.
    virtual OSErr spawnProgram(const std::vector<std::string>& argv) = 0;
    // Opens a URI in its default application.
    virtual OSErr openUri(const std::string& uri) = 0;
    // Opens a file URI in the default application of the given content type, whatever the
    // file's own type (a desktop entry that is not trusted opens as "text/plain").
    virtual OSErr openUriAsType(const std::string& uri, const std::string& contentType) = 0;
    // Calls org.freedesktop.FileManager1.ShowItems(uris, ""); done(true) once a file manager
    // has answered, done(false) when none did. done may run before this returns.
    virtual void showItems(const std::vector<std::string>& uris,
                           std::function<void(bool answered)> done) = 0;
    // Tells the user something the Finder did not do (a desktop notification).
    virtual void showNotice(const std::string& summary, const std::string& body) = 0;
};

// The launcher of the installed desktop services (desktop_services.h); nullptr restores the
// real one.
void SetFinderLauncher(std::shared_ptr<Launcher> launcher);
std::shared_ptr<Launcher> FinderLauncher();
// The real launcher; FileManager1 is called on the given bus (the session bus when empty).
std::shared_ptr<Launcher> NewSystemLauncher(const std::string& dbusConnectionName = {});

// Handles one event addressed to the Finder (AESend routes here). errAEEventNotHandled for
// an event the Finder does not know; errAEDescNotFound when a required object is missing.
OSErr FinderReceiveEvent(const AppleEvent& event, AppleEvent& reply);

// The requests by path, as the events carry them out. Opening a location whose kind does not
// allow its address's scheme opens nothing, tells the user (Launcher::showNotice) and gives
// permErr.
OSErr FinderOpen(const std::string& path);
OSErr FinderOpenWith(const std::string& path, const std::string& application);
OSErr FinderReveal(const std::vector<std::string>& paths);

// "file://" URI of an absolute path, every byte outside the unreserved set percent-encoded.
std::string FileUriFromPath(const std::string& path);
// The path bytes of a "file://" URI (empty host or "localhost"), percent escapes undone byte
// for byte, so a name that is not UTF-8 comes back exactly; no value for anything else.
std::optional<std::string> PathFromFileUri(std::string_view uri);

} // namespace toolbox
