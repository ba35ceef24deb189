/*
 * Converts alias records to and from a flat run of bytes, holding both directions to the same
 * validity rules. The reader takes the fixed fields and then six length-prefixed strings in
 * exactly the order the writer puts them out, so a change to one needs the same change in the
 * other. Paths are judged purely as text; the file system is not consulted.
 */
#include "toolbox/files/alias_record.h"

#include "toolbox/files/byte_reader.h"

#include <sys/stat.h>

namespace toolbox::alias_detail {

namespace {

// The total length follows the magic number (4 bytes), version (2), kind (1) and flags (1), so it
// starts at byte 8.
constexpr std::size_t kAliasLengthOffset = 8;

// A 16-bit length, then that many bytes, at most max of them.
bool ReadString(ByteReader& in, std::string& s, std::size_t max) {
    uint16_t n = 0;
    // The limit is tested before the text is read, so an oversized length is refused without
    // copying anything.
    return in.u16(n) && n <= max && in.text(n, s);
}

void WriteString(ByteWriter& out, const std::string& s) {
    // The cast would cut a longer size to 16 bits, so the strings must have passed the length
    // limits first, as SerializeAliasRecord ensures.
    out.u16(uint16_t(s.size())).text(s);
}

bool HasNul(std::string_view s) {
    return s.find('\0') != std::string_view::npos;
}

bool IsKnownFileType(uint16_t type) {
    switch (type) {
    case S_IFREG:
    case S_IFDIR:
    case S_IFLNK:
    case S_IFIFO:
    case S_IFSOCK:
    case S_IFCHR:
    case S_IFBLK:
        return true;
    default:
        return false;
    }
}

std::string_view LastComponent(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

bool IsNormalAbsolutePath(std::string_view path) {
    if (path.empty() || path.front() != '/' || HasNul(path)) return false;
    if (path == "/") return true;
    if (path.back() == '/') return false;
    // Starts after the leading slash and checks one component per round. "/a//b" fails on its
    // empty part and "/a/../b" on "..", while a name such as "..." passes. After the last part
    // start becomes size + 1, which ends the loop.
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool IsPathPrefix(std::string_view prefix, std::string_view path) {
    // The root already ends in a slash, so the boundary test below would not work for it.
    if (prefix == "/") return !path.empty() && path.front() == '/';
    if (path.size() < prefix.size() || path.substr(0, prefix.size()) != prefix) return false;
    // The match must end at a component boundary: "/mnt/a" is a prefix of itself and of
    // "/mnt/a/x", but not of "/mnt/ab".
    return path.size() == prefix.size() || path[prefix.size()] == '/';
}

bool IsValidAliasRecord(const AliasRecord& r) {
    if (r.kind > AliasKind::volumeRoot) return false;
    if (r.flags & ~kAliasHasBirthTime) return false;
    if (!IsKnownFileType(r.fileType)) return false;
    // Equality here means a mismatch: kind file must not be a directory, and the other kinds must
    // be one.
    if ((r.kind == AliasKind::file) == (r.fileType == S_IFDIR)) return false;
    if (r.birthNsec >= 1000000000u) return false;
    if (r.path.size() > kAliasMaxPath || r.mountPath.size() > kAliasMaxPath) return false;
    if (!IsNormalAbsolutePath(r.path) || !IsNormalAbsolutePath(r.mountPath)) return false;
    if (!IsPathPrefix(r.mountPath, r.path)) return false;
    for (const std::string* s : {&r.volumeId, &r.targetName, &r.parentName, &r.volumeName}) {
        if (s->size() > kAliasMaxName || HasNul(*s)) return false;
    }
    if (r.kind == AliasKind::volumeRoot) {
        // A volume root is the mount point itself, and its targetName is not compared with the
        // path. Other targets lie strictly below the mount point and must be named after the last
        // component.
        if (r.path != r.mountPath) return false;
    } else {
        if (r.path == r.mountPath) return false;
        if (r.targetName != LastComponent(r.path)) return false;
    }
    return true;
}

bool ParseAliasRecord(std::span<const uint8_t> bytes, AliasRecord& record) {
    if (bytes.size() < kAliasFixedSize || bytes.size() > kAliasMaxSize) return false;
    ByteReader in(bytes);
    // Filled in locally, so the caller's record stays untouched when parsing fails.
    AliasRecord r;
    uint32_t magic = 0, length = 0;
    uint16_t version = 0, reserved = 0;
    uint8_t kind = 0;
    uint64_t birth = 0;
    if (!in.u32(magic) || magic != kAliasMagic) return false;
    if (!in.u16(version) || version != kAliasVersion) return false;
    if (!in.u8(kind) || !in.u8(r.flags)) return false;
    // The stored length has to equal the size received, so cut-off or extended data is refused
    // before the remaining fields are read.
    if (!in.u32(length) || length != bytes.size()) return false;
    if (!in.u16(r.fileType) || !in.u16(reserved) || reserved != 0) return false;
    if (!in.u32(r.dev.major) || !in.u32(r.dev.minor) || !in.u64(r.ino)) return false;
    if (!in.u32(r.parentDev.major) || !in.u32(r.parentDev.minor) || !in.u64(r.parentIno))
        return false;
    if (!in.u64(birth) || !in.u32(r.birthNsec)) return false;
    r.birthSec = int64_t(birth);
    r.kind = AliasKind(kind);
    if (!ReadString(in, r.path, kAliasMaxPath) || !ReadString(in, r.mountPath, kAliasMaxPath) ||
        !ReadString(in, r.volumeId, kAliasMaxName) ||
        !ReadString(in, r.targetName, kAliasMaxName) ||
        !ReadString(in, r.parentName, kAliasMaxName) ||
        !ReadString(in, r.volumeName, kAliasMaxName))
        return false;
    // Bytes left over after the sixth string are an error too. The range of kind, cast without a
    // test above, is checked here.
    if (!in.atEnd() || !IsValidAliasRecord(r)) return false;
    record = std::move(r);
    return true;
}

std::vector<uint8_t> SerializeAliasRecord(const AliasRecord& r) {
    // An empty vector is the failure result; it cannot be mistaken for a record, which has at
    // least its fixed fields.
    if (!IsValidAliasRecord(r)) return {};
    std::vector<uint8_t> out;
    // The 12 covers the two-byte lengths of the six strings.
    out.reserve(kAliasFixedSize + 12 + r.path.size() + r.mountPath.size() + r.volumeId.size() +
                r.targetName.size() + r.parentName.size() + r.volumeName.size());
    ByteWriter w(out);
    w.u32(kAliasMagic).u16(kAliasVersion).u8(uint8_t(r.kind)).u8(r.flags);
    w.u32(0); // total length, patched below
    w.u16(r.fileType).u16(0);
    w.u32(r.dev.major).u32(r.dev.minor).u64(r.ino);
    w.u32(r.parentDev.major).u32(r.parentDev.minor).u64(r.parentIno);
    // Seconds may be negative, for times before 1970; the cast keeps the bits, and the parser's
    // cast back to int64_t restores the value.
    w.u64(uint64_t(r.birthSec)).u32(r.birthNsec);
    for (const std::string* s :
         {&r.path, &r.mountPath, &r.volumeId, &r.targetName, &r.parentName, &r.volumeName})
        WriteString(w, *s);
    // The size is known only after the last string is written, so it replaces the zero placeholder
    // now.
    if (!StoreU32(out, kAliasLengthOffset, uint32_t(out.size()))) return {};
    return out;
}

} // namespace toolbox::alias_detail
