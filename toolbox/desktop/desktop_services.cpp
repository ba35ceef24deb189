#include "toolbox/desktop/desktop_services.h"

#include "toolbox/files/services.h"

#include <mutex>
#include <utility>

namespace toolbox {

namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<const DesktopServices> services;
};

Installed& TheInstalled() {
    static Installed installed;
    return installed;
}

// Fills the members left empty with the Linux ones.
DesktopServices Complete(DesktopServices services) {
    if (!services.launcher) services.launcher = NewSystemLauncher();
    if (!services.windowSystem) services.windowSystem = NewDesktopWindowSystem();
    if (services.processTableRoot.empty()) services.processTableRoot = kLinuxProcessTableRoot;
    if (!services.input) services.input = LiveInputSource();
    return services;
}

// Caller holds the lock.
const std::shared_ptr<const DesktopServices>& InstalledLocked(Installed& installed) {
    if (!installed.services)
        installed.services = std::make_shared<const DesktopServices>(Complete({}));
    return installed.services;
}

} // namespace

DesktopServices LinuxDesktopServices() {
    return Complete({});
}

DesktopServices InstallDesktopServices(DesktopServices services) {
    auto next = std::make_shared<const DesktopServices>(Complete(std::move(services)));
    std::shared_ptr<const DesktopServices> previous;
    {
        Installed& installed = TheInstalled();
        std::lock_guard lock(installed.mutex);
        previous = std::exchange(installed.services, std::move(next));
    }
    return previous ? *previous : DesktopServices{};
}

std::shared_ptr<const DesktopServices> CurrentDesktopServices() {
    Installed& installed = TheInstalled();
    std::lock_guard lock(installed.mutex);
    return InstalledLocked(installed);
}

void ChangeDesktopServices(const std::function<void(DesktopServices&)>& change) {
    std::shared_ptr<const DesktopServices> previous; // let go of outside the lock
    Installed& installed = TheInstalled();
    std::lock_guard lock(installed.mutex);
    DesktopServices changed = *InstalledLocked(installed);
    change(changed);
    previous = std::exchange(installed.services,
                             std::make_shared<const DesktopServices>(Complete(std::move(changed))));
}

void InstallLinuxServices() {
    InstallFileServices(LinuxFileServices());
    InstallDesktopServices(LinuxDesktopServices());
}

} // namespace toolbox
