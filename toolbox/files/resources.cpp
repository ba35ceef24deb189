/*
 * Reads, edits and writes resource forks, and keeps a process-wide list of open resource files on
 * top of them. Parse turns fork bytes into a flat list in which resources of one type stay
 * adjacent; edits keep that adjacency, and Serialize depends on it to form type groups. Opening a
 * file parses the fork held in its sidecar, edits then touch only memory, and UpdateResFile or
 * CloseResFile carries them back to disk. Callers share one current file and one error code, so
 * ResError must be asked before another call overwrites it.
 */
#include "toolbox/files/resources.h"

#include "toolbox/files/appledouble.h"
#include "toolbox/files/byte_reader.h"
#include "toolbox/files/lookup_scope.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace toolbox {
namespace {

// Serialize pads the header to 128 bytes and puts the application area after it, so that area must
// fill the other 128 for the data to start here.
constexpr uint32_t kDataAreaOffset = 256;
constexpr uint32_t kMapHeaderSize = 28; // header copy, next-map handle, refnum, attrs, offsets
constexpr uint32_t kTypeEntrySize = 8;
// Id 2, name offset 2, attributes 1, data offset 3 and handle 4 bytes.
constexpr uint32_t kRefEntrySize = 12;
constexpr uint16_t kNoName = 0xFFFF;
constexpr uint64_t kMaxDataOffset = 0xFFFFFF; // reference entries hold 24-bit data offsets

// Half-open byte ranges; empty ones take no room and never overlap anything.
struct Range {
    uint64_t begin, end;
};
// Sorts its own copy by start, after which comparing neighbours is enough. {0,28} and {28,38} pass
// because the end is exclusive; {0,28} and {27,38} do not.
bool Disjoint(std::vector<Range> ranges) {
    std::erase_if(ranges, [](const Range& r) { return r.begin >= r.end; });
    std::sort(ranges.begin(), ranges.end(),
              [](const Range& a, const Range& b) { return a.begin < b.begin; });
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].begin < ranges[i - 1].end) return false;
    return true;
}

} // namespace

// ---- Parsing --------------------------------------------------------------------------------

