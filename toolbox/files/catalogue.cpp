// The per-process catalogue: directory IDs for folders, and conversion between paths and
// file specifications.
//
// 1 names the parent of a volume root, 2 the root of each volume; other folders get an ID on
// first sight, keyed by device and inode, with the last path they were seen at. An ID keeps
// naming its folder after a rename once the folder is seen again at its new path (a listing of
// its parent does that); an ID whose folder is gone gives dirNFErr.

#include "toolbox/files/files.h"
#include "toolbox/files/lookup_scope.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace toolbox {

OSErr OSErrFromErrno(int err) {
    switch (err) {
    case 0:
        return noErr;
    case ENOENT:
        return fnfErr;
    case ENOTDIR:
        return dirNFErr;
    case EEXIST:
        return dupFNErr;
    case EACCES:
    case EPERM:
        return permErr;
    case EROFS:
        return wPrErr;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return dskFulErr;
    case ENOTEMPTY:
        return fBsyErr;
    case ENAMETOOLONG:
        return bdNamErr;
    case ENOMEM:
        return memFullErr;
    default:
        return ioErr;
    }
}

namespace {
std::string_view WithoutTrailingSlashes(std::string_view p) {
    while (p.size() > 1 && p.back() == '/')
        p.remove_suffix(1);
    return p;
}
} // namespace

std::string PathLeaf(std::string_view path) {
    std::string_view p = WithoutTrailingSlashes(path);
    auto slash = p.rfind('/');
    return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

std::string PathParent(std::string_view path) {
    std::string_view p = WithoutTrailingSlashes(path);
    auto slash = p.rfind('/');
    if (slash == std::string_view::npos) return ".";
    return slash == 0 ? "/" : std::string(p.substr(0, slash));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string p(folder);
    if (p.empty() || p.back() != '/') p.push_back('/');
    p.append(name);
    return p;
}

namespace {
// Whether an absolute path is already in normal form: no empty, "." or ".." component and no
// trailing slash. Most paths are, and need no taking apart.
bool IsNormalPath(std::string_view path) {
    if (path == "/") return true;
    if (path.back() == '/') return false;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        std::string_view rest = path.substr(i + 1);
        if (rest.empty() || rest[0] == '/') return false;
        if (rest[0] == '.' && (rest.size() == 1 || rest[1] == '/')) return false;
        if (rest.substr(0, 2) == ".." && (rest.size() == 2 || rest[2] == '/')) return false;
    }
    return true;
}
} // namespace

std::string NormalizePath(std::string_view path) {
    if (path.empty() || path[0] != '/') return {};
    if (IsNormalPath(path)) return std::string(path);
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && path[i] == '/')
            ++i;
        size_t j = i;
        while (j < path.size() && path[j] != '/')
            ++j;
        std::string_view part = path.substr(i, j - i);
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else {
            parts.push_back(part);
        }
        i = j;
    }
    if (parts.empty()) return "/";
    std::string out;
    for (std::string_view p : parts) {
        out.push_back('/');
        out.append(p);
    }
    return out;
}

namespace {

struct Folder {
    dev_t dev = 0;
    ino_t ino = 0;
    std::string path;
    int16_t vRefNum = 0;
};

struct Catalogue {
    std::mutex mutex;
    std::unordered_map<int32_t, Folder> byID;
    std::map<std::pair<dev_t, ino_t>, int32_t> byNode;
    int32_t next = 16; // below are reserved, as on the platform's own volumes
};

Catalogue& TheCatalogue() {
    static Catalogue c;
    return c;
}

int16_t CanonicalVRefNum(int16_t vRefNum) {
    if (vRefNum == 0 || vRefNum == kOnSystemDisk || vRefNum == kUserDomain)
        return kStartupDiskVRefNum;
    return vRefNum;
}

bool ValidLeafName(std::string_view name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

void VolumeRootSpec(const VolumeInfo& v, FSSpec& spec) {
    spec.vRefNum = v.vRefNum;
    spec.parID = fsRtParID;
    spec.name = v.name;
}

// Fills spec for the object at a normalised path that is not a volume root, and reports
// whether it exists.
OSErr SpecInFolder(const std::string& path, FSSpec& spec) {
    size_t slash = path.rfind('/');
    std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    std::string leaf = path.substr(slash + 1);
    if (leaf.size() > 255) return bdNamErr;
    int16_t v = 0;
    int32_t dirID = 0;
    if (OSErr err = DirIDFromPath(parent, v, dirID); err != noErr) return err;
    spec.vRefNum = v;
    spec.parID = dirID;
    spec.name.assign(leaf);
    struct stat st {};
    if (LookAt(path, st)) return noErr;
    return OSErrFromErrno(errno);
}

} // namespace

OSErr DirIDFromPath(const std::string& rawPath, int16_t& vRefNum, int32_t& dirID) {
    std::string path = NormalizePath(rawPath);
    if (path.empty()) return paramErr;
    struct stat st {};
    if (!lookups::RememberedFolder(path, st.st_dev, st.st_ino)) {
        if (stat(path.c_str(), &st) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) return dirNFErr;
            return OSErrFromErrno(errno);
        }
        if (!S_ISDIR(st.st_mode)) return dirNFErr;
        lookups::RememberFolder(path, st.st_dev, st.st_ino);
    }
    VolumeInfo vol;
    if (OSErr err = VolumeForPath(path, vol); err != noErr) return err;
    vRefNum = vol.vRefNum;
    if (vol.mountPath == path) {
        dirID = fsRtDirID;
        return noErr;
    }
    Catalogue& c = TheCatalogue();
    std::lock_guard lock(c.mutex);
    auto key = std::make_pair(st.st_dev, st.st_ino);
    auto it = c.byNode.find(key);
    if (it != c.byNode.end()) {
        Folder& f = c.byID[it->second];
        f.path = path; // last known path: follows renames
        f.vRefNum = vol.vRefNum;
        dirID = it->second;
        return noErr;
    }
    if (c.next == INT32_MAX) return dirFulErr;
    dirID = c.next++;
    c.byID[dirID] = Folder{st.st_dev, st.st_ino, path, vol.vRefNum};
    c.byNode[key] = dirID;
    return noErr;
}

