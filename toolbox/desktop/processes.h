#pragma once
// Process Manager: the user's running applications.
//
// The list is read from /proc: the processes of the current user, each matched to a desktop
// entry by the base name of its program (the executable, argv[0], or for interpreters the
// script in argv[1]) against the base name of the entry's Exec program or TryExec. A matched
// process is an application (type 'APPL', bundle location = its desktop entry); child
// processes of an application that match the same entry are its helpers and, like every
// process that matches nothing, count as background-only. Entries with NoDisplay=true or
// Hidden=true match nothing. Velquin's own programs are known by their executables.
//
// Two processes are always in the list: the Finder stand-in (signature 'MACS', type 'FNDR',
// first in the walk, background-only; bringing it to the front needs nothing) and this
// program itself, with the signature it registered at start-up and type 'APPL'.
//
// The front process and bringing a process to the front go through a WindowSystem: on X11 the
// active window's _NET_WM_PID, and a _NET_ACTIVE_WINDOW request; elsewhere only this program
// itself can be known to be in front (Qt's application state) and be raised.

#include "toolbox/files/files.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace toolbox {

struct ProcessSerialNumber {
    uint32_t highLongOfPSN = 0;
    uint32_t lowLongOfPSN = 0;
    bool operator==(const ProcessSerialNumber&) const = default;
};

inline constexpr ProcessSerialNumber kNoProcess{0, 0};
inline constexpr ProcessSerialNumber kSystemProcess{0, 1};
inline constexpr ProcessSerialNumber kCurrentProcess{0, 2};
// The Finder stand-in's serial number.
inline constexpr ProcessSerialNumber kFinderProcess{0, FourCC("MACS")};

inline constexpr OSErr appIsDaemon = -606;

// Process mode flags.
inline constexpr uint32_t modeHighLevelEventAware = 0x00000080;
inline constexpr uint32_t modeOnlyBackground = 0x00000400;
inline constexpr uint32_t modeCanBackground = 0x00001000;

inline constexpr OSType kUnknownSignature = FourCC("????");

struct ProcessInfoRec {
    Str255 processName;
    ProcessSerialNumber processNumber;
    OSType processType = 0;      // 'APPL' for applications, 'FNDR' for the Finder, else 0
    OSType processSignature = 0; // known signature, '????' for other applications, else 0
    uint32_t processMode = 0;
    ProcessSerialNumber processLauncher; // the parent process when it is in the list
    bool hasAppSpec = false;
    FSSpec processAppSpec;  // the bundle location (see GetProcessBundleLocation)
    pid_t pid = 0;          // 0 for the Finder stand-in
    std::string bundlePath; // the path behind processAppSpec
};

// Walks the list: start from kNoProcess; procNotFound after the last process. A walk from
// kNoProcess reads the process table afresh.
OSErr GetNextProcess(ProcessSerialNumber& psn);
// procNotFound for a process that is no longer running (serial numbers are never reused).
OSErr GetProcessInformation(const ProcessSerialNumber& psn, ProcessInfoRec& info);
OSErr GetCurrentProcess(ProcessSerialNumber& psn);
// procNotFound when the window system does not tell, or the front window belongs to no
// process in the list.
OSErr GetFrontProcess(ProcessSerialNumber& psn);
OSErr SameProcess(const ProcessSerialNumber& a, const ProcessSerialNumber& b, bool& result);
// noErr when the request was made (or, for the Finder stand-in, nothing was needed);
// procNotFound for a process not running, appIsDaemon for a background-only process,
// connectionInvalid when the window system cannot bring it forward.
OSErr SetFrontProcess(const ProcessSerialNumber& psn);
// The application's bundle: its desktop entry, or the executable of one of Velquin's own
// programs that has none. fnfErr for the Finder stand-in and for background processes
// without one.
OSErr GetProcessBundleLocation(const ProcessSerialNumber& psn, FSSpec& location);
OSErr GetProcessPID(const ProcessSerialNumber& psn, pid_t& pid);
OSErr GetProcessForPID(pid_t pid, ProcessSerialNumber& psn);

// Each program registers its own signature at start-up ('ZQKO' editor, 'ZQKJ' menu).
void SetCurrentProcessSignature(OSType signature);
OSType CurrentProcessSignature();

// Finds the first process with both creator and type (walking from the start), brings it to
// the front and returns its serial number; procNotFound (and nothing brought forward) when
// none matches.
OSErr ActivateProcess(ProcessSerialNumber& result, OSType creator, OSType type);
// The same walk, bounded to 1000 steps.
OSErr ActivateTargetProcess(OSType signature, OSType type, ProcessSerialNumber& psn);

// ---- The desktop services they use (desktop_services.h) -----------------------------------------

// The folder the process table is read from ("/proc" unless set; empty restores it).
void SetProcessTableRoot(const std::string& root);

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // The process owning the active window, when the window system tells.
    virtual std::optional<pid_t> activeWindowProcess() = 0;
    // Asks for a window of that process to become active; false when it cannot.
    virtual bool activateProcess(pid_t pid) = 0;
};
// Replaces the window system (nullptr restores the real one).
void SetWindowSystem(std::shared_ptr<WindowSystem> windowSystem);
// The real one: the X11 window manager where there is one, else this program's own state.
std::shared_ptr<WindowSystem> NewDesktopWindowSystem();

} // namespace toolbox