OSErr ResourceFork::Parse(std::span<const uint8_t> b, ResourceFork& out) {
    // No bytes at all count as a fork without resources, not as an error; OpenResFileFromBytes
    // turns them away before calling here.
    if (b.empty()) {
        out = ResourceFork();
        return noErr;
    }
    ByteReader fork(b);
    uint32_t dataOff32 = 0, mapOff32 = 0, dataLen32 = 0, mapLen32 = 0;
    if (!fork.u32(dataOff32) || !fork.u32(mapOff32) || !fork.u32(dataLen32) || !fork.u32(mapLen32))
        return mapReadErr;
    // Widened to 64 bits so that the sums of offset and length below cannot wrap.
    const uint64_t dataOff = dataOff32, mapOff = mapOff32;
    const uint64_t dataLen = dataLen32, mapLen = mapLen32;
    std::span<const uint8_t> data, map;
    if (!fork.bytesAt(dataOff, dataLen, data) || !fork.bytesAt(mapOff, mapLen, map))
        return mapReadErr;
    // The map needs its header and the 2-byte type count, and neither area may start inside the
    // 16-byte fork header. An empty data area is exempt, as its offset points at nothing.
    if (mapLen < kMapHeaderSize + 2 || mapOff < 16 || (dataLen > 0 && dataOff < 16))
        return mapReadErr;
    if (!Disjoint({{dataOff, dataOff + dataLen}, {mapOff, mapOff + mapLen}})) return mapReadErr;
    // Offsets in the map count from the map's start and data offsets from the data area's start,
    // hence one reader for each.
    const ByteReader inMap(map), inData(data);

    uint16_t mapAttributes = 0, typeList16 = 0, nameList16 = 0, typeCountMinusOne = 0;
    // The 16-byte header copy, 4-byte next-map handle and 2-byte file number come first, which
    // puts the attributes at 22.
    if (!inMap.u16At(22, mapAttributes) || !inMap.u16At(24, typeList16) ||
        !inMap.u16At(26, nameList16))
        return mapReadErr;
    const uint64_t typeList = typeList16, nameList = nameList16;
    if (typeList < kMapHeaderSize || !inMap.u16At(typeList, typeCountMinusOne)) return mapReadErr;
    if (nameList < kMapHeaderSize || nameList > mapLen) return mapReadErr;
    // The count is stored minus one, so 0xFFFF is a fork without types.
    const uint64_t typeCount = uint16_t(typeCountMinusOne + 1);
    // The list is a 2-byte count followed by the entries: with the list at 28 and one type, it
    // ends at 28 + 2 + 8 = 38.
    const uint64_t typesEnd = typeList + 2 + typeCount * kTypeEntrySize;
    if (typesEnd > mapLen) return mapReadErr;

    // First pass: locate everything and check it, without copying any data.
    struct Ref {
        ResType type;
        int16_t id;
        uint16_t nameOffset;
        uint8_t attributes;
        // Points at the block's 4-byte length, counted from the data area; the resource's own
        // bytes begin 4 further on.
        uint64_t dataOffset;
        uint64_t dataLength;
    };
    std::vector<Ref> refs;
    // Parts of the map that may not share bytes, checked together once all are known; blocks does
    // the same for the data area.
    std::vector<Range> lists{{0, kMapHeaderSize}, {typeList, typesEnd}};
    std::vector<Range> blocks;
    // Grows to the end of the furthest name in use. Names are checked against the other lists as
    // one stretch, so two resources may share a name.
    uint64_t namesEnd = nameList;
    for (uint64_t t = 0; t < typeCount; ++t) {
        const uint64_t e = typeList + 2 + t * kTypeEntrySize;
        ResType type = 0;
        uint16_t countMinusOne = 0, listOffset = 0;
        if (!inMap.u32At(e, type) || !inMap.u16At(e + 4, countMinusOne) ||
            !inMap.u16At(e + 6, listOffset))
            return mapReadErr;
        const uint64_t count = uint64_t(countMinusOne) + 1;
        // The offset counts from the start of the type list, including its count word. With one
        // type and the list at 28, an offset of 10 gives 38, directly after the entries.
        const uint64_t first = typeList + listOffset;
        const uint64_t end = first + count * kRefEntrySize;
        if (end > mapLen) return mapReadErr;
        // Reference lists may not overlap, so together they fit in the map; stopping here
        // keeps a forged count from making us walk billions of entries.
        if ((refs.size() + count) * kRefEntrySize > mapLen) return mapReadErr;
        lists.push_back({first, end});
        for (uint64_t r = 0; r < count; ++r) {
            const uint64_t p = first + r * kRefEntrySize;
            uint16_t id = 0, nameOffset = 0;
            uint8_t attributes = 0;
            uint32_t dataOffset = 0, dataLength = 0;
            if (!inMap.u16At(p, id) || !inMap.u16At(p + 2, nameOffset) ||
                !inMap.u8At(p + 4, attributes) || !inMap.u24At(p + 5, dataOffset))
                return mapReadErr;
            // The length word must lie in the data area, and so must the bytes it announces. The
            // 24-bit offset leaves room for adding 4 without wrapping.
            if (!inData.u32At(dataOffset, dataLength) || !inData.fits(dataOffset + 4, dataLength))
                return mapReadErr;
            const Ref ref{type, int16_t(id), nameOffset, attributes, dataOffset, dataLength};
            // The length word belongs to the block, so even empty resources take 4 bytes, and two
            // references to the same block are refused as overlapping.
            blocks.push_back({ref.dataOffset, ref.dataOffset + 4 + ref.dataLength});
            if (ref.nameOffset != kNoName) {
                const uint64_t q = nameList + ref.nameOffset;
                uint8_t nameLength = 0;
                if (!inMap.u8At(q, nameLength) || !inMap.fits(q + 1, nameLength)) return mapReadErr;
                namesEnd = std::max(namesEnd, q + 1 + nameLength);
            }
            refs.push_back(ref);
        }
    }
    lists.push_back({nameList, namesEnd});
    if (!Disjoint(std::move(lists)) || !Disjoint(std::move(blocks))) return mapReadErr;

    // Second pass: copy, gathering a type listed twice into one group.
    ResourceFork parsed;
    parsed.mapAttributes_ = mapAttributes;
    std::unordered_map<ResType, size_t> group;
    // Numbers the types by first appearance: for A, B, A the map holds A = 0 and B = 1, and the
    // repeated A changes nothing.
    for (const Ref& r : refs)
        group.try_emplace(r.type, group.size());
    // The sort must be stable so that resources of one type keep their file order; Get returns the
    // first match, so order matters when an id occurs twice.
    std::stable_sort(refs.begin(), refs.end(),
                     [&](const Ref& a, const Ref& b) { return group[a.type] < group[b.type]; });
    parsed.resources_.reserve(refs.size());
    for (const Ref& r : refs) {
        Resource res;
        res.type = r.type;
        res.id = r.id;
        res.attributes = r.attributes;
        std::span<const uint8_t> bytes;
        if (!inData.bytesAt(r.dataOffset + 4, r.dataLength, bytes)) return mapReadErr;
        res.data.assign(bytes.begin(), bytes.end());
        if (r.nameOffset != kNoName) {
            const uint64_t q = nameList + r.nameOffset;
            uint8_t nameLength = 0;
            std::span<const uint8_t> name;
            if (!inMap.u8At(q, nameLength) || !inMap.bytesAt(q + 1, nameLength, name))
                return mapReadErr;
            // A name of length zero is kept as an empty string, distinct from having no name, and
            // Serialize writes it back as a lone length byte.
            res.name = std::string(reinterpret_cast<const char*>(name.data()), name.size());
        }
        parsed.resources_.push_back(std::move(res));
    }
    // The application area is kept when neither the data nor the map lies in it.
    std::span<const uint8_t> applicationArea;
    // The area occupies the bytes from 128 up to 256, so both offsets must be at or beyond 256
    // before those bytes can be taken for it.
    if (dataOff >= kDataAreaOffset && mapOff >= kDataAreaOffset &&
        fork.bytesAt(128, parsed.applicationArea_.size(), applicationArea))
        std::copy(applicationArea.begin(), applicationArea.end(), parsed.applicationArea_.begin());
    // A fork this large cannot be written again in the compact layout; treat it as unreadable
    // rather than fail later when it is saved.
    if (!parsed.LayoutFits()) return mapReadErr;
    // The result is handed over only after every check has passed, so a failed parse leaves the
    // caller's fork as it was.
    out = std::move(parsed);
    return noErr;
}

