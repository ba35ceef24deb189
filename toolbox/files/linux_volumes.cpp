// The Linux volume source: GIO's volume monitor for the mounts Linux file managers show, and
// the kernel's mount table for telling when they may have changed.

#include "toolbox/files/services.h"

#include <gio/gio.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbox {

namespace {

// Labels in /dev/disk/by-label escape blanks and other bytes as "\xHH".
std::string DecodeLabel(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
            auto hex = [](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                return -1;
            };
            int hi = hex(s[i + 2]), lo = hex(s[i + 3]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(char(hi * 16 + lo));
                i += 3;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

// The root file system's label when it has one, else "File System" (what Linux file managers
// call the root file system).
std::string RootFileSystemName() {
    struct stat root {};
    if (stat("/", &root) == 0) {
        if (DIR* dir = opendir("/dev/disk/by-label")) {
            std::string found;
            while (dirent* e = readdir(dir)) {
                std::string name = e->d_name;
                if (name == "." || name == "..") continue;
                struct stat dev {};
                std::string path = "/dev/disk/by-label/" + name;
                if (stat(path.c_str(), &dev) == 0 && S_ISBLK(dev.st_mode) &&
                    dev.st_rdev == root.st_dev) {
                    found = DecodeLabel(name);
                    break;
                }
            }
            closedir(dir);
            if (!found.empty() && found.size() <= 255) return found;
        }
    }
    return "File System";
}

// A mount on a drive whose medium or whole self comes out, or one the user may eject.
bool IsRemovable(GMount* mount) {
    bool removable = g_mount_can_eject(mount);
    if (GDrive* drive = g_mount_get_drive(mount)) {
        removable = removable || g_drive_is_removable(drive) || g_drive_is_media_removable(drive);
        g_object_unref(drive);
    }
    return removable;
}

class LinuxVolumeSource : public VolumeSource {
public:
    ~LinuxVolumeSource() override {
        if (mountsFd_ >= 0) ::close(mountsFd_);
    }

    std::string startupDiskName() override {
        static const std::string name = RootFileSystemName();
        return name;
    }

    // The monitor is released after each read, so a process without a GLib main loop still
    // sees the current mount table next time; a process that keeps the monitor alive gets
    // the list its main loop keeps up to date.
    std::vector<MountedVolume> mounts() override {
        std::vector<MountedVolume> out;
        GVolumeMonitor* monitor = g_volume_monitor_get();
        if (!monitor) return out;
        GList* mounts = g_volume_monitor_get_mounts(monitor);
        for (GList* l = mounts; l; l = l->next) {
            GMount* mount = G_MOUNT(l->data);
            if (g_mount_is_shadowed(mount)) continue;
            GFile* root = g_mount_get_root(mount);
            char* path = root ? g_file_get_path(root) : nullptr;
            char* name = g_mount_get_name(mount);
            if (path && name) out.push_back({name, path, IsRemovable(mount)});
            g_free(name);
            g_free(path);
            if (root) g_object_unref(root);
        }
        g_list_free_full(mounts, g_object_unref);
        g_object_unref(monitor);
        return out;
    }

    // The kernel marks /proc/self/mountinfo when the mount table changes.
    bool mountsChanged() override {
        if (mountsFd_ == -2) mountsFd_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        if (mountsFd_ < 0) return false;
        pollfd p{mountsFd_, POLLPRI, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR));
    }

private:
    int mountsFd_ = -2; // -2: not opened yet, -1: cannot be
};

} // namespace

std::shared_ptr<VolumeSource> NewLinuxVolumeSource() {
    return std::make_shared<LinuxVolumeSource>();
}

} // namespace toolbox
