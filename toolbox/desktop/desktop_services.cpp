/*
 * Keeps one process-wide set of services behind Installed(), which installing, reading and
 * changing all go through. Complete is given to that holder as its filler and also builds the
 * plain Linux set from an empty one.
 */
#include "toolbox/desktop/desktop_services.h"

#include "toolbox/files/installed_set.h"
#include "toolbox/files/services.h"

namespace toolbox {

namespace {

// Fills the members left empty with the Linux ones.
DesktopServices Complete(DesktopServices services) {
    // Only empty members are filled; the nib folders and observers may rightly be empty and are
    // left alone.
    if (!services.launcher) services.launcher = NewSystemLauncher();
    if (!services.windowSystem) services.windowSystem = NewDesktopWindowSystem();
    if (services.processTableRoot.empty()) services.processTableRoot = kLinuxProcessTableRoot;
    if (!services.input) services.input = LiveInputSource();
    return services;
}

InstalledSet<DesktopServices>& Installed() {
    // Built at first use, so callers do not depend on static initialisation order.
    static InstalledSet<DesktopServices> installed(Complete);
    return installed;
}

} // namespace

DesktopServices LinuxDesktopServices() {
    return Complete({});
}

DesktopServices InstallDesktopServices(DesktopServices services) {
    return Installed().install(std::move(services));
}

std::shared_ptr<const DesktopServices> CurrentDesktopServices() {
    return Installed().current();
}

void ChangeDesktopServices(const std::function<void(DesktopServices&)>& change) {
    Installed().change(change);
}

void InstallLinuxServices() {
    InstallFileServices(LinuxFileServices());
    InstallDesktopServices(LinuxDesktopServices());
}

} // namespace toolbox
