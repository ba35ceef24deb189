#include "toolbox/files/appledouble.h"
#include "toolbox/files/byte_reader.h"
#include "toolbox/files/files.h"
#include "toolbox/files/logging.h"
#include "toolbox/files/lookup_scope.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace toolbox {
namespace {

constexpr uint32_t kMagic = 0x00051607;
constexpr uint32_t kVersion2 = 0x00020000;
constexpr size_t kHeaderSize = 26;
constexpr size_t kDescriptorSize = 12;
constexpr uint32_t kMacOSFinderInfoOffset = 0x32; // 26 + 2 descriptors
constexpr size_t kFinderInfoSize = 32;
constexpr char kFiller[] = "Mac OS X        "; // 16 bytes, padded with spaces

// The kernel's placeholder fork: 286 bytes with this tag at offset 16 of the system area.
constexpr size_t kBlankForkSize = 286;
constexpr char kBlankForkTag[] = "This resource fork intentionally left blank";

// A resource fork addresses its data with 24-bit offsets, so no real sidecar holds much more
// than 16 MiB of it: the map, the names and the Finder information fit in the extra MiB.
// Refusing anything larger keeps a stray file from being read whole at every look.
constexpr size_t kMaxSidecarSize = size_t(17) << 20;

bool IsBlankPlaceholderFork(std::span<const uint8_t> fork) {
    constexpr std::string_view tag = kBlankForkTag;
    std::span<const uint8_t> at16;
    return fork.size() == kBlankForkSize && ByteReader(fork).bytesAt(16, tag.size(), at16) &&
           std::equal(at16.begin(), at16.end(), tag.begin());
}

// The extended-attribute area that macOS keeps after the 32 Finder info bytes: 2 bytes of pad,
// then a 36-byte "ATTR" header and its entries. Its offsets are absolute file offsets, so when
// the Finder info entry moves from file offset `from` to `to`, every offset that points inside
// the entry moves with it. Offsets pointing elsewhere, and entries that do not fit, are left
// as they are.
void RebaseAttributeArea(std::vector<uint8_t>& extra, uint64_t from, uint64_t to) {
    if (from == to) return;
    constexpr size_t kAttr = 2; // ATTR header position inside extra
    constexpr size_t kAttrHeaderSize = 36;
    constexpr uint32_t kAttrMagic = 0x41545452; // "ATTR"
    const ByteReader in(extra);
    uint32_t magic = 0;
    uint16_t count = 0;
    if (!in.fits(kAttr, kAttrHeaderSize) || !in.u32At(kAttr, magic) || magic != kAttrMagic ||
        !in.u16At(kAttr + 34, count))
        return;
    const uint64_t entryEnd = from + kFinderInfoSize + extra.size();
    auto rebase = [&](size_t at) {
        uint32_t v = 0;
        if (!in.u32At(at, v) || v < from || v > entryEnd) return;
        const uint64_t moved = v - from + to;
        if (moved <= 0xFFFFFFFFu) (void)StoreU32(extra, at, uint32_t(moved)); // read there: fits
    };
    rebase(kAttr + 8);  // total_size
    rebase(kAttr + 12); // data_start
    size_t pos = kAttr + kAttrHeaderSize;
    for (unsigned i = 0; i < count; ++i) {
        uint8_t nameLength = 0;
        if (!in.u8At(pos + 10, nameLength)) return;
        const size_t entrySize = (11 + nameLength + 3) & ~size_t(3);
        if (!in.fits(pos, entrySize)) return;
        rebase(pos); // value offset
        pos += entrySize;
    }
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

} // namespace

// ---- Finder info fields -------------------------------------------------------------------------

OSType AppleDouble::fileType() const {
    return U32Field<0>(finderInfo);
}
OSType AppleDouble::fileCreator() const {
    return U32Field<4>(finderInfo);
}
uint16_t AppleDouble::finderFlags() const {
    return U16Field<8>(finderInfo);
}
void AppleDouble::setFileType(OSType t) {
    SetU32Field<0>(finderInfo, t);
}
void AppleDouble::setFileCreator(OSType c) {
    SetU32Field<4>(finderInfo, c);
}
void AppleDouble::setFinderFlags(uint16_t f) {
    SetU16Field<8>(finderInfo, f);
}

// ---- Parse / Serialize --------------------------------------------------------------------------

OSErr AppleDouble::Parse(std::span<const uint8_t> bytes, AppleDouble& out) {
    ByteReader in(bytes);
    uint32_t magic = 0, version = 0;
    uint16_t count = 0;
    if (!in.u32(magic) || !in.u32(version) || !in.skip(sizeof(kFiller) - 1) || !in.u16(count))
        return paramErr;
    if (magic != kMagic || version != kVersion2) return paramErr;
    const uint64_t tableEnd = kHeaderSize + uint64_t(count) * kDescriptorSize;
    if (tableEnd > bytes.size()) return paramErr;

    AppleDouble ad;
    bool haveFinderInfo = false, haveFork = false;
    for (size_t i = 0; i < count; ++i) {
        uint32_t id = 0, offset = 0, length = 0;
        if (!in.u32(id) || !in.u32(offset) || !in.u32(length)) return paramErr;
        if (id == 0) return paramErr;
        std::span<const uint8_t> data;
        if (!in.bytesAt(offset, length, data)) return paramErr;
        // Entry data never lies inside the header or the entry table.
        if (length > 0 && offset < tableEnd) return paramErr;

        if (id == kFinderInfoID) {
            // Two Finder info entries leave no way to tell which one is meant.
            if (haveFinderInfo) return paramErr;
            haveFinderInfo = true;
            const size_t n = std::min(data.size(), kFinderInfoSize);
            std::copy_n(data.begin(), n, ad.finderInfo.begin());
            if (data.size() > kFinderInfoSize) {
                ad.finderInfoExtra.assign(data.begin() + kFinderInfoSize, data.end());
                RebaseAttributeArea(ad.finderInfoExtra, offset, kMacOSFinderInfoOffset);
            }
        } else if (id == kResourceForkID) {
            if (haveFork) return paramErr;
            haveFork = true;
            if (!IsBlankPlaceholderFork(data)) ad.resourceFork.assign(data.begin(), data.end());
        } else {
            ad.otherEntries.push_back({id, std::vector<uint8_t>(data.begin(), data.end())});
        }
    }
    out = std::move(ad);
    return noErr;
}

std::vector<uint8_t> AppleDouble::Serialize() const {
    const uint32_t count = uint32_t(2 + otherEntries.size());
    const uint32_t finderInfoOffset = uint32_t(kHeaderSize + count * kDescriptorSize);
    const uint32_t finderInfoLength = uint32_t(kFinderInfoSize + finderInfoExtra.size());

    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.u32(kMagic).u32(kVersion2).text(kFiller).u16(uint16_t(count));

    uint32_t offset = finderInfoOffset;
    auto descriptor = [&](uint32_t id, size_t length) {
        w.u32(id).u32(offset).u32(uint32_t(length));
        offset += uint32_t(length);
    };
    descriptor(kFinderInfoID, finderInfoLength);
    for (const auto& e : otherEntries)
        descriptor(e.id, e.data.size());
    descriptor(kResourceForkID, resourceFork.size());

    out.insert(out.end(), finderInfo.begin(), finderInfo.end());
    std::vector<uint8_t> extra = finderInfoExtra;
    RebaseAttributeArea(extra, kMacOSFinderInfoOffset, finderInfoOffset);
    out.insert(out.end(), extra.begin(), extra.end());
    for (const auto& e : otherEntries)
        out.insert(out.end(), e.data.begin(), e.data.end());
    out.insert(out.end(), resourceFork.begin(), resourceFork.end());
    return out;
}

// ---- Sidecar files ------------------------------------------------------------------------------

std::string SidecarPath(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const size_t slash = p.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (nameStart >= p.size()) return {};
    return p.substr(0, nameStart) + "._" + p.substr(nameStart);
}

bool IsSidecarName(std::string_view name) {
    return name.size() >= 2 && name.substr(0, 2) == "._";
}

bool HasSidecar(const std::string& path) {
    const std::string sidecar = SidecarPath(path);
    if (sidecar.empty()) return false;
    const size_t slash = sidecar.rfind('/');
    if (slash != std::string::npos) {
        const std::string folder = slash == 0 ? "/" : sidecar.substr(0, slash);
        if (const auto* names = lookups::SidecarNamesIn(folder))
            return names->count(sidecar.substr(slash + 3)) != 0;
    }
    struct stat st {};
    return LookAt(sidecar, st);
}

std::optional<AppleDouble> ReadSidecar(const std::string& path, OSErr* err) {
    auto fail = [&](OSErr e) -> std::optional<AppleDouble> {
        if (err)
            *err = e;
        else if (e != noErr) // the caller goes on with what the file system alone tells
            qCWarning(lcFiles) << "the sidecar of" << path.c_str() << "was not used:" << e;
        return std::nullopt;
    };
    const std::string sidecar = SidecarPath(path);
    if (sidecar.empty()) return fail(bdNamErr);
    std::vector<uint8_t> bytes;
    // A FIFO or a device named like a sidecar is refused without waiting on it.
    if (const OSErr e = ReadRegularFile(sidecar, kMaxSidecarSize, bytes); e != noErr)
        return fail(e == fnfErr && errno == ENOENT ? noErr : e);

    AppleDouble ad;
    const OSErr e = AppleDouble::Parse(bytes, ad);
    if (e != noErr) return fail(e);
    if (err) *err = noErr;
    return ad;
}

OSErr WriteSidecar(const std::string& path, const AppleDouble& ad) {
    lookups::Forget(); // what was looked at may change now
    const std::string sidecar = SidecarPath(path);
    if (sidecar.empty()) return bdNamErr;
    struct stat fileStat;
    if (::lstat(path.c_str(), &fileStat) != 0) return OSErrFromErrno(errno);
    // The sidecar is readable and writable by whoever may read and write the file it
    // describes (the file a link leads to), and never more: no execute, setuid or sticky bits,
    // and nothing carried over from an old sidecar. A link that leads nowhere gives 0644.
    struct stat described;
    const mode_t mode =
        (::stat(path.c_str(), &described) == 0 ? described.st_mode : mode_t(0644)) & 0666;

    const size_t slash = sidecar.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : sidecar.substr(0, slash + 1);
    // The temporary name is itself a sidecar name, so folder listings never show it.
    std::string temp = folder + "._vqtmp.XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return OSErrFromErrno(errno);

    const std::vector<uint8_t> bytes = ad.Serialize();
    OSErr result = noErr;
    if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        result = OSErrFromErrno(errno);
    if (::close(fd) != 0 && result == noErr) result = OSErrFromErrno(errno);
    if (result == noErr && ::rename(temp.c_str(), sidecar.c_str()) != 0)
        result = OSErrFromErrno(errno);
    if (result != noErr) {
        ::unlink(temp.c_str());
        return result;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return noErr;
}

} // namespace toolbox
