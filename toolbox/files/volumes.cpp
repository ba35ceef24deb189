// Volumes: the root file system is the startup disk (vRefNum -1); the mounts that GIO's volume
// monitor reports (what Linux file managers show in their sidebars) follow in its order. Each
// mount path gets a vRefNum (-2, -3, ...) on first sight that stays the same for the process.
// The list is a snapshot, taken again when the kernel says the mount table has changed.

#include "toolbox/files/files.h"

#include <gio/gio.h>

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace toolbox {

namespace {

struct Volume {
    int16_t vRefNum = 0;
    std::string name;
    std::string mountPath;
    bool readOnly = false; // as of the snapshot
};

struct VolumeTable {
    std::mutex mutex;
    std::map<std::string, int16_t> refNums; // by mount path, handed out on first sight
    int16_t next = -2;
    std::vector<Volume> current; // the last snapshot, startup disk first
    bool loaded = false;
    std::chrono::steady_clock::time_point loadedAt;
    // The kernel marks this file when the mount table changes; looked at now and then.
    int mountsFd = -2; // -2: not opened yet, -1: cannot be
    std::chrono::steady_clock::time_point checkedAt;
    bool recheck = false; // look at once, next time
};

// Whether the mount table changed since the last look (and forgets that it did).
bool MountsChanged(VolumeTable& t) {
    if (t.mountsFd == -2) t.mountsFd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (t.mountsFd < 0) return false;
    pollfd p{t.mountsFd, POLLPRI, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLPRI | POLLERR));
}

VolumeTable& Table() {
    static VolumeTable table;
    return table;
}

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

// The startup disk's name: the root file system's label when it has one, else "File System"
// (what Linux file managers call the root file system).
std::string StartupDiskName() {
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

// Reads the volume monitor's mounts afresh. The monitor is released after each read, so a
// process without a GLib main loop still sees the current mount table next time; a process
// that keeps the monitor alive gets the list its main loop keeps up to date.
void Reload(VolumeTable& t) {
    static const std::string startupName = StartupDiskName();
    MountsChanged(t); // a change from now on is one this snapshot may have missed
    t.checkedAt = std::chrono::steady_clock::now();
    std::vector<Volume> volumes;
    volumes.push_back({kStartupDiskVRefNum, startupName, "/"});

    GVolumeMonitor* monitor = g_volume_monitor_get();
    if (monitor) {
        GList* mounts = g_volume_monitor_get_mounts(monitor);
        for (GList* l = mounts; l; l = l->next) {
            GMount* mount = G_MOUNT(l->data);
            if (g_mount_is_shadowed(mount)) continue;
            GFile* root = g_mount_get_root(mount);
            char* path = root ? g_file_get_path(root) : nullptr;
            char* name = g_mount_get_name(mount);
            if (path && name) {
                std::string mountPath = NormalizePath(path);
                bool seen = mountPath.empty() || mountPath == "/";
                for (const Volume& v : volumes)
                    seen = seen || v.mountPath == mountPath;
                if (!seen) {
                    auto it = t.refNums.find(mountPath);
                    int16_t ref = 0;
                    if (it != t.refNums.end()) {
                        ref = it->second;
                    } else if (t.next > -32000) { // keep clear of the domain constants
                        ref = t.next--;
                        t.refNums.emplace(mountPath, ref);
                    }
                    if (ref != 0) {
                        Str255 n(name);
                        volumes.push_back({ref, n.str(), mountPath});
                    }
                }
            }
            g_free(name);
            g_free(path);
            if (root) g_object_unref(root);
        }
        g_list_free_full(mounts, g_object_unref);
        g_object_unref(monitor);
    }
    // Read once per snapshot: paths are turned into volumes far more often than mounts change.
    for (Volume& v : volumes) {
        struct statvfs sv {};
        v.readOnly = statvfs(v.mountPath.c_str(), &sv) == 0 && (sv.f_flag & ST_RDONLY);
    }
    t.current = std::move(volumes);
    t.loaded = true;
    t.loadedAt = std::chrono::steady_clock::now();
}

// Reloads when the snapshot is missing, more than two seconds old, or the mount table has
// changed since it was taken. Paths are turned into volumes many times in a row, so the
// mount table is looked at no more than every 100 ms unless a recheck was asked for.
void EnsureFresh(VolumeTable& t) {
    using namespace std::chrono;
    const auto now = steady_clock::now();
    if (!t.loaded || now - t.loadedAt > seconds(2)) {
        Reload(t);
        return;
    }
    if (!t.recheck && now - t.checkedAt < milliseconds(100)) return;
    t.recheck = false;
    t.checkedAt = now;
    if (MountsChanged(t)) Reload(t);
}

void Fill(const Volume& v, VolumeInfo& info) {
    info.vRefNum = v.vRefNum;
    info.name.assign(v.name);
    info.mountPath = v.mountPath;
    info.readOnly = v.readOnly;
}

bool UnderMount(const std::string& path, const std::string& mountPath) {
    if (mountPath == "/") return !path.empty() && path[0] == '/';
    return path.size() >= mountPath.size() && path.compare(0, mountPath.size(), mountPath) == 0 &&
           (path.size() == mountPath.size() || path[mountPath.size()] == '/');
}

} // namespace

void RecheckVolumes() {
    VolumeTable& t = Table();
    std::lock_guard lock(t.mutex);
    t.recheck = true;
}

OSErr GetIndVolume(int index, VolumeInfo& info) {
    if (index < 1) return paramErr;
    VolumeTable& t = Table();
    std::lock_guard lock(t.mutex);
    if (index == 1)
        Reload(t); // a walk over the volumes starts from the current mounts
    else
        EnsureFresh(t);
    if (size_t(index) > t.current.size()) return nsvErr;
    Fill(t.current[size_t(index) - 1], info);
    return noErr;
}

OSErr GetVolumeInfo(int16_t vRefNum, VolumeInfo& info) {
    if (vRefNum == 0 || vRefNum == kOnSystemDisk || vRefNum == kUserDomain)
        vRefNum = kStartupDiskVRefNum;
    VolumeTable& t = Table();
    std::lock_guard lock(t.mutex);
    EnsureFresh(t);
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (const Volume& v : t.current) {
            if (v.vRefNum == vRefNum) {
                Fill(v, info);
                return noErr;
            }
        }
        if (attempt == 0) Reload(t); // it may have been mounted a moment ago
    }
    return nsvErr;
}

OSErr VolumeForPath(const std::string& path, VolumeInfo& info) {
    std::string p = NormalizePath(path);
    if (p.empty()) return paramErr;
    VolumeTable& t = Table();
    std::lock_guard lock(t.mutex);
    EnsureFresh(t);
    const Volume* best = nullptr;
    for (const Volume& v : t.current) {
        if (UnderMount(p, v.mountPath) && (!best || v.mountPath.size() > best->mountPath.size()))
            best = &v;
    }
    if (!best) return nsvErr;
    Fill(*best, info);
    return noErr;
}

} // namespace toolbox