// ---- Layout limits and serialisation --------------------------------------------------------

bool ResourceFork::LayoutFits() const {
    // Walks the list as Serialize will and adds up the sizes, in 64 bits so that the totals
    // themselves do not overflow. Parse, Add and Update refuse whatever fails here.
    uint64_t dataTotal = 0, nameTotal = 0, types = 0, refsBefore = 0;
    const uint64_t refs = resources_.size();
    for (size_t i = 0; i < resources_.size(); ++i) {
        const Resource& r = resources_[i];
        // Tested before the block is added, because only its start has to fit in 24 bits; the last
        // block may run past that limit.
        if (dataTotal > kMaxDataOffset) return false;
        dataTotal += 4 + r.data.size();
        if (r.name) {
            // nameTotal is the offset this name would get, and it must stay below the value that
            // marks a missing name.
            if (r.name->size() > 255 || nameTotal >= kNoName) return false;
            nameTotal += 1 + r.name->size();
        }
        if (i == 0 || resources_[i - 1].type != r.type) {
            ++types;
            // The index of a type's first resource is also the number of references written before
            // its list.
            refsBefore = i;
        } else if (i - refsBefore >= 0x10000) {
            return false; // more than a type's count field can hold
        }
    }
    const uint64_t typeListSize = 2 + types * kTypeEntrySize;
    // The last reference list must be addressable from the type list, and the name list from
    // the map.
    if (typeListSize + refsBefore * kRefEntrySize > 0xFFFF) return false;
    // This sum is the name list's offset. With a single type it is 28 + 10 + 12 per resource, so
    // 5458 resources (65534) still fit and one more does not.
    if (kMapHeaderSize + typeListSize + refs * kRefEntrySize > 0xFFFF) return false;
    if (types > 0xFFFF) return false;
    const uint64_t mapLen = kMapHeaderSize + typeListSize + refs * kRefEntrySize + nameTotal;
    return kDataAreaOffset + dataTotal + mapLen <= 0xFFFFFFFFu;
}

