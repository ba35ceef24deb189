#pragma once
// What the desktop toolbox asks of the desktop, as one set of replaceable services: the
// launcher the Finder stand-in opens things with, the window system (the front process and
// bringing a process forward), the folder the process table is read from, the source of live
// input, the folders searched for nibs before the embedded ones, and the observers shown
// every Apple event that is sent.
//
// Each program's main installs the Linux set, which is also the set in use before anything
// is installed. The platform's functions for these (SetFinderLauncher, SetWindowSystem,
// SetProcessTableRoot, SetInputSource, AEAddSendObserver, AddNibSearchDirectory) change the
// installed set. Tests install a set of their own and put the one before back when they end.

#include "toolbox/desktop/apple_events.h"
#include "toolbox/desktop/finder.h"
#include "toolbox/desktop/input.h"
#include "toolbox/desktop/processes.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace toolbox {

struct DesktopServices {
    std::shared_ptr<Launcher> launcher;
    std::shared_ptr<WindowSystem> windowSystem;
    std::string processTableRoot;
    std::shared_ptr<InputSource> input;
    std::vector<std::string> nibSearchDirectories;
    std::vector<std::pair<AEObserverToken, AESendObserver>> sendObservers;
};

// The process table Linux keeps.
inline constexpr char kLinuxProcessTableRoot[] = "/proc";

// A new Linux set: GIO and posix_spawn for launching, the X11 window manager where there is
// one, /proc, Qt's input state, no nib folders and no observers.
DesktopServices LinuxDesktopServices();
// Installs services for every caller from now on; a member left empty takes the Linux one.
// Returns the set it replaces, for putting back.
DesktopServices InstallDesktopServices(DesktopServices services);
// The installed set (never null, its members never empty but the two lists).
std::shared_ptr<const DesktopServices> CurrentDesktopServices();
// Changes the installed set in place (under the same lock as every other change).
void ChangeDesktopServices(const std::function<void(DesktopServices&)>& change);

// What each program's main does first: installs the Linux desktop set and the Linux file set
// (files/services.h).
void InstallLinuxServices();

} // namespace toolbox
