// Volumes: the root file system is the startup disk (vRefNum -1); the mounts that the volume
// source reports (on Linux GIO's volume monitor: what file managers show in their sidebars)
// follow in its order. Each mount path gets a vRefNum (-2, -3, ...) on first sight that stays
// the same for the process. The list is a snapshot, taken again when the source says the
// mounts have changed, and whenever another set of services is installed.

#include "toolbox/files/files.h"
#include "toolbox/files/services.h"

#include <map>
#include <mutex>
#include <sys/statvfs.h>

namespace toolbox {

namespace {

struct Volume {
    int16_t vRefNum = 0;
    std::string name;
    std::string mountPath;
    bool readOnly = false; // as of the snapshot
    bool removable = false;
};

struct VolumeTable {
    std::mutex mutex;
    std::map<std::string, int16_t> refNums; // by mount path, handed out on first sight
    int16_t next = -2;
    std::vector<Volume> current; // the last snapshot, startup disk first
    // The services the snapshot was taken with; null before the first.
    std::shared_ptr<const FileServices> services;
    Clock::time_point loadedAt;
    // The source is asked whether the mounts changed now and then.
    Clock::time_point checkedAt;
    bool recheck = false; // ask at once, next time
};

VolumeTable& Table() {
    static VolumeTable table;
    return table;
}

// Reads the source's volumes afresh.
void Reload(VolumeTable& t) {
    t.services = CurrentFileServices();
    VolumeSource& source = *t.services->volumes;
    source.mountsChanged(); // a change from now on is one this snapshot may have missed
    t.checkedAt = t.services->clock->now();
    std::vector<Volume> volumes;
    volumes.push_back({kStartupDiskVRefNum, source.startupDiskName(), "/"});
    for (const MountedVolume& mount : source.mounts()) {
        std::string mountPath = NormalizePath(mount.mountPath);
        bool seen = mountPath.empty() || mountPath == "/";
        for (const Volume& v : volumes)
            seen = seen || v.mountPath == mountPath;
        if (seen) continue;
        auto it = t.refNums.find(mountPath);
        int16_t ref = 0;
        if (it != t.refNums.end()) {
            ref = it->second;
        } else if (t.next > -32000) { // keep clear of the domain constants
            ref = t.next--;
            t.refNums.emplace(mountPath, ref);
        }
        if (ref != 0) {
            Str255 n(mount.name);
            volumes.push_back({ref, n.str(), mountPath, false, mount.removable});
        }
    }
    // Read once per snapshot: paths are turned into volumes far more often than mounts change.
    for (Volume& v : volumes) {
        struct statvfs sv {};
        v.readOnly = statvfs(v.mountPath.c_str(), &sv) == 0 && (sv.f_flag & ST_RDONLY);
    }
    t.current = std::move(volumes);
    t.loadedAt = t.services->clock->now();
}

// Reloads when the snapshot is missing, more than two seconds old, taken with other services,
// or the mounts have changed since it was taken. Paths are turned into volumes many times in
// a row, so the source is asked no more than every 100 ms unless a recheck was asked for.
void EnsureFresh(VolumeTable& t) {
    using namespace std::chrono;
    if (t.services != CurrentFileServices()) {
        Reload(t);
        return;
    }
    const auto now = t.services->clock->now();
    if (now - t.loadedAt > seconds(2)) {
        Reload(t);
        return;
    }
    if (!t.recheck && now - t.checkedAt < milliseconds(100)) return;
    t.recheck = false;
    t.checkedAt = now;
    if (t.services->volumes->mountsChanged()) Reload(t);
}

void Fill(const Volume& v, VolumeInfo& info) {
    info.vRefNum = v.vRefNum;
    info.name.assign(v.name);
    info.mountPath = v.mountPath;
    info.readOnly = v.readOnly;
    info.removable = v.removable;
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