// Writes header, padding, application area, data blocks and map, in that order. The narrowing
// casts do not check anything; they rely on the limits LayoutFits enforces when the list is built
// or grown.
std::vector<uint8_t> ResourceFork::Serialize() const {
    // Type groups: [begin, end) ranges of resources_.
    std::vector<std::pair<size_t, size_t>> groups;
    // A change of type opens a group and each resource extends the last one: A, A, B gives [0, 2)
    // and [2, 3). A type split into two runs would be written as two entries.
    for (size_t i = 0; i < resources_.size(); ++i) {
        if (i == 0 || resources_[i - 1].type != resources_[i].type) groups.push_back({i, i});
        groups.back().second = i + 1;
    }
    uint32_t dataLen = 0, namesLen = 0;
    for (const Resource& r : resources_) {
        dataLen += uint32_t(4 + r.data.size());
        if (r.name) namesLen += uint32_t(1 + r.name->size());
    }
    const uint32_t typeListOffset = kMapHeaderSize;
    const uint32_t typeListSize = uint32_t(2 + groups.size() * kTypeEntrySize);
    // Counted from the map's start: one type with one resource gives 28 + 10 + 12 = 50.
    const uint32_t nameListOffset =
        uint32_t(typeListOffset + typeListSize + resources_.size() * kRefEntrySize);
    const uint32_t mapLen = nameListOffset + namesLen;
    const uint32_t mapOff = kDataAreaOffset + dataLen;

    std::vector<uint8_t> out;
    out.reserve(size_t(mapOff) + mapLen);
    ByteWriter w(out);
    // Written twice, at the front of the fork and as the copy that opens the map.
    auto header = [&] {
        w.u32(kDataAreaOffset);
        w.u32(mapOff);
        w.u32(dataLen);
        w.u32(mapLen);
    };
    header();
    // Only the 16 header bytes are there so far; the rest up to 128 becomes zeros.
    out.resize(128, 0); // system area
    out.insert(out.end(), applicationArea_.begin(), applicationArea_.end());

    // The reference loop below recomputes these block offsets by the same steps, so both loops
    // must visit the resources in the same order.
    for (const Resource& r : resources_) {
        w.u32(uint32_t(r.data.size()));
        out.insert(out.end(), r.data.begin(), r.data.end());
    }

    header();
    w.u32(0); // next map (in memory)
    w.u16(0); // file reference number (in memory)
    w.u16(mapAttributes_);
    w.u16(uint16_t(typeListOffset));
    w.u16(uint16_t(nameListOffset));
    // With no groups the subtraction wraps and the cast leaves 0xFFFF, which Parse turns back into
    // zero by adding one.
    w.u16(uint16_t(groups.size() - 1)); // 0xFFFF for no types
    for (const auto& [begin, end] : groups) {
        w.u32(resources_[begin].type);
        w.u16(uint16_t(end - begin - 1));
        // Skips the type list and the references of earlier groups. With two types, the first
        // holding 3 resources, the second list is at 18 + 3 * 12 = 54.
        w.u16(uint16_t(typeListSize + begin * kRefEntrySize));
    }
    uint32_t dataOffset = 0, nameOffset = 0;
    for (const Resource& r : resources_) {
        w.u16(uint16_t(r.id));
        if (r.name) {
            w.u16(uint16_t(nameOffset));
            nameOffset += uint32_t(1 + r.name->size());
        } else {
            w.u16(kNoName);
        }
        w.u8(r.attributes);
        w.u24(dataOffset);
        w.u32(0); // handle (in memory)
        dataOffset += uint32_t(4 + r.data.size());
    }
    // Same order as the name offsets handed out above; each name is a length byte and its
    // characters, without a terminator.
    for (const Resource& r : resources_) {
        if (!r.name) continue;
        w.u8(uint8_t(r.name->size()));
        out.insert(out.end(), r.name->begin(), r.name->end());
    }
    return out;
}