OSErr PathFromDirID(int16_t vRefNum, int32_t dirID, std::string& path) {
    vRefNum = CanonicalVRefNum(vRefNum);
    if (dirID == fsRtDirID) {
        VolumeInfo vol;
        if (OSErr err = GetVolumeInfo(vRefNum, vol); err != noErr) return err;
        path = vol.mountPath;
        return noErr;
    }
    if (dirID <= fsRtParID) return dirNFErr; // the parent of a volume root is no folder
    std::string known;
    dev_t dev;
    ino_t ino;
    {
        Catalogue& c = TheCatalogue();
        std::lock_guard lock(c.mutex);
        auto it = c.byID.find(dirID);
        if (it == c.byID.end()) return dirNFErr;
        known = it->second.path;
        dev = it->second.dev;
        ino = it->second.ino;
    }
    struct stat st {};
    if (!lookups::RememberedFolder(known, st.st_dev, st.st_ino)) {
        if (stat(known.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dirNFErr;
        lookups::RememberFolder(known, st.st_dev, st.st_ino);
    }
    if (st.st_dev != dev || st.st_ino != ino)
        return dirNFErr; // gone, or something else now stands at its last known path
    path = known;
    return noErr;
}

OSErr FSSpecFromPath(const std::string& rawPath, FSSpec& spec) {
    std::string path = NormalizePath(rawPath);
    if (path.empty()) return paramErr;
    VolumeInfo vol;
    if (OSErr err = VolumeForPath(path, vol); err != noErr) return err;
    if (vol.mountPath == path) {
        VolumeRootSpec(vol, spec);
        return noErr;
    }
    return SpecInFolder(path, spec);
}

OSErr PathFromFSSpec(const FSSpec& spec, std::string& path) {
    if (spec.parID == fsRtParID) {
        VolumeInfo vol;
        if (OSErr err = GetVolumeInfo(spec.vRefNum, vol); err != noErr) return err;
        path = vol.mountPath;
        return noErr;
    }
    if (!spec.name.empty() && !ValidLeafName(spec.name.view())) return bdNamErr;
    std::string folder;
    if (OSErr err = PathFromDirID(spec.vRefNum, spec.parID, folder); err != noErr) return err;
    path = spec.name.empty() ? folder : JoinPath(folder, spec.name.view());
    return noErr;
}

OSErr FSMakeFSSpec(int16_t vRefNum, int32_t dirID, std::string_view name, FSSpec& spec) {
    vRefNum = CanonicalVRefNum(vRefNum);
    if (dirID == fsRtParID) {
        // The parent of the volume roots: the name is a volume's name (or empty for vRefNum's).
        VolumeInfo vol;
        if (name.empty() || name.size() > 255) {
            if (!name.empty()) return bdNamErr;
            if (OSErr err = GetVolumeInfo(vRefNum, vol); err != noErr) return err;
            VolumeRootSpec(vol, spec);
            return noErr;
        }
        if (GetVolumeInfo(vRefNum, vol) == noErr && vol.name == name) {
            VolumeRootSpec(vol, spec);
            return noErr;
        }
        for (int i = 1; GetIndVolume(i, vol) == noErr; ++i) {
            if (vol.name == name) {
                VolumeRootSpec(vol, spec);
                return noErr;
            }
        }
        return nsvErr;
    }
    if (!name.empty() && !ValidLeafName(name)) return bdNamErr;
    std::string folder;
    if (OSErr err = PathFromDirID(vRefNum, dirID, folder); err != noErr) return err;
    if (name.empty()) return FSSpecFromPath(folder, spec);
    std::string path = JoinPath(folder, name);
    // A mount point inside the folder is the root of its own volume.
    VolumeInfo vol;
    if (VolumeForPath(path, vol) == noErr && vol.mountPath == path) {
        VolumeRootSpec(vol, spec);
        return noErr;
    }
    spec.vRefNum = vRefNum;
    if (dirID != fsRtDirID) {
        VolumeInfo parentVol;
        if (VolumeForPath(folder, parentVol) == noErr) spec.vRefNum = parentVol.vRefNum;
    }
    spec.parID = dirID;
    spec.name = name;
    struct stat st {};
    if (LookAt(path, st)) return noErr;
    return OSErrFromErrno(errno);
}

} // namespace toolbox
