#pragma once
// Reading and writing the big-endian byte layouts of the platform's formats: resource forks,
// AppleDouble sidecars, alias records, icon families, Apple event descriptors and the
// settings files. Byte order lives here and nowhere else.
//
// Every read is checked against the end of the bytes: a read that does not fit fails, gives
// nothing and leaves the reader where it was, so that a parser of outside bytes never looks
// past what it was given, whatever offsets and counts those bytes claim.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolbox {

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // ---- In order, from the current position ----

    [[nodiscard]] bool u8(uint8_t& v) { return next(v); }
    [[nodiscard]] bool u16(uint16_t& v) { return next(v); }
    [[nodiscard]] bool u24(uint32_t& v) { return next(v, 3); }
    [[nodiscard]] bool u32(uint32_t& v) { return next(v); }
    [[nodiscard]] bool u64(uint64_t& v) { return next(v); }
    [[nodiscard]] bool s16(int16_t& v) {
        uint16_t u = 0;
        if (!u16(u)) return false;
        v = int16_t(u);
        return true;
    }
    [[nodiscard]] bool s32(int32_t& v) {
        uint32_t u = 0;
        if (!u32(u)) return false;
        v = int32_t(u);
        return true;
    }
    // The next n bytes, as a view into the input.
    [[nodiscard]] bool bytes(uint64_t n, std::span<const uint8_t>& out) {
        if (!bytesAt(pos_, n, out)) return false;
        pos_ += std::size_t(n);
        return true;
    }
    // The next n bytes as text (no terminator, any bytes).
    [[nodiscard]] bool text(uint64_t n, std::string& out) {
        std::span<const uint8_t> b;
        if (!bytes(n, b)) return false;
        out.assign(reinterpret_cast<const char*>(b.data()), b.size());
        return true;
    }
    [[nodiscard]] bool skip(uint64_t n) {
        if (n > remaining()) return false;
        pos_ += std::size_t(n);
        return true;
    }
    // Moves to an absolute position, at most the end.
    [[nodiscard]] bool seek(uint64_t position) {
        if (position > bytes_.size()) return false;
        pos_ = std::size_t(position);
        return true;
    }

    std::size_t position() const { return pos_; }
    std::size_t size() const { return bytes_.size(); }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    // ---- At an absolute offset; the position does not move ----

    [[nodiscard]] bool u8At(uint64_t at, uint8_t& v) const { return get(at, v); }
    [[nodiscard]] bool u16At(uint64_t at, uint16_t& v) const { return get(at, v); }
    [[nodiscard]] bool u24At(uint64_t at, uint32_t& v) const { return get(at, v, 3); }
    [[nodiscard]] bool u32At(uint64_t at, uint32_t& v) const { return get(at, v); }
    // n bytes from offset at, as a view into the input.
    [[nodiscard]] bool bytesAt(uint64_t at, uint64_t n, std::span<const uint8_t>& out) const {
        if (!fits(at, n)) return false;
        out = bytes_.subspan(std::size_t(at), std::size_t(n));
        return true;
    }

    // Whether n bytes from offset at lie inside the input (no overflow however large).
    bool fits(uint64_t at, uint64_t n) const {
        return at <= bytes_.size() && n <= bytes_.size() - at;
    }

private:
    template <typename T> bool get(uint64_t at, T& v, std::size_t width = sizeof(T)) const {
        if (!fits(at, width)) return false;
        T value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value = T((value << 8) | T(bytes_[std::size_t(at) + i]));
        v = value;
        return true;
    }
    template <typename T> bool next(T& v, std::size_t width = sizeof(T)) {
        if (!get(pos_, v, width)) return false;
        pos_ += width;
        return true;
    }

    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// Appends big-endian values to a byte vector.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

    ByteWriter& u8(uint8_t v) { return put(v, 1); }
    ByteWriter& u16(uint16_t v) { return put(v, 2); }
    ByteWriter& u24(uint32_t v) { return put(v, 3); }
    ByteWriter& u32(uint32_t v) { return put(v, 4); }
    ByteWriter& u64(uint64_t v) { return put(v, 8); }
    ByteWriter& bytes(std::span<const uint8_t> b) {
        out_.insert(out_.end(), b.begin(), b.end());
        return *this;
    }
    ByteWriter& text(std::string_view s) {
        out_.insert(out_.end(), s.begin(), s.end());
        return *this;
    }
    std::size_t size() const { return out_.size(); }

private:
    ByteWriter& put(uint64_t v, int width) {
        for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
            out_.push_back(uint8_t(v >> shift));
        return *this;
    }
    std::vector<uint8_t>& out_;
};

// Overwrites a value inside bytes already laid out (a length known only at the end, a field
// of a fixed record); false, and nothing written, when it does not fit.
[[nodiscard]] inline bool StoreU16(std::span<uint8_t> bytes, uint64_t at, uint16_t v) {
    if (at > bytes.size() || bytes.size() - at < 2) return false;
    bytes[std::size_t(at)] = uint8_t(v >> 8);
    bytes[std::size_t(at) + 1] = uint8_t(v);
    return true;
}
[[nodiscard]] inline bool StoreU32(std::span<uint8_t> bytes, uint64_t at, uint32_t v) {
    if (at > bytes.size() || bytes.size() - at < 4) return false;
    for (std::size_t i = 0; i < 4; ++i)
        bytes[std::size_t(at) + i] = uint8_t(v >> (24 - 8 * i));
    return true;
}

// Fields of a fixed-size record, the offset checked when the code is compiled.
template <std::size_t At, std::size_t N> uint16_t U16Field(const std::array<uint8_t, N>& b) {
    static_assert(At + 2 <= N, "the field lies outside the record");
    return uint16_t((b[At] << 8) | b[At + 1]);
}
template <std::size_t At, std::size_t N> uint32_t U32Field(const std::array<uint8_t, N>& b) {
    static_assert(At + 4 <= N, "the field lies outside the record");
    return (uint32_t(b[At]) << 24) | (uint32_t(b[At + 1]) << 16) | (uint32_t(b[At + 2]) << 8) |
           uint32_t(b[At + 3]);
}
template <std::size_t At, std::size_t N> void SetU16Field(std::array<uint8_t, N>& b, uint16_t v) {
    static_assert(At + 2 <= N, "the field lies outside the record");
    b[At] = uint8_t(v >> 8);
    b[At + 1] = uint8_t(v);
}
template <std::size_t At, std::size_t N> void SetU32Field(std::array<uint8_t, N>& b, uint32_t v) {
    static_assert(At + 4 <= N, "the field lies outside the record");
    for (std::size_t i = 0; i < 4; ++i)
        b[At + i] = uint8_t(v >> (24 - 8 * i));
}

} // namespace toolbox
