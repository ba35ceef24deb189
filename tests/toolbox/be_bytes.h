/*
 * Appends integers, strings and raw runs to a byte vector with the most significant byte first,
 * and reads such values back at an offset. The wider integer calls split into narrower ones until
 * a single push remains, and each append returns the builder so that a layout reads as one chain.
 * The readers use checked access, so an offset too near the end throws std::out_of_range.
 */
#pragma once
// A small builder for hand-assembled big-endian byte layouts in format tests.

#include <cstdint>
#include <string>
#include <vector>

namespace velquin::testing {

struct BeBytes {
    std::vector<uint8_t> v;

    BeBytes& u8(uint8_t x) {
        v.push_back(x);
        return *this;
    }
    BeBytes& u16(uint16_t x) { return u8(uint8_t(x >> 8)).u8(uint8_t(x)); }
    // The top byte of x is dropped: 0x01020304 appends 02 03 04.
    BeBytes& u24(uint32_t x) { return u8(uint8_t(x >> 16)).u16(uint16_t(x)); }
    BeBytes& u32(uint32_t x) { return u16(uint16_t(x >> 16)).u16(uint16_t(x)); }
    BeBytes& str(const std::string& s) {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
    // The string may hold at most 255 bytes, because its length goes into one byte.
    BeBytes& pstr(const std::string& s) { return u8(uint8_t(s.size())).str(s); }
    BeBytes& zeros(size_t n) {
        v.insert(v.end(), n, 0);
        return *this;
    }
    BeBytes& bytes(const std::vector<uint8_t>& b) {
        v.insert(v.end(), b.begin(), b.end());
        return *this;
    }
    // Pads with zeros up to an absolute size.
    BeBytes& padTo(size_t size) {
        if (v.size() < size) v.resize(size, 0);
        return *this;
    }
    size_t size() const { return v.size(); }
};

inline uint32_t ReadBe32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t(b.at(at)) << 24) | (uint32_t(b.at(at + 1)) << 16) |
           (uint32_t(b.at(at + 2)) << 8) | uint32_t(b.at(at + 3));
}
inline uint16_t ReadBe16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t((b.at(at) << 8) | b.at(at + 1));
}

} // namespace velquin::testing
