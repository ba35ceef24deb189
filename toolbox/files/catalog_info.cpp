// Catalogue information and folder listings.
//
// A folder is listed in the order Linux file managers show names: locale-aware collation that
// ignores case, with the bytes of the names breaking ties so the order is total. Sidecars
// ("._NAME") are never listed. Entries by index come from one read of the folder, made when
// index 1 is asked for.

#include "toolbox/files/appledouble.h"
#include "toolbox/files/display_order.h"
#include "toolbox/files/files.h"
#include "toolbox/files/logging.h"

#include <QCollator>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace toolbox {

bool FitsAnFSSpec(std::string_view name) {
    return name.size() <= 255;
}

std::unordered_set<std::string> ParseHiddenNames(std::string_view text) {
    std::unordered_set<std::string> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) names.insert(std::move(line));
        start = end + 1;
    }
    return names;
}

std::unordered_set<std::string> ReadHiddenNames(const std::string& folderPath) {
    std::vector<uint8_t> bytes;
    // Only a regular file of sensible size is read (never a FIFO); anything else hides nothing.
    if (ReadRegularFile(JoinPath(folderPath, ".hidden"), kMaxHiddenFileSize, bytes) != noErr)
        return {};
    return ParseHiddenNames(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

namespace {

struct Listing {
    std::string folderPath;
    int16_t vRefNum = 0;
    std::vector<FolderEntry> entries;          // in display order
    std::unordered_set<std::string> sidecared; // names whose "._NAME" sidecar was seen
    std::unordered_set<std::string> hidden;    // the folder's .hidden list
};

// Sorts in place: case-insensitive, locale-aware collation, bytes breaking ties.
//
// earlier, when given, is an earlier listing of the same folder in this order. The names it
// shares with entries keep their order from it without being collated again: only the new
// names are, and each finds its place among the others by a binary search. Collating is most of
// the cost of reading a long folder, so one read again after a few changes costs little more
// than reading its names. The result is the same as without it.
void SortForDisplay(std::vector<FolderEntry>& entries, const std::vector<FolderEntry>* earlier) {
    const QCollator collator = DisplayCollator();
    auto keyOf = [&](const std::string& name) {
        return collator.sortKey(QString::fromUtf8(name.data(), qsizetype(name.size())));
    };

    // The entries known from the earlier listing, by their place there; the rest are new.
    std::vector<std::pair<std::size_t, std::size_t>> known; // earlier place, index in entries
    std::vector<std::size_t> fresh;
    if (earlier && !earlier->empty()) {
        std::unordered_map<std::string_view, std::size_t> place;
        place.reserve(earlier->size());
        for (std::size_t i = 0; i < earlier->size(); ++i)
            place.emplace((*earlier)[i].name, i);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (auto it = place.find(entries[i].name); it != place.end())
                known.emplace_back(it->second, i);
            else
                fresh.push_back(i);
        }
        std::sort(known.begin(), known.end());
    } else {
        fresh.resize(entries.size());
        std::iota(fresh.begin(), fresh.end(), std::size_t(0));
    }

    std::vector<QCollatorSortKey> freshKeys;
    freshKeys.reserve(fresh.size());
    for (std::size_t i : fresh)
        freshKeys.push_back(keyOf(entries[i].name));
    std::vector<std::size_t> freshOrder(fresh.size());
    std::iota(freshOrder.begin(), freshOrder.end(), std::size_t(0));
    std::sort(freshOrder.begin(), freshOrder.end(), [&](std::size_t a, std::size_t b) {
        int c = freshKeys[a].compare(freshKeys[b]);
        if (c != 0) return c < 0;
        return entries[fresh[a]].name < entries[fresh[b]].name;
    });

    // Merged: the known entries' keys are made only where the searches look.
    std::vector<std::optional<QCollatorSortKey>> knownKeys(known.size());
    std::vector<FolderEntry> sorted;
    sorted.reserve(entries.size());
    std::size_t k = 0;
    for (std::size_t f : freshOrder) {
        const FolderEntry& entry = entries[fresh[f]];
        auto comesBefore = [&](std::size_t j) { // known entry j before the new entry
            if (!knownKeys[j]) knownKeys[j] = keyOf(entries[known[j].second].name);
            int c = knownKeys[j]->compare(freshKeys[f]);
            if (c != 0) return c < 0;
            return entries[known[j].second].name < entry.name;
        };
        std::size_t lo = k, hi = known.size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (comesBefore(mid))
                lo = mid + 1;
            else
                hi = mid;
        }
        for (; k < lo; ++k)
            sorted.push_back(std::move(entries[known[k].second]));
        sorted.push_back(std::move(entries[fresh[f]]));
    }
    for (; k < known.size(); ++k)
        sorted.push_back(std::move(entries[known[k].second]));
    entries = std::move(sorted);
}

// One read of a folder. The type comes from the directory entry where the file system gives
// it; only entries of unknown type are looked at with lstat.
OSErr ReadListing(const std::string& folderPath, Listing& listing,
                  const std::vector<FolderEntry>* earlier = nullptr) {
    DIR* dir = ::opendir(folderPath.c_str());
    if (!dir) {
        if (errno == ENOENT || errno == ENOTDIR) return dirNFErr;
        return OSErrFromErrno(errno);
    }
    listing.folderPath = folderPath;
    listing.hidden = ReadHiddenNames(folderPath);
    int dfd = ::dirfd(dir);
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        if (IsSidecarName(name)) {
            if (name.size() > 2) listing.sidecared.emplace(name.substr(2));
            continue;
        }
        if (!FitsAnFSSpec(name)) {
            qCWarning(lcFiles) << "left out of the listing of" << folderPath.c_str()
                               << "a name longer than 255 bytes:" << QByteArray(name.data(), 64)
                               << "...";
            continue;
        }
        FolderEntry entry;
        entry.name = std::string(name);
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
        entry.isFolder = type == DT_DIR;
        entry.isSymlink = type == DT_LNK;
        entry.isInvisible = name[0] == '.' || listing.hidden.count(entry.name) != 0;
        listing.entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    SortForDisplay(listing.entries, earlier);
    VolumeInfo vol;
    if (OSErr err = VolumeForPath(folderPath, vol); err != noErr) return err;
    listing.vRefNum = vol.vRefNum;
    return noErr;
}

// The number of entries a folder shows (sidecars not counted); 0 when it cannot be read.
uint32_t CountEntries(const std::string& folderPath) {
    DIR* dir = ::opendir(folderPath.c_str());
    if (!dir) return 0;
    uint32_t n = 0;
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name == "." || name == ".." || IsSidecarName(name) || !FitsAnFSSpec(name)) continue;
        ++n;
    }
    ::closedir(dir);
    return n;
}

