#pragma once
// What the File Manager asks of the system, as one set of replaceable services: the clock its
// time rules read (the 30-second memo of fruitless alias searches, the volume rechecks, and
// the tick count of the desktop's input) and the source of the mounted volumes.
//
// Each program's main installs the Linux set (the monotonic clock, GIO's volume monitor and
// the kernel's mount table), which is also the set in use before anything is installed.
// Tests install a set of their own, a clock they move and volumes held in memory, and put
// the one before back when they end.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace toolbox {

class Clock {
public:
    using time_point = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    // Monotonic time: never set back.
    virtual time_point now() const = 0;
};

struct MountedVolume {
    std::string name; // as file managers show it
    std::string mountPath;
    bool removable = false; // on a drive or medium that comes out (a USB stick, a card)
    bool operator==(const MountedVolume&) const = default;
};

class VolumeSource {
public:
    virtual ~VolumeSource() = default;
    // The name of the startup disk, the root file system.
    virtual std::string startupDiskName() = 0;
    // The volumes other than the root file system that file managers show, in their order.
    virtual std::vector<MountedVolume> mounts() = 0;
    // Whether the mounts changed since the last call; the change is forgotten once told.
    virtual bool mountsChanged() = 0;
};

struct FileServices {
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<VolumeSource> volumes;
};

// A new Linux set: the steady clock, GIO's volume monitor and /proc/self/mountinfo.
FileServices LinuxFileServices();
std::shared_ptr<VolumeSource> NewLinuxVolumeSource();
// Installs services for every caller from now on; a member left empty takes the Linux one.
// Returns the set it replaces, for putting back.
FileServices InstallFileServices(FileServices services);
// The installed set (never null, its members never empty).
std::shared_ptr<const FileServices> CurrentFileServices();

// The installed clock's time.
Clock::time_point MonotonicNow();

} // namespace toolbox
