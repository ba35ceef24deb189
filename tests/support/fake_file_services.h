#pragma once
// A fake set of the File Manager's services for tests: a clock that moves only when the test
// moves it, and volumes held in memory, installed while a FakeFileServices lives.

#include "toolbox/files/services.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velquin::testing {

class ManualClock : public toolbox::Clock {
public:
    time_point now() const override {
        const time_point t = now_;
        now_ += step_;
        return t;
    }
    void advance(std::chrono::steady_clock::duration by) { now_ += by; }
    // To the start of the tick (1/60 s, as TickCount counts them) ticks from now.
    void advanceTicks(uint32_t ticks);
    // From now on every reading moves the clock on by step after it (zero stops that): a
    // machine so busy that each look at the clock finds time gone.
    void advanceOnEveryReading(std::chrono::steady_clock::duration step) { step_ = step; }

private:
    mutable time_point now_{std::chrono::hours(1)};
    std::chrono::steady_clock::duration step_{};
};

// The startup disk and the mounts a test says are there; any change is told once through
// mountsChanged, as the kernel tells a change of the mount table.
class InMemoryVolumes : public toolbox::VolumeSource {
public:
    std::string startupDiskName() override { return startupName_; }
    std::vector<toolbox::MountedVolume> mounts() override { return mounts_; }
    bool mountsChanged() override;

    void setStartupDiskName(std::string name);
    void mount(std::string name, std::string mountPath, bool removable = false);
    void unmount(const std::string& mountPath);

private:
    std::string startupName_ = "File System";
    std::vector<toolbox::MountedVolume> mounts_;
    bool changed_ = false;
};

// Installs a ManualClock and InMemoryVolumes while it lives; the set before comes back after.
class FakeFileServices {
public:
    FakeFileServices();
    ~FakeFileServices();
    FakeFileServices(const FakeFileServices&) = delete;
    FakeFileServices& operator=(const FakeFileServices&) = delete;

    ManualClock& clock() { return *clock_; }
    InMemoryVolumes& volumes() { return *volumes_; }

private:
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    std::shared_ptr<InMemoryVolumes> volumes_ = std::make_shared<InMemoryVolumes>();
    toolbox::FileServices previous_;
};

} // namespace velquin::testing
