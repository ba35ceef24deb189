/*
 * Builds a small ext2 image, shows it through a loop device and mounts it inside the process's own
 * mount namespace. EnterPrivateMountNamespace must succeed first, since the LoopVolume constructor
 * gives up without the flag it sets. The constructor goes step by step, and the first step to fail
 * leaves its reason in why_ and the descriptor negative, which is what ok() reads. mountAt and
 * unmount keep a list of mount points, and the destructor detaches what is left on it.
 */
#include "loop_volume.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

extern char** environ;

namespace velquin::testing {

namespace {

bool gPrivateMounts = false;

// True only when the program was found, ran to its end and returned 0; death by a signal counts as
// failure. Its standard output is dropped, its standard error still shows.
bool RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A loop device showing the image; it lets go of the image once nothing uses it any more.
bool AttachLoop(const std::string& image, std::string& device, int& fd) {
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    const int backing = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
    // Asking for a free number does not reserve it, hence up to eight tries. fd must be negative
    // on entry, or nothing is attached.
    for (int attempt = 0; control >= 0 && backing >= 0 && attempt < 8 && fd < 0; ++attempt) {
        const int n = ::ioctl(control, LOOP_CTL_GET_FREE);
        if (n < 0) break;
        const std::string candidate = "/dev/loop" + std::to_string(n);
        const int loop = ::open(candidate.c_str(), O_RDWR | O_CLOEXEC);
        if (loop < 0) break; // no device node for it (no udev here)
        loop_config config{};
        config.fd = uint32_t(backing);
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(loop, LOOP_CONFIGURE, &config) == 0) {
            device = candidate;
            fd = loop;
        } else {
            ::close(loop); // taken by another process meanwhile: ask again
        }
    }
    // A configured loop device holds its own reference to the image, so this descriptor is not
    // needed past here.
    if (backing >= 0) ::close(backing);
    if (control >= 0) ::close(control);
    return fd >= 0;
}

} // namespace

bool EnterPrivateMountNamespace() {
    // Unsharing comes first, so that the change to private touches only the copied mounts; were
    // they left shared, a mount made here would spread to the namespace left behind.
    gPrivateMounts = ::unshare(CLONE_NEWNS) == 0 &&
                     ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return gPrivateMounts;
}

bool InPrivateMountNamespace() {
    return gPrivateMounts;
}

LoopVolume::LoopVolume(const std::filesystem::path& image, const std::string& label,
                       const std::string& uuid) {
    if (!gPrivateMounts) {
        why_ = "needs root: a mount namespace of its own";
        return;
    }
    std::ofstream(image).flush();
    if (::truncate(image.c_str(), 4 << 20) != 0 ||
        !RunProgram({"mkfs.ext2", "-q", "-F", "-L", label, "-U", uuid, image.string()})) {
        why_ = "cannot make an ext2 image (mkfs.ext2)";
        return;
    }
    // Where udev does not run, /dev/disk is made first and left (empty) behind: removing it
    // could take it from under a test running beside this one.
    ::mkdir("/media", 0755);
    ::mkdir("/dev/disk", 0755);
    if (::mount("velquin-media", "/media", "tmpfs", 0, "size=64k") != 0 ||
        ::mount("velquin-disk", "/dev/disk", "tmpfs", 0, "size=64k") != 0) {
        why_ = "cannot mount over /media and /dev/disk";
        return;
    }
    // Set before the loop device is tried, so that the destructor takes both folders down even
    // when none is found.
    privateFolders_ = true;
    if (!AttachLoop(image.string(), device_, fd_)) {
        why_ = "no free loop device";
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories("/dev/disk/by-uuid", ec);
    std::filesystem::create_symlink(device_, "/dev/disk/by-uuid/" + uuid, ec);
}

LoopVolume::~LoopVolume() {
    // Newest first, so that a mount inside an earlier one goes before it.
    for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it)
        ::umount2(it->c_str(), MNT_DETACH);
    if (fd_ >= 0) ::close(fd_);
    if (privateFolders_) {
        ::umount2("/dev/disk", MNT_DETACH);
        ::umount2("/media", MNT_DETACH);
    }
}

bool LoopVolume::mountAt(const std::string& where, unsigned long flags) {
    std::error_code ec;
    std::filesystem::create_directories(where, ec);
    if (!ok() || ::mount(device_.c_str(), where.c_str(), "ext2", flags, nullptr) != 0) return false;
    mounted_.push_back(where);
    return true;
}

// Without MNT_DETACH a volume in use refuses, and its entry stays for the destructor to detach.
bool LoopVolume::unmount(const std::string& where) {
    if (::umount2(where.c_str(), 0) != 0) return false;
    mounted_.erase(std::remove(mounted_.begin(), mounted_.end(), where), mounted_.end());
    return true;
}

} // namespace velquin::testing
