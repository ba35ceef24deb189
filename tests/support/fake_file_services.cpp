/*
 * Moves a fake clock to exact tick boundaries, keeps a once-told change flag for volumes in
 * memory, and swaps both in for the set installed before, which the destructor hands back.
 */
#include "support/fake_file_services.h"

#include <algorithm>
#include <utility>

namespace velquin::testing {

void ManualClock::advanceTicks(uint32_t ticks) {
    using std::chrono::milliseconds;
    // TickCount counts 60 ticks a second from whole milliseconds.
    const int64_t ms = std::chrono::duration_cast<milliseconds>(now_.time_since_epoch()).count();
    const int64_t target = ms * 60 / 1000 + ticks;
    // Rounds up, since a millisecond too early still falls in the tick before: from 3,600,000 ms
    // (tick 216,000) one tick leads to 3,600,016.7, and 3,600,017 ms counts as tick 216,001 where
    // 3,600,016 does not.
    now_ = time_point(milliseconds((target * 1000 + 59) / 60));
}

bool InMemoryVolumes::mountsChanged() {
    return std::exchange(changed_, false);
}

void InMemoryVolumes::setStartupDiskName(std::string name) {
    startupName_ = std::move(name);
    changed_ = true;
}

void InMemoryVolumes::mount(std::string name, std::string mountPath, bool removable) {
    mounts_.push_back({std::move(name), std::move(mountPath), removable});
    changed_ = true;
}

void InMemoryVolumes::unmount(const std::string& mountPath) {
    std::erase_if(mounts_, [&](const auto& m) { return m.mountPath == mountPath; });
    changed_ = true;
}

FakeFileServices::FakeFileServices()
    : previous_(toolbox::InstallFileServices({clock_, volumes_})) {}

FakeFileServices::~FakeFileServices() {
    toolbox::InstallFileServices(std::move(previous_));
}

} // namespace velquin::testing