// ---- Editing --------------------------------------------------------------------------------

int16_t ResourceFork::Count(ResType type) const {
    // Capped at 32767, the most the return type can hold.
    const auto n = std::count_if(resources_.begin(), resources_.end(),
                                 [&](const Resource& r) { return r.type == type; });
    return int16_t(std::min<ptrdiff_t>(n, INT16_MAX));
}

// Counts the places where the type changes, which equals the number of types only because each
// type's resources are adjacent.
int16_t ResourceFork::CountTypes() const {
    int16_t n = 0;
    for (size_t i = 0; i < resources_.size(); ++i)
        if (i == 0 || resources_[i - 1].type != resources_[i].type) ++n;
    return n;
}

// The pointer leads into the list itself and must not be kept across Add or Remove, which may move
// the elements.
const ResourceFork::Resource* ResourceFork::Get(ResType type, int16_t id) const {
    for (const Resource& r : resources_)
        if (r.type == type && r.id == id) return &r;
    return nullptr;
}

OSErr ResourceFork::Add(ResType type, int16_t id, std::optional<std::string> name,
                        std::vector<uint8_t> data) {
    if (name && name->size() > 255) return paramErr;
    if (Get(type, id)) return addResFailed;
    auto at = resources_.end();
    // Ends just after the last resource of this type, or at the end of the list for a new type,
    // which keeps types adjacent.
    for (auto it = resources_.begin(); it != resources_.end(); ++it)
        if (it->type == type) at = it + 1;
    Resource r;
    r.type = type;
    r.id = id;
    r.name = std::move(name);
    r.data = std::move(data);
    at = resources_.insert(at, std::move(r));
    // The limits depend on the whole list, so the resource is put in first and taken out again
    // when the fork would become too large.
    if (!LayoutFits()) {
        resources_.erase(at);
        return addResFailed;
    }
    return noErr;
}

OSErr ResourceFork::Update(ResType type, int16_t id, std::vector<uint8_t> data) {
    for (Resource& r : resources_) {
        if (r.type != type || r.id != id) continue;
        // The old bytes wait in the parameter, so a second swap restores them if the new size does
        // not fit. Name, attributes and position stay as they were.
        std::swap(r.data, data);
        if (!LayoutFits()) {
            std::swap(r.data, data);
            return memFullErr;
        }
        return noErr;
    }
    return resNotFound;
}

// Needs no layout check, since taking a resource out only makes the fork smaller.
OSErr ResourceFork::Remove(ResType type, int16_t id) {
    for (auto it = resources_.begin(); it != resources_.end(); ++it) {
        if (it->type == type && it->id == id) {
            resources_.erase(it);
            return noErr;
        }
    }
    return rmvResFailed;
}

// ---- Open resource files --------------------------------------------------------------------

