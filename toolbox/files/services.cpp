#include "toolbox/files/services.h"

#include <mutex>
#include <utility>

namespace toolbox {

namespace {

class SteadyClock : public Clock {
public:
    // steady_clock is CLOCK_MONOTONIC on Linux: time since boot, never set back.
    time_point now() const override { return std::chrono::steady_clock::now(); }
};

struct Installed {
    std::mutex mutex;
    std::shared_ptr<const FileServices> services;
};

Installed& TheInstalled() {
    static Installed installed;
    return installed;
}

// Fills the members left empty with the Linux ones.
std::shared_ptr<const FileServices> Complete(FileServices services) {
    if (!services.clock) services.clock = std::make_shared<SteadyClock>();
    if (!services.volumes) services.volumes = NewLinuxVolumeSource();
    return std::make_shared<const FileServices>(std::move(services));
}

} // namespace

FileServices LinuxFileServices() {
    return *Complete({});
}

FileServices InstallFileServices(FileServices services) {
    std::shared_ptr<const FileServices> next = Complete(std::move(services));
    std::shared_ptr<const FileServices> previous;
    {
        Installed& installed = TheInstalled();
        std::lock_guard lock(installed.mutex);
        previous = std::exchange(installed.services, std::move(next));
    }
    return previous ? *previous : FileServices{};
}

std::shared_ptr<const FileServices> CurrentFileServices() {
    Installed& installed = TheInstalled();
    std::lock_guard lock(installed.mutex);
    if (!installed.services) installed.services = Complete({});
    return installed.services;
}

Clock::time_point MonotonicNow() {
    return CurrentFileServices()->clock->now();
}

} // namespace toolbox