// Fills info for the object named name in folder; mayHaveSidecar false skips the sidecar read
// when a listing has already shown there is none.
OSErr InfoForEntry(const std::string& folder, const std::string& name, int16_t vRefNum,
                   int32_t parID, const std::unordered_set<std::string>& hidden,
                   bool mayHaveSidecar, CatalogInfo& info) {
    std::string path = JoinPath(folder, name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return OSErrFromErrno(errno);
    CatalogInfo out;
    out.name.assign(name);
    out.vRefNum = vRefNum;
    out.parentDirID = parID;
    out.isSymlink = S_ISLNK(st.st_mode);
    out.isFolder = S_ISDIR(st.st_mode);
    out.isLocked = !out.isSymlink && (st.st_mode & 0222) == 0;
    out.dataLength = S_ISREG(st.st_mode) ? uint64_t(st.st_size) : 0;
    out.modificationTime = int64_t(st.st_mtime);
    if (out.isFolder) {
        int16_t v = 0;
        int32_t id = 0;
        if (DirIDFromPath(path, v, id) == noErr) out.nodeID = id;
        out.valence = CountEntries(path);
    }
    if (mayHaveSidecar) {
        if (std::optional<AppleDouble> ad = ReadSidecar(path)) {
            out.fileType = ad->fileType();
            out.fileCreator = ad->fileCreator();
            out.finderFlags = ad->finderFlags();
        }
    }
    if (name[0] == '.' || hidden.count(name)) out.finderFlags |= kIsInvisible;
    info = std::move(out);
    return noErr;
}

OSErr VolumeRootInfo(int16_t vRefNum, CatalogInfo& info) {
    VolumeInfo vol;
    if (OSErr err = GetVolumeInfo(vRefNum, vol); err != noErr) return err;
    struct stat st {};
    if (::stat(vol.mountPath.c_str(), &st) != 0) return OSErrFromErrno(errno);
    CatalogInfo out;
    out.name = vol.name;
    out.vRefNum = vol.vRefNum;
    out.parentDirID = fsRtParID;
    out.nodeID = fsRtDirID;
    out.isFolder = true;
    out.isLocked = (st.st_mode & 0222) == 0;
    out.valence = CountEntries(vol.mountPath);
    out.modificationTime = int64_t(st.st_mtime);
    info = std::move(out);
    return noErr;
}

// The last read of each folder, for the indexes after the first. A few folders are kept so
// that walks over nested folders do not evict each other.
struct ListingCache {
    std::mutex mutex;
    std::map<std::pair<int16_t, int32_t>, std::shared_ptr<const Listing>> byFolder;
    std::deque<std::pair<int16_t, int32_t>> order; // oldest first
};

ListingCache& Cache() {
    static ListingCache c;
    return c;
}

constexpr size_t kCachedListings = 32;

void Remember(std::pair<int16_t, int32_t> key, std::shared_ptr<const Listing> listing) {
    ListingCache& c = Cache();
    std::lock_guard lock(c.mutex);
    if (!c.byFolder.count(key)) {
        c.order.push_back(key);
        if (c.order.size() > kCachedListings) {
            c.byFolder.erase(c.order.front());
            c.order.pop_front();
        }
    }
    c.byFolder[key] = std::move(listing);
}

std::shared_ptr<const Listing> Recall(std::pair<int16_t, int32_t> key) {
    ListingCache& c = Cache();
    std::lock_guard lock(c.mutex);
    auto it = c.byFolder.find(key);
    return it == c.byFolder.end() ? nullptr : it->second;
}

int16_t CanonicalVRefNum(int16_t vRefNum) {
    if (vRefNum == 0 || vRefNum == kOnSystemDisk || vRefNum == kUserDomain)
        return kStartupDiskVRefNum;
    return vRefNum;
}

} // namespace