namespace {

struct OpenResFile {
    int16_t refNum;
    std::string path; // empty for a fork held in memory
    ResourceFork fork;
    bool writable;
    // Set by a successful edit and cleared by a successful write; without it WriteResFile leaves
    // the disk alone.
    bool changed;
};

// In opening order; the process is single-threaded, like the programs that use it.
std::vector<OpenResFile> gResFiles;
// Zero means no current file, a number NewRefNum does not give out.
int16_t gCurResFile = 0;
int16_t gLastRefNum = 0;
OSErr gResError = noErr;
constexpr size_t kMaxOpenResFiles = 512;

// The pointer is good only until a file is opened or closed, as either may move the entries of the
// vector.
OpenResFile* FindResFile(int16_t refNum) {
    for (auto& f : gResFiles)
        if (f.refNum == refNum) return &f;
    return nullptr;
}

// Sets the error code both ways, so calls that start here also clear an error left by an earlier
// one.
OpenResFile* CurrentResFile() {
    OpenResFile* f = gCurResFile ? FindResFile(gCurResFile) : nullptr;
    gResError = f ? noErr : resFNotFound;
    return f;
}

// Wraps from 32767 to 1, keeping clear of 0 (no file) and -1 (failed open), and skips numbers in
// use. The limit on open files guarantees that a free one is found.
int16_t NewRefNum() {
    do {
        gLastRefNum = gLastRefNum >= INT16_MAX ? 1 : int16_t(gLastRefNum + 1);
    } while (FindResFile(gLastRefNum));
    return gLastRefNum;
}

// A newly opened file becomes the current one; when the limit is reached the current file stays as
// it was.
int16_t Register(std::string path, ResourceFork fork, bool writable) {
    if (gResFiles.size() >= kMaxOpenResFiles) {
        gResError = tmfoErr;
        return -1;
    }
    const int16_t ref = NewRefNum();
    gResFiles.push_back({ref, std::move(path), std::move(fork), writable, false});
    gCurResFile = ref;
    gResError = noErr;
    return ref;
}

// A damaged sidecar means the resource map cannot be read.
OSErr SidecarError(OSErr err) {
    return err == paramErr ? mapReadErr : err;
}

// Locked, as the Finder shows it: no write permission bits at all.
bool IsLocked(const struct stat& st) {
    return (st.st_mode & 0222) == 0;
}

OSErr WriteResFile(OpenResFile& f) {
    // Nothing to save counts as success, which also keeps forks held in memory, opened read-only,
    // from being written to their empty path.
    if (!f.changed || !f.writable) return noErr;
    OSErr err = noErr;
    // Read again instead of remembered from opening, so that the sidecar's other contents are kept
    // as they are now and only the fork is replaced.
    std::optional<AppleDouble> ad = ReadSidecar(f.path, &err);
    if (!ad) {
        // Never replace a sidecar that could not be read: it may hold more than the fork.
        if (err != noErr) return SidecarError(err);
        ad.emplace();
    }
    ad->resourceFork = f.fork.Serialize();
    err = WriteSidecar(f.path, *ad);
    // After a failed write the flag stays set, so UpdateResFile can be called again.
    if (err == noErr) f.changed = false;
    return err;
}

// A link (an alias file) stands for the file it points at, as it does for the data fork, so
// that both forks of a linked file stay together. A dangling link gives fnfErr.
OSErr FollowLink(std::string& path, struct stat& st) {
    if (!S_ISLNK(st.st_mode)) return noErr;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return OSErrFromErrno(errno);
    // realpath allocated the buffer, so it is copied and then freed. The resolved path replaces
    // the caller's, and sidecar lookups and the search for open files use it from here on.
    path = real;
    ::free(real);
    // The status must now describe the target, because callers judge folder and lock from it.
    return ::lstat(path.c_str(), &st) == 0 ? noErr : OSErrFromErrno(errno);
}

} // namespace

OSErr ResError() {
    return gResError;
}

