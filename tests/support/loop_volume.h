#pragma once
// A file system of a test's own: an ext2 image on a loop device, mounted inside a mount
// namespace of the test process's own, so that no other process sees it and it goes away with
// the process. /media and /dev/disk get file systems of the namespace's own as well (the
// volume is mounted under /media, where Linux file managers list volumes, and gets a
// /dev/disk/by-uuid link as udev would give it). Needs root.

#include <filesystem>
#include <string>
#include <vector>

namespace velquin::testing {

// Call first in main, before any thread starts (a process with threads cannot leave its
// mount namespace). False when that is not permitted.
bool EnterPrivateMountNamespace();
bool InPrivateMountNamespace();

class LoopVolume {
public:
    // Makes a 4 MiB ext2 image at image with the label and UUID and attaches it to a loop
    // device. When anything fails, ok() is false and why() tells what.
    LoopVolume(const std::filesystem::path& image, const std::string& label,
               const std::string& uuid);
    ~LoopVolume(); // unmounts what it mounted and lets go of the device
    LoopVolume(const LoopVolume&) = delete;
    LoopVolume& operator=(const LoopVolume&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& why() const { return why_; }
    const std::string& device() const { return device_; }

    // Mounts the volume at where (made when missing); flags as for mount(2).
    bool mountAt(const std::string& where, unsigned long flags = 0);
    bool unmount(const std::string& where);

private:
    std::string device_;
    std::string why_;
    int fd_ = -1; // kept open so the device can be mounted again; closing it frees the device
    std::vector<std::string> mounted_;
    bool privateFolders_ = false;
};

} // namespace velquin::testing
