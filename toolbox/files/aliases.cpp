#include "toolbox/files/aliases.h"

#include "toolbox/files/alias_record.h"
#include "toolbox/files/lookup_scope.h"
#include "toolbox/files/services.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace toolbox {

using namespace alias_detail;

namespace {

// ---- Small path helpers ---------------------------------------------------------------------

std::string DirName(std::string_view path) {
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

// The path below newMount that stands where path stood below oldMount.
std::string Rebase(const std::string& path, const std::string& oldMount,
                   const std::string& newMount) {
    if (oldMount == newMount) return path;
    std::string rest = oldMount == "/" ? path : path.substr(oldMount.size());
    if (rest == "/") rest.clear();
    if (newMount == "/") return rest.empty() ? "/" : rest;
    return newMount + rest;
}

std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string out(real);
    std::free(real);
    return out;
}

// An absolute path whose folders are resolved (symbolic links, "." and ".."), while its last
// component is kept as it is, so that a path naming a link names the link.
OSErr CanonicalPath(std::string path, std::string& out) {
    if (path.empty() || path.front() != '/') return paramErr;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::string name = PathLeaf(path);
    if (path == "/" || name == "." || name == "..") {
        out = RealPath(path);
        return out.empty() ? fnfErr : noErr;
    }
    std::string parent = RealPath(DirName(path));
    if (parent.empty()) return errno == ENAMETOOLONG ? bdNamErr : fnfErr;
    out = JoinPath(parent, name);
    return noErr;
}

// Looking an object up: a path through something that is no folder, or through a loop of
// links, names no object either.
OSErr LookupErr(int err) {
    return err == ENOTDIR || err == ELOOP ? fnfErr : OSErrFromErrno(err);
}

// ---- Object identity ------------------------------------------------------------------------

struct NodeStat {
    DevId dev;
    uint64_t ino = 0;
    uint16_t fileType = 0;
    bool hasBirthTime = false;
    int64_t birthSec = 0;
    uint32_t birthNsec = 0;
};

struct stat StatFromStatx(const struct statx& sx) {
    struct stat st {};
    st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.st_ino = sx.stx_ino;
    st.st_mode = sx.stx_mode;
    st.st_nlink = sx.stx_nlink;
    st.st_uid = sx.stx_uid;
    st.st_gid = sx.stx_gid;
    st.st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
    st.st_size = off_t(sx.stx_size);
    st.st_blksize = blksize_t(sx.stx_blksize);
    st.st_blocks = blkcnt_t(sx.stx_blocks);
    st.st_atim = {sx.stx_atime.tv_sec, long(sx.stx_atime.tv_nsec)};
    st.st_mtim = {sx.stx_mtime.tv_sec, long(sx.stx_mtime.tv_nsec)};
    st.st_ctim = {sx.stx_ctime.tv_sec, long(sx.stx_ctime.tv_nsec)};
    return st;
}

// statx of path relative to dirfd, not following a final symbolic link.
// An absolute path looked at in an open lookup scope is remembered there, so the caller that
// goes on to look at the resolved object does not read its status a second time.
bool StatNode(int dirfd, const char* path, NodeStat& st, int flags = AT_SYMLINK_NOFOLLOW) {
    struct statx sx {};
    const bool remember =
        lookups::Open() && dirfd == AT_FDCWD && path[0] == '/' && (flags & AT_SYMLINK_NOFOLLOW);
    const unsigned mask = STATX_TYPE | STATX_INO | STATX_BTIME | (remember ? STATX_BASIC_STATS : 0);
    if (::statx(dirfd, path, flags, mask, &sx) != 0) {
        if (remember) lookups::RememberStatus(path, {}, errno);
        return false;
    }
    if (remember && (sx.stx_mask & STATX_BASIC_STATS) == STATX_BASIC_STATS)
        lookups::RememberStatus(path, StatFromStatx(sx), 0);
    st.dev = {sx.stx_dev_major, sx.stx_dev_minor};
    st.ino = sx.stx_ino;
    st.fileType = uint16_t(sx.stx_mode & S_IFMT);
    st.hasBirthTime = (sx.stx_mask & STATX_BTIME) != 0;
    st.birthSec = sx.stx_btime.tv_sec;
    st.birthNsec = sx.stx_btime.tv_nsec;
    return true;
}

// Whether st can be the object the record describes, apart from its device and inode.
bool SameObjectData(const AliasRecord& rec, const NodeStat& st) {
    if (st.fileType != rec.fileType) return false;
    if (rec.hasBirthTime() && st.hasBirthTime)
        return st.birthSec == rec.birthSec && st.birthNsec == rec.birthNsec;
    return true;
}

bool SameKind(const AliasRecord& rec, const NodeStat& st) {
    return (st.fileType == S_IFDIR) == (rec.fileType == S_IFDIR);
}

// ---- Volumes ----------------------------------------------------------------------------------

// mountinfo escapes space, tab, newline and backslash as \ooo.
std::string Unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && s.size() - i >= 4 && s[i + 1] >= '0' && s[i + 1] <= '3' &&
            s[i + 2] >= '0' && s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
            out += char(((s[i + 1] - '0') << 6) | ((s[i + 2] - '0') << 3) | (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

std::vector<MountEntry> alias_detail::ParseMountInfo(std::string_view text) {
    std::vector<MountEntry> mounts;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view l = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (l.empty()) continue;
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        while (start <= l.size()) {
            std::size_t end = l.find(' ', start);
            if (end == std::string_view::npos) end = l.size();
            fields.push_back(l.substr(start, end - start));
            start = end + 1;
        }
        // id parent major:minor root mountpoint options [optional...] - fstype source options
        std::size_t dash = 6;
        while (dash < fields.size() && fields[dash] != "-")
            ++dash;
        if (fields.size() < 6 || dash + 2 >= fields.size()) continue;
        MountEntry m;
        unsigned maj = 0, mnr = 0;
        if (std::sscanf(std::string(fields[2]).c_str(), "%u:%u", &maj, &mnr) != 2) continue;
        m.dev = {maj, mnr};
        m.root = Unescape(fields[3]);
        m.mountPoint = Unescape(fields[4]);
        m.fsType = Unescape(fields[dash + 1]);
        m.source = Unescape(fields[dash + 2]);
        if (!IsNormalAbsolutePath(m.mountPoint)) continue;
        mounts.push_back(std::move(m));
    }
    return mounts;
}

namespace {

std::vector<MountEntry> ReadMountTable() {
    std::string text;
    FILE* f = std::fopen("/proc/self/mountinfo", "re");
    if (!f) return {};
    char chunk[8192];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    std::fclose(f);
    return ParseMountInfo(text);
}

// The persistent identity of a mounted file system: its UUID when udev publishes one for the
// device it is mounted from, else its type and source.
std::string VolumeIdentity(const MountEntry& m) {
    if (m.source.rfind("/dev/", 0) == 0) {
        std::string device = RealPath(m.source);
        if (!device.empty()) {
            const std::string byUuid = "/dev/disk/by-uuid";
            if (DIR* d = ::opendir(byUuid.c_str())) {
                std::string found;
                while (dirent* e = ::readdir(d)) {
                    if (e->d_name[0] == '.') continue;
                    if (RealPath(JoinPath(byUuid, e->d_name)) == device) {
                        found = e->d_name;
                        break;
                    }
                }
                ::closedir(d);
                if (!found.empty()) return "uuid:" + found;
            }
        }
    }
    std::string id = "fs:" + m.fsType + ":" + m.source;
    if (id.size() > kAliasMaxName) id.resize(kAliasMaxName);
    return id;
}

// The mount that holds path (already canonical): the one mounted deepest on its way; of
// mounts stacked on one place, the last (the visible one).
const MountEntry* MountForPath(const std::vector<MountEntry>& mounts, const std::string& path) {
    const MountEntry* best = nullptr;
    for (const MountEntry& m : mounts) {
        if (!IsPathPrefix(m.mountPoint, path)) continue;
        if (!best || m.mountPoint.size() >= best->mountPoint.size()) best = &m;
    }
    return best;
}

struct Volume {
    std::string mountPath;
    std::string id;
};

Volume VolumeForPath(const std::string& path) {
    std::vector<MountEntry> mounts = ReadMountTable();
    if (const MountEntry* m = MountForPath(mounts, path))
        return {m->mountPoint, VolumeIdentity(*m)};
    return {"/", ""}; // no mount table (a very bare system): everything is on the root
}

// Where the recorded volume is mounted now; false when it is not mounted.
bool LocateVolume(const AliasRecord& rec, std::string& mountPath) {
    std::vector<MountEntry> mounts = ReadMountTable();
    if (mounts.empty()) {
        mountPath = rec.mountPath;
        return ::access(mountPath.c_str(), F_OK) == 0;
    }
    const MountEntry* visibleAtRecorded = nullptr;
    for (const MountEntry& m : mounts)
        if (m.mountPoint == rec.mountPath) visibleAtRecorded = &m;

    if (rec.volumeId.rfind("uuid:", 0) == 0) {
        std::string device = RealPath("/dev/disk/by-uuid/" + rec.volumeId.substr(5));
        if (!device.empty()) {
            if (visibleAtRecorded && RealPath(visibleAtRecorded->source) == device) {
                mountPath = rec.mountPath;
                return true;
            }
            // Mounted elsewhere: prefer a mount of the whole file system over a bind mount.
            const MountEntry* best = nullptr;
            for (const MountEntry& m : mounts) {
                if (m.source.rfind("/dev/", 0) != 0 || RealPath(m.source) != device) continue;
                if (!best || (m.root == "/" && best->root != "/")) best = &m;
            }
            if (best) {
                mountPath = best->mountPoint;
                return true;
            }
        }
    } else if (visibleAtRecorded && !rec.volumeId.empty() &&
               VolumeIdentity(*visibleAtRecorded) == rec.volumeId) {
        mountPath = rec.mountPath;
        return true;
    }
    // The identity did not match (or none was recorded): the file system mounted at the
    // recorded place is still the recorded one when it has the recorded device number.
    if (visibleAtRecorded) {
        NodeStat st;
        if (StatNode(AT_FDCWD, rec.mountPath.c_str(), st, 0) && st.dev == rec.dev) {
            mountPath = rec.mountPath;
            return true;
        }
    }
    return false;
}

// ---- Building records -----------------------------------------------------------------------

std::string FitName(std::string name) {
    if (name.size() > kAliasMaxName) {
        std::size_t n = kAliasMaxName;
        while (n > 0 && (uint8_t(name[n]) & 0xC0) == 0x80)
            --n;
        name.resize(n);
    }
    return name;
}

std::string FallbackVolumeName(const std::string& mountPath) {
    return mountPath == "/" ? std::string("/") : PathLeaf(mountPath);
}

OSErr BuildRecord(const std::string& path, const NodeStat& st, const Volume& volume,
                  const std::string& volumeName, AliasRecord& rec) {
    if (path.size() > kAliasMaxPath || volume.mountPath.size() > kAliasMaxPath) return bdNamErr;
    if (!IsNormalAbsolutePath(path) || !IsPathPrefix(volume.mountPath, path)) return paramErr;
    rec = AliasRecord{};
    rec.fileType = st.fileType;
    rec.dev = st.dev;
    rec.ino = st.ino;
    if (st.hasBirthTime) {
        rec.flags |= kAliasHasBirthTime;
        rec.birthSec = st.birthSec;
        rec.birthNsec = st.birthNsec;
    }
    rec.path = path;
    rec.mountPath = volume.mountPath;
    rec.volumeId = FitName(volume.id);
    rec.volumeName = FitName(volumeName);
    if (path == volume.mountPath) {
        if (st.fileType != S_IFDIR) return paramErr;
        rec.kind = AliasKind::volumeRoot;
        rec.targetName = rec.volumeName;
    } else {
        rec.kind = st.fileType == S_IFDIR ? AliasKind::folder : AliasKind::file;
        rec.targetName = PathLeaf(path);
        if (rec.targetName.size() > kAliasMaxName) return bdNamErr;
        const std::string parent = DirName(path);
        NodeStat pst;
        if (StatNode(AT_FDCWD, parent.c_str(), pst, 0)) {
            rec.parentDev = pst.dev;
            rec.parentIno = pst.ino;
        }
        rec.parentName = parent == volume.mountPath ? rec.volumeName : FitName(PathLeaf(parent));
    }
    return IsValidAliasRecord(rec) ? noErr : paramErr;
}

OSErr MakeAlias(const std::string& rawPath, const std::string* volumeName, AliasHandle& alias) {
    std::string path;
    if (OSErr err = CanonicalPath(rawPath, path)) return err;
    if (path.size() > kAliasMaxPath) return bdNamErr;
    NodeStat st;
    if (!StatNode(AT_FDCWD, path.c_str(), st)) return LookupErr(errno);
    Volume volume = VolumeForPath(path);
    std::string name;
    if (volumeName && !volumeName->empty()) {
        name = *volumeName;
    } else {
        // The name the volume list gives the volume that holds the path, when it knows it.
        FSSpec spec;
        VolumeInfo info;
        if (FSSpecFromPath(path, spec) == noErr && GetVolumeInfo(spec.vRefNum, info) == noErr &&
            !info.name.empty())
            name = info.name.str();
        else
            name = FallbackVolumeName(volume.mountPath);
    }
    AliasRecord rec;
    if (OSErr err = BuildRecord(path, st, volume, name, rec)) return err;
    alias = SerializeAliasRecord(rec);
    return alias.empty() ? paramErr : noErr;
}

// ---- Searching for a moved target ---------------------------------------------------------

class NeighbourhoodSearch {
public:
    NeighbourhoodSearch(const AliasRecord& rec, std::vector<DevId> devices,
                        std::unordered_set<std::string> mountPoints, Clock::time_point deadline)
        : rec_(rec), devices_(std::move(devices)), mountPoints_(std::move(mountPoints)),
          deadline_(deadline) {}

    // Searches around parent (the recorded parent folder, moved onto the current mount),
    // never above mountPath.
    bool run(const std::string& parent, const std::string& mountPath, std::string& found) {
        std::string anchor = parent;
        for (int level = 0; level <= kLevelsUp; ++level) {
            queue_.push_back({anchor, kDepth});
            while (!priority_.empty() || !queue_.empty()) {
                Pending next;
                if (!priority_.empty()) {
                    next = std::move(priority_.front());
                    priority_.pop_front();
                } else {
                    next = std::move(queue_.front());
                    queue_.pop_front();
                }
                if (scan(next, found)) return true;
                if (exhausted_) return false;
            }
            if (anchor == mountPath || anchor == "/") break;
            anchor = DirName(anchor);
        }
        return false;
    }

private:
    static constexpr int kLevelsUp = 2; // the parent, its parent and the one above
    static constexpr int kDepth = 2;    // subfolder levels searched below each of them

    struct Pending {
        std::string path;
        int depth = 0;
    };

    bool acceptedDevice(DevId dev) const {
        for (const DevId& d : devices_)
            if (d == dev) return true;
        return false;
    }

    bool scan(const Pending& dir, std::string& found) {
        // The first folder, the recorded parent, is always searched; the clock is looked at
        // before each one after it.
        if (foldersOpened_ > 0 && MonotonicNow() > deadline_) {
            exhausted_ = true;
            return false;
        }
        // Another file system mounted here (a network share, an automount) is never entered:
        // opening it could hang on a dead server or mount it.
        if (mountPoints_.count(dir.path)) return false;
        ++foldersOpened_;
        int fd = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !acceptedDevice({::major(st.st_dev), ::minor(st.st_dev)}) ||
            !visited_.insert(st.st_ino).second) {
            ::close(fd);
            return false;
        }
        DIR* d = ::fdopendir(fd);
        if (!d) {
            ::close(fd);
            return false;
        }
        bool hit = false;
        while (dirent* e = ::readdir(d)) {
            const char* name = e->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            ++examined_;
            if (examined_ > kAliasSearchMaxEntries ||
                (foldersOpened_ > 1 && (examined_ & 15) == 0 && MonotonicNow() > deadline_)) {
                exhausted_ = true;
                break;
            }
            if (e->d_ino == rec_.ino) {
                NodeStat cand;
                if (StatNode(::dirfd(d), name, cand) && cand.ino == rec_.ino &&
                    acceptedDevice(cand.dev) && SameObjectData(rec_, cand)) {
                    found = JoinPath(dir.path, name);
                    hit = true;
                    break;
                }
            }
            bool isDir = e->d_type == DT_DIR;
            if (e->d_type == DT_UNKNOWN) {
                struct stat est {};
                isDir = ::fstatat(::dirfd(d), name, &est, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISDIR(est.st_mode);
            }
            if (!isDir) continue;
            if (rec_.parentIno != 0 && e->d_ino == rec_.parentIno)
                priority_.push_back({JoinPath(dir.path, name), 1}); // the parent, renamed or moved
            else if (dir.depth > 0 && name[0] != '.')
                queue_.push_back({JoinPath(dir.path, name), dir.depth - 1});
        }
        ::closedir(d);
        return hit;
    }

    const AliasRecord& rec_;
    std::vector<DevId> devices_;
    std::unordered_set<std::string> mountPoints_;
    Clock::time_point deadline_;
    int examined_ = 0;
    int foldersOpened_ = 0;
    bool exhausted_ = false;
    std::deque<Pending> queue_;
    std::deque<Pending> priority_;
    std::unordered_set<uint64_t> visited_;
};

// ---- Resolution -------------------------------------------------------------------------------

OSErr ResolveRecord(const AliasRecord& rec, uint32_t mountFlags, std::string& foundPath,
                    NodeStat& foundStat, std::string& mountPath) {
    const Clock::time_point deadline =
        MonotonicNow() + std::chrono::milliseconds(kAliasSearchMaxMillis);
    if (!LocateVolume(rec, mountPath)) return nsvErr;

    std::vector<DevId> devices{rec.dev};
    NodeStat mountStat;
    if (StatNode(AT_FDCWD, mountPath.c_str(), mountStat, 0) && !(mountStat.dev == rec.dev))
        devices.push_back(mountStat.dev);
    auto onVolume = [&](const NodeStat& st) {
        for (const DevId& d : devices)
            if (d == st.dev) return true;
        return false;
    };

    const std::string path = Rebase(rec.path, rec.mountPath, mountPath);
    NodeStat st;
    bool pathCandidate = false;
    if (StatNode(AT_FDCWD, path.c_str(), st) && onVolume(st)) {
        if (rec.kind == AliasKind::volumeRoot || (st.ino == rec.ino && SameObjectData(rec, st))) {
            foundPath = path;
            foundStat = st;
            return noErr;
        }
        pathCandidate = SameKind(rec, st);
        if (pathCandidate && !(mountFlags & kResolveAliasTryFileIDFirst)) {
            foundPath = path;
            foundStat = st;
            return noErr;
        }
    }
    if (rec.kind != AliasKind::volumeRoot) {
        // Every mount point but the volume's own root.
        std::unordered_set<std::string> mountPoints;
        for (const MountEntry& m : ReadMountTable())
            if (m.mountPoint != mountPath) mountPoints.insert(m.mountPoint);
        NeighbourhoodSearch search(rec, devices, std::move(mountPoints), deadline);
        std::string found;
        if (search.run(DirName(path), mountPath, found) && StatNode(AT_FDCWD, found.c_str(), st)) {
            foundPath = found;
            foundStat = st;
            return noErr;
        }
    }
    if (pathCandidate && StatNode(AT_FDCWD, path.c_str(), st)) {
        foundPath = path;
        foundStat = st;
        return noErr;
    }
    return fnfErr;
}

// ---- Searches that found nothing ----------------------------------------------------------

// A search that found nothing is not made again for a while: a menu resolves its items every
// time it opens, and a dead item would cost its whole search each time. The answer is kept
// for 30 seconds and dropped at once when the recorded parent folder changes (the usual way
// for the object to come back near it); an object back at its recorded path is found before
// this is asked.
struct NotFound {
    Clock::time_point when;
    struct stat parent; // st_ino 0: the parent was gone
};

struct NotFoundMemo {
    std::mutex mutex;
    std::unordered_map<std::string, NotFound> byRecord; // by the record's bytes
};

NotFoundMemo& TheNotFoundMemo() {
    static NotFoundMemo memo;
    return memo;
}

constexpr auto kNotFoundLifetime = std::chrono::seconds(30);
constexpr size_t kNotFoundLimit = 1024;

struct stat ParentState(const AliasRecord& rec) {
    struct stat st {};
    if (::stat(DirName(rec.path).c_str(), &st) != 0) st = {};
    return st;
}

bool SameFolderState(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

std::string RecordKey(const AliasHandle& alias) {
    return std::string(alias.begin(), alias.end());
}

bool RecentlyNotFound(const AliasHandle& alias, const AliasRecord& rec) {
    NotFoundMemo& memo = TheNotFoundMemo();
    std::lock_guard lock(memo.mutex);
    auto it = memo.byRecord.find(RecordKey(alias));
    if (it == memo.byRecord.end()) return false;
    if (MonotonicNow() - it->second.when < kNotFoundLifetime &&
        SameFolderState(it->second.parent, ParentState(rec)))
        return true;
    memo.byRecord.erase(it);
    return false;
}

void RememberNotFound(const AliasHandle& alias, const AliasRecord& rec) {
    NotFoundMemo& memo = TheNotFoundMemo();
    std::lock_guard lock(memo.mutex);
    if (memo.byRecord.size() >= kNotFoundLimit) memo.byRecord.clear();
    memo.byRecord[RecordKey(alias)] = {MonotonicNow(), ParentState(rec)};
}

} // namespace

void ForgetFruitlessSearches() {
    NotFoundMemo& memo = TheNotFoundMemo();
    std::lock_guard lock(memo.mutex);
    memo.byRecord.clear();
}

// ---- Path forms ---------------------------------------------------------------------------

OSErr NewAliasFromPath(const std::string& path, AliasHandle& alias) {
    return MakeAlias(path, nullptr, alias);
}

OSErr ResolveAliasToPath(AliasHandle& alias, std::string& path, bool& wasChanged,
                         uint32_t mountFlags) {
    wasChanged = false;
    AliasRecord rec;
    if (!ParseAliasRecord(alias, rec)) return paramErr;

    // The common case costs one statx: the recorded path still names the recorded object.
    NodeStat st;
    if (StatNode(AT_FDCWD, rec.path.c_str(), st) && st.dev == rec.dev && st.ino == rec.ino &&
        SameObjectData(rec, st)) {
        path = rec.path;
        return noErr;
    }

    if (RecentlyNotFound(alias, rec)) return fnfErr;
    std::string found, mountPath;
    if (OSErr err = ResolveRecord(rec, mountFlags, found, st, mountPath)) {
        if (err == fnfErr) RememberNotFound(alias, rec);
        return err;
    }
    // Mounted somewhere else now, maybe a moment ago: the volume list must know that place.
    if (mountPath != rec.mountPath) RecheckVolumes();

    AliasRecord updated;
    if (BuildRecord(found, st, {mountPath, rec.volumeId}, rec.volumeName, updated) == noErr) {
        if (rec.kind == AliasKind::volumeRoot) updated.targetName = rec.targetName;
        std::vector<uint8_t> bytes = SerializeAliasRecord(updated);
        if (!bytes.empty() && bytes != alias) {
            alias = std::move(bytes);
            wasChanged = true;
        }
    }
    path = found;
    return noErr;
}

OSErr ResolveAliasFilePath(std::string& path, bool resolveAliasChains, bool& targetIsFolder,
                           bool& wasAliased) {
    wasAliased = false;
    targetIsFolder = false;
    std::string current;
    if (OSErr err = CanonicalPath(path, current)) return err;
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) return LookupErr(errno);
    if (!S_ISLNK(st.st_mode)) {
        targetIsFolder = S_ISDIR(st.st_mode);
        return noErr;
    }
    for (int hops = 1;; ++hops) {
        std::string target(PATH_MAX, '\0');
        ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || std::size_t(n) >= target.size()) return n < 0 ? LookupErr(errno) : fnfErr;
        target.resize(std::size_t(n));
        if (target.front() != '/') target = JoinPath(DirName(current), target);
        std::string next;
        if (OSErr err = CanonicalPath(target, next)) return err == paramErr ? fnfErr : err;
        if (::lstat(next.c_str(), &st) != 0) return LookupErr(errno); // dangling
        current = std::move(next);
        if (S_ISLNK(st.st_mode) && resolveAliasChains) {
            if (hops >= kAliasMaxChain) return fnfErr; // a loop, or a chain too long to follow
            continue;
        }
        break;
    }
    targetIsFolder = S_ISDIR(st.st_mode);
    wasAliased = true;
    path = current;
    return noErr;
}

// ---- FSSpec forms -------------------------------------------------------------------------

OSErr NewAlias(const FSSpec* fromFile, const FSSpec& target, AliasHandle& alias) {
    if (fromFile) return paramErr;
    std::string path;
    if (OSErr err = PathFromFSSpec(target, path)) return err;
    VolumeInfo info;
    std::string volumeName;
    if (GetVolumeInfo(target.vRefNum, info) == noErr) volumeName = info.name.str();
    return MakeAlias(path, &volumeName, alias);
}

namespace {

// The FSSpec of an object the resolver has just found there: as FSSpecFromPath, but
// without looking at the object again (only its folder is looked at, for the folder's ID).
OSErr SpecOfFoundObject(const std::string& rawPath, FSSpec& spec) {
    const std::string path = NormalizePath(rawPath);
    if (path.empty()) return paramErr;
    VolumeInfo vol;
    if (OSErr err = VolumeForPath(path, vol); err != noErr) return err;
    if (vol.mountPath == path) {
        spec.vRefNum = vol.vRefNum;
        spec.parID = fsRtParID;
        spec.name = vol.name;
        return noErr;
    }
    const size_t slash = path.rfind('/');
    const std::string leaf = path.substr(slash + 1);
    if (leaf.size() > 255) return bdNamErr;
    int16_t v = 0;
    int32_t dirID = 0;
    if (OSErr err = DirIDFromPath(slash == 0 ? "/" : path.substr(0, slash), v, dirID)) return err;
    spec.vRefNum = v;
    spec.parID = dirID;
    spec.name.assign(leaf);
    return noErr;
}

} // namespace

OSErr ResolveAliasWithMountFlags(const FSSpec* /*fromFile*/, AliasHandle& alias, FSSpec& target,
                                 bool& wasChanged, uint32_t mountFlags) {
    std::string path;
    if (OSErr err = ResolveAliasToPath(alias, path, wasChanged, mountFlags)) return err;
    FSSpec spec;
    if (OSErr err = SpecOfFoundObject(path, spec)) return err;
    target = spec;
    return noErr;
}

OSErr GetAliasInfo(const AliasHandle& alias, AliasInfoType index, Str63& info) {
    AliasRecord rec;
    if (!ParseAliasRecord(alias, rec)) return paramErr;
    switch (index) {
    case asiZoneName:
    case asiServerName:
        info.assign("");
        return noErr;
    case asiVolumeName:
        info.assign(rec.volumeName);
        return noErr;
    case asiAliasName:
        info.assign(rec.targetName);
        return noErr;
    case asiParentName:
        info.assign(rec.parentName); // empty for a volume root
        return noErr;
    default:
        break;
    }
    if (index < asiZoneName || rec.kind == AliasKind::volumeRoot) return paramErr;
    // Folders further up: index 2 is the parent's parent, and so on up to the volume root.
    std::string folder = DirName(rec.path);
    for (int i = 1; i < index; ++i) {
        if (folder == rec.mountPath) return paramErr;
        folder = DirName(folder);
    }
    info.assign(folder == rec.mountPath ? rec.volumeName : PathLeaf(folder));
    return noErr;
}

OSErr ResolveAliasFileWithMountFlagsNoUI(FSSpec& spec, bool resolveAliasChains,
                                         bool& targetIsFolder, bool& wasAliased,
                                         uint32_t /*mountFlags*/) {
    targetIsFolder = false;
    wasAliased = false;
    std::string path;
    if (OSErr err = PathFromFSSpec(spec, path)) return err;
    bool isFolder = false, aliased = false;
    if (OSErr err = ResolveAliasFilePath(path, resolveAliasChains, isFolder, aliased)) return err;
    if (aliased) {
        FSSpec resolved;
        if (OSErr err = FSSpecFromPath(path, resolved)) return err;
        spec = resolved;
    }
    targetIsFolder = isFolder;
    wasAliased = aliased;
    return noErr;
}

} // namespace toolbox