// A missing file is made empty, with a sidecar carrying type, creator and an empty fork. An
// existing file only gains the fork, and its type and creator are not touched; dupFNErr if it
// already has one.
OSErr CreateResFileAtPath(const std::string& linkPath, OSType creator, OSType fileType) {
    lookups::Forget(); // what was looked at may change now
    auto done = [](OSErr e) { return gResError = e; };
    std::string path = linkPath;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return done(OSErrFromErrno(errno));
        // O_EXCL makes this fail if something has appeared at the path since the lstat, so a file
        // made by another program is not taken over.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // lstat gives ENOENT for a missing folder too; here the same code can only mean that the
        // folder is not there.
        if (fd < 0) return done(errno == ENOENT ? dirNFErr : OSErrFromErrno(errno));
        ::close(fd);
        AppleDouble ad;
        ad.setFileType(fileType);
        ad.setFileCreator(creator);
        // A fork without resources still has its header and map, so it is not zero bytes long.
        // That lets it be opened later and makes a second creation report dupFNErr.
        ad.resourceFork = ResourceFork().Serialize();
        const OSErr err = WriteSidecar(path, ad);
        if (err != noErr) ::unlink(path.c_str()); // leave nothing half made
        return done(err);
    }
    if (OSErr err = FollowLink(path, st); err != noErr) return done(err);
    if (S_ISDIR(st.st_mode)) return done(fnfErr); // a folder has no resource fork
    OSErr err = noErr;
    std::optional<AppleDouble> ad = ReadSidecar(path, &err);
    if (err != noErr) return done(SidecarError(err));
    // A sidecar whose fork is empty, holding other information only, does not count as a resource
    // file yet.
    if (ad && !ad->resourceFork.empty()) return done(dupFNErr);
    if (IsLocked(st)) return done(permErr);
    if (!ad) ad.emplace();
    ad->resourceFork = ResourceFork().Serialize();
    return done(WriteSidecar(path, *ad));
}

// Returns the reference number, or -1 with the reason in ResError. Read permission opens
// read-only, fsCurPerm allows writing unless the file is locked, and any other value insists on
// writing and fails with permErr on a locked file.
int16_t OpenResFileAtPath(const std::string& linkPath, int8_t permission) {
    auto fail = [](OSErr e) -> int16_t {
        gResError = e;
        return -1;
    };
    std::string path = linkPath;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return fail(OSErrFromErrno(errno));
    if (OSErr err = FollowLink(path, st); err != noErr) return fail(err);
    if (S_ISDIR(st.st_mode)) return fail(fnfErr);
    const bool locked = IsLocked(st);
    bool writable;
    if (permission == fsRdPerm) {
        writable = false;
    } else if (permission == fsCurPerm) {
        writable = !locked;
    } else {
        if (locked) return fail(permErr);
        writable = true;
    }

    // A file already open gives back the same number and the same fork in memory, so there are no
    // two copies to overwrite each other. Reopening can add write access but does not take it
    // away.
    for (auto& f : gResFiles) {
        if (f.path != path) continue;
        f.writable = f.writable || writable;
        gCurResFile = f.refNum;
        gResError = noErr;
        return f.refNum;
    }

    OSErr err = noErr;
    const std::optional<AppleDouble> ad = ReadSidecar(path, &err);
    if (err != noErr) return fail(SidecarError(err));
    // No fork at all is eofErr, while a fork that cannot be parsed is mapReadErr.
    if (!ad || ad->resourceFork.empty()) return fail(eofErr);
    ResourceFork fork;
    if (ResourceFork::Parse(ad->resourceFork, fork) != noErr) return fail(mapReadErr);
    return Register(path, std::move(fork), writable);
}

int16_t OpenResFileFromBytes(std::span<const uint8_t> forkBytes) {
    ResourceFork fork;
    if (forkBytes.empty() || ResourceFork::Parse(forkBytes, fork) != noErr) {
        gResError = forkBytes.empty() ? eofErr : mapReadErr;
        return -1;
    }
    // Without a path there is nowhere to save to, hence read-only: edits fail with wrPermErr.
    return Register({}, std::move(fork), false);
}