OSErr FSGetCatalogInfo(const FSSpec& spec, CatalogInfo& info) {
    if (spec.parID == fsRtParID) return VolumeRootInfo(spec.vRefNum, info);
    std::string folder;
    if (OSErr err = PathFromDirID(spec.vRefNum, spec.parID, folder); err != noErr) return err;
    if (spec.name.empty()) {
        FSSpec self;
        if (OSErr err = FSSpecFromPath(folder, self); err != noErr) return err;
        if (self.parID == fsRtParID) return VolumeRootInfo(self.vRefNum, info);
        return FSGetCatalogInfo(self, info);
    }
    std::string name = spec.name.str();
    if (name.find('/') != std::string::npos || name == "." || name == "..") return bdNamErr;
    VolumeInfo vol;
    int16_t v = VolumeForPath(folder, vol) == noErr ? vol.vRefNum : spec.vRefNum;
    return InfoForEntry(folder, name, v, spec.parID, ReadHiddenNames(folder), true, info);
}

OSErr FSGetCatalogInfoByIndex(int16_t vRefNum, int32_t dirID, uint32_t index, CatalogInfo& info) {
    if (index < 1) return paramErr;
    std::string folder;
    if (OSErr err = PathFromDirID(vRefNum, dirID, folder); err != noErr) return err;
    auto key = std::make_pair(CanonicalVRefNum(vRefNum), dirID);
    std::shared_ptr<const Listing> listing = index == 1 ? nullptr : Recall(key);
    if (!listing || listing->folderPath != folder) {
        auto fresh = std::make_shared<Listing>();
        if (OSErr err = ReadListing(folder, *fresh); err != noErr) return err;
        listing = fresh;
        Remember(key, listing);
    }
    if (index > listing->entries.size()) return fnfErr;
    const FolderEntry& entry = listing->entries[index - 1];
    return InfoForEntry(folder, entry.name, listing->vRefNum, dirID, listing->hidden,
                        listing->sidecared.count(entry.name) != 0, info);
}

OSErr ListFolder(int16_t vRefNum, int32_t dirID, std::vector<FolderEntry>& entries,
                 const std::vector<FolderEntry>* earlier) {
    std::string folder;
    if (OSErr err = PathFromDirID(vRefNum, dirID, folder); err != noErr) return err;
    Listing listing;
    if (OSErr err = ReadListing(folder, listing, earlier); err != noErr) return err;
    for (FolderEntry& e : listing.entries)
        e.hasSidecar = listing.sidecared.count(e.name) != 0;
    entries = std::move(listing.entries);
    return noErr;
}

} // namespace toolbox
