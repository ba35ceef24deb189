#include "toolbox/files/services.h"

#include "toolbox/files/installed_set.h"

namespace toolbox {

namespace {

class SteadyClock : public Clock {
public:
    // steady_clock is CLOCK_MONOTONIC on Linux: time since boot, never set back.
    time_point now() const override { return std::chrono::steady_clock::now(); }
};

// Fills the members left empty with the Linux ones.
FileServices Complete(FileServices services) {
    if (!services.clock) services.clock = std::make_shared<SteadyClock>();
    if (!services.volumes) services.volumes = NewLinuxVolumeSource();
    return services;
}

InstalledSet<FileServices>& Installed() {
    static InstalledSet<FileServices> installed(Complete);
    return installed;
}

} // namespace

FileServices LinuxFileServices() {
    return Complete({});
}

FileServices InstallFileServices(FileServices services) {
    return Installed().install(std::move(services));
}

std::shared_ptr<const FileServices> CurrentFileServices() {
    return Installed().current();
}

Clock::time_point MonotonicNow() {
    return CurrentFileServices()->clock->now();
}

} // namespace toolbox
