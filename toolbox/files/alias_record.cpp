#include "toolbox/files/alias_record.h"

#include <sys/stat.h>

namespace toolbox::alias_detail {

namespace {

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool u8(uint8_t& v) {
        return take(1, [&](const uint8_t* p) { v = p[0]; });
    }
    bool u16(uint16_t& v) {
        return take(2, [&](const uint8_t* p) { v = uint16_t((p[0] << 8) | p[1]); });
    }
    bool u32(uint32_t& v) {
        return take(4, [&](const uint8_t* p) {
            v = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) |
                uint32_t(p[3]);
        });
    }
    bool u64(uint64_t& v) {
        uint32_t hi = 0, lo = 0;
        if (!u32(hi) || !u32(lo)) return false;
        v = (uint64_t(hi) << 32) | lo;
        return true;
    }
    bool str(std::string& s, std::size_t max) {
        uint16_t n = 0;
        if (!u16(n) || n > max) return false;
        return take(n, [&](const uint8_t* p) { s.assign(reinterpret_cast<const char*>(p), n); });
    }
    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    template <class F> bool take(std::size_t n, F&& f) {
        if (bytes_.size() - pos_ < n) return false;
        f(bytes_.data() + pos_);
        pos_ += n;
        return true;
    }
    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
};

class Writer {
public:
    void u8(uint8_t v) { out.push_back(v); }
    void u16(uint16_t v) {
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    }
    void u32(uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(uint8_t(v >> shift));
    }
    void u64(uint64_t v) {
        u32(uint32_t(v >> 32));
        u32(uint32_t(v));
    }
    void str(const std::string& s) {
        u16(uint16_t(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    std::vector<uint8_t> out;
};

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
    if (prefix == "/") return !path.empty() && path.front() == '/';
    if (path.size() < prefix.size() || path.substr(0, prefix.size()) != prefix) return false;
    return path.size() == prefix.size() || path[prefix.size()] == '/';
}

bool IsValidAliasRecord(const AliasRecord& r) {
    if (r.kind > AliasKind::volumeRoot) return false;
    if (r.flags & ~kAliasHasBirthTime) return false;
    if (!IsKnownFileType(r.fileType)) return false;
    if ((r.kind == AliasKind::file) == (r.fileType == S_IFDIR)) return false;
    if (r.birthNsec >= 1000000000u) return false;
    if (r.path.size() > kAliasMaxPath || r.mountPath.size() > kAliasMaxPath) return false;
    if (!IsNormalAbsolutePath(r.path) || !IsNormalAbsolutePath(r.mountPath)) return false;
    if (!IsPathPrefix(r.mountPath, r.path)) return false;
    for (const std::string* s : {&r.volumeId, &r.targetName, &r.parentName, &r.volumeName}) {
        if (s->size() > kAliasMaxName || HasNul(*s)) return false;
    }
    if (r.kind == AliasKind::volumeRoot) {
        if (r.path != r.mountPath) return false;
    } else {
        if (r.path == r.mountPath) return false;
        if (r.targetName != LastComponent(r.path)) return false;
    }
    return true;
}

bool ParseAliasRecord(std::span<const uint8_t> bytes, AliasRecord& record) {
    if (bytes.size() < kAliasFixedSize || bytes.size() > kAliasMaxSize) return false;
    Reader in(bytes);
    AliasRecord r;
    uint32_t magic = 0, length = 0;
    uint16_t version = 0, reserved = 0;
    uint8_t kind = 0;
    uint64_t birth = 0;
    if (!in.u32(magic) || magic != kAliasMagic) return false;
    if (!in.u16(version) || version != kAliasVersion) return false;
    if (!in.u8(kind) || !in.u8(r.flags)) return false;
    if (!in.u32(length) || length != bytes.size()) return false;
    if (!in.u16(r.fileType) || !in.u16(reserved) || reserved != 0) return false;
    if (!in.u32(r.dev.major) || !in.u32(r.dev.minor) || !in.u64(r.ino)) return false;
    if (!in.u32(r.parentDev.major) || !in.u32(r.parentDev.minor) || !in.u64(r.parentIno))
        return false;
    if (!in.u64(birth) || !in.u32(r.birthNsec)) return false;
    r.birthSec = int64_t(birth);
    r.kind = AliasKind(kind);
    if (!in.str(r.path, kAliasMaxPath) || !in.str(r.mountPath, kAliasMaxPath) ||
        !in.str(r.volumeId, kAliasMaxName) || !in.str(r.targetName, kAliasMaxName) ||
        !in.str(r.parentName, kAliasMaxName) || !in.str(r.volumeName, kAliasMaxName))
        return false;
    if (!in.atEnd() || !IsValidAliasRecord(r)) return false;
    record = std::move(r);
    return true;
}

std::vector<uint8_t> SerializeAliasRecord(const AliasRecord& r) {
    if (!IsValidAliasRecord(r)) return {};
    Writer w;
    w.out.reserve(kAliasFixedSize + 12 + r.path.size() + r.mountPath.size() + r.volumeId.size() +
                  r.targetName.size() + r.parentName.size() + r.volumeName.size());
    w.u32(kAliasMagic);
    w.u16(kAliasVersion);
    w.u8(uint8_t(r.kind));
    w.u8(r.flags);
    w.u32(0); // total length, patched below
    w.u16(r.fileType);
    w.u16(0);
    w.u32(r.dev.major);
    w.u32(r.dev.minor);
    w.u64(r.ino);
    w.u32(r.parentDev.major);
    w.u32(r.parentDev.minor);
    w.u64(r.parentIno);
    w.u64(uint64_t(r.birthSec));
    w.u32(r.birthNsec);
    for (const std::string* s :
         {&r.path, &r.mountPath, &r.volumeId, &r.targetName, &r.parentName, &r.volumeName})
        w.str(*s);
    const uint32_t size = uint32_t(w.out.size());
    for (int i = 0; i < 4; ++i)
        w.out[8 + i] = uint8_t(size >> (24 - 8 * i));
    return std::move(w.out);
}

} // namespace toolbox::alias_detail