OSErr FSpCreateResFile(const FSSpec& spec, OSType creator, OSType fileType, ScriptCode) {
    std::string path;
    if (OSErr err = PathFromFSSpec(spec, path); err != noErr) return gResError = err;
    return CreateResFileAtPath(path, creator, fileType);
}

int16_t FSpOpenResFile(const FSSpec& spec, int8_t permission) {
    std::string path;
    if (OSErr err = PathFromFSSpec(spec, path); err != noErr) {
        gResError = err;
        return -1;
    }
    return OpenResFileAtPath(path, permission);
}

// An unknown number leaves the current file unchanged.
void UseResFile(int16_t refNum) {
    if (!FindResFile(refNum)) {
        gResError = resFNotFound;
        return;
    }
    gCurResFile = refNum;
    gResError = noErr;
}

int16_t CurResFile() {
    return gCurResFile;
}

// Zero may also mean that there is no current file; ResError tells the two apart.
int16_t Count1Resources(ResType type) {
    const OpenResFile* f = CurrentResFile();
    return f ? f->fork.Count(type) : 0;
}

std::optional<std::vector<uint8_t>> Get1Resource(ResType type, int16_t id) {
    const OpenResFile* f = CurrentResFile();
    if (!f) return std::nullopt;
    const ResourceFork::Resource* r = f->fork.Get(type, id);
    if (!r) {
        gResError = resNotFound;
        return std::nullopt;
    }
    // Returned as a copy, so it stays valid after the resource is changed or the file closed.
    return r->data;
}

namespace {
// The current file when it may be changed; sets ResError otherwise.
OpenResFile* WritableCurrent() {
    OpenResFile* f = CurrentResFile();
    if (f && !f->writable) {
        gResError = wrPermErr;
        return nullptr;
    }
    return f;
}
} // namespace

void AddResource(std::vector<uint8_t> data, ResType type, int16_t id, std::string_view name) {
    OpenResFile* f = WritableCurrent();
    if (!f) return;
    std::optional<std::string> n;
    // An empty name is stored as no name, so the reference gets the no-name marker instead of a
    // zero-length string.
    if (!name.empty()) n = std::string(name);
    gResError = f->fork.Add(type, id, std::move(n), std::move(data));
    // Add leaves the fork as it was on failure, so only success needs saving.
    if (gResError == noErr) f->changed = true;
}

void SetResourceData(ResType type, int16_t id, std::vector<uint8_t> data) {
    OpenResFile* f = WritableCurrent();
    if (!f) return;
    gResError = f->fork.Update(type, id, std::move(data));
    if (gResError == noErr) f->changed = true;
}

void RemoveResource(ResType type, int16_t id) {
    OpenResFile* f = WritableCurrent();
    if (!f) return;
    gResError = f->fork.Remove(type, id);
    if (gResError == noErr) f->changed = true;
}

// Saves without closing, and works on any open file, not just the current one.
void UpdateResFile(int16_t refNum) {
    OpenResFile* f = FindResFile(refNum);
    gResError = f ? WriteResFile(*f) : rfNumErr;
}

void CloseResFile(int16_t refNum) {
    OpenResFile* f = FindResFile(refNum);
    if (!f) {
        gResError = rfNumErr;
        return;
    }
    // Must come before the erase, which ends the life of the entry f points at. The file is closed
    // whatever the write returns, and its error is reported last.
    const OSErr err = WriteResFile(*f);
    std::erase_if(gResFiles, [&](const OpenResFile& o) { return o.refNum == refNum; });
    // Falls back to the most recently opened file that remains; closing a file that is not current
    // leaves the choice alone.
    if (gCurResFile == refNum) gCurResFile = gResFiles.empty() ? 0 : gResFiles.back().refNum;
    gResError = err;
}

} // namespace toolbox
