#pragma once
// An independent reading of an AppleDouble sidecar and the resource fork inside it, written
// from the formats' layouts and sharing no code with the toolbox, so that a writer's test does
// not check the writer against its own reader. Any inconsistency fails the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velquin::testing {

struct ReadResource {
    std::string type; // four characters
    int16_t id = 0;
    bool hasName = false;
    std::vector<uint8_t> data;
};

struct ReadSidecarForks {
    std::string fileType, creator;
    uint16_t finderFlags = 0;
    std::vector<ReadResource> resources; // type-list order, then reference-list order
};

namespace detail {

inline uint32_t BE(const std::vector<uint8_t>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | b.at(at + size_t(i));
    return v;
}

inline std::string Code(const std::vector<uint8_t>& b, size_t at) {
    return std::string(b.begin() + long(at), b.begin() + long(at + 4));
}

} // namespace detail

// Reads a sidecar's bytes; nullopt (with a test failure) when they are not consistent.
inline std::optional<ReadSidecarForks> ReadSidecarIndependently(const std::vector<uint8_t>& b) {
    using detail::BE;
    ReadSidecarForks out;
    if (b.size() < 26 || BE(b, 0, 4) != 0x00051607 || BE(b, 4, 4) != 0x00020000) {
        ADD_FAILURE() << "not an AppleDouble version 2 file";
        return std::nullopt;
    }
    std::vector<uint8_t> fork;
    const uint32_t entries = BE(b, 24, 2);
    for (uint32_t i = 0; i < entries; ++i) {
        const size_t e = 26 + 12 * i;
        const uint32_t id = BE(b, e, 4), offset = BE(b, e + 4, 4), length = BE(b, e + 8, 4);
        if (size_t(offset) + length > b.size()) {
            ADD_FAILURE() << "entry " << id << " runs past the end";
            return std::nullopt;
        }
        if (id == 9 && length >= 10) {
            out.fileType = detail::Code(b, offset);
            out.creator = detail::Code(b, offset + 4);
            out.finderFlags = uint16_t(BE(b, offset + 8, 2));
        } else if (id == 2) {
            fork.assign(b.begin() + offset, b.begin() + offset + length);
        }
    }
    if (fork.empty()) return out;
    // The fork: header (data offset, map offset, data length, map length), data, map.
    const uint32_t dataOffset = BE(fork, 0, 4), mapOffset = BE(fork, 4, 4);
    const uint32_t mapLength = BE(fork, 12, 4);
    if (size_t(mapOffset) + mapLength > fork.size()) {
        ADD_FAILURE() << "the resource map runs past the end";
        return std::nullopt;
    }
    const size_t typeList = mapOffset + BE(fork, mapOffset + 24, 2);
    const uint32_t types = (BE(fork, typeList, 2) + 1) & 0xFFFF;
    for (uint32_t t = 0; t < types; ++t) {
        const size_t entry = typeList + 2 + 8 * t;
        const std::string type = detail::Code(fork, entry);
        const uint32_t count = BE(fork, entry + 4, 2) + 1;
        const size_t refs = typeList + BE(fork, entry + 6, 2);
        for (uint32_t r = 0; r < count; ++r) {
            const size_t ref = refs + 12 * r;
            ReadResource res;
            res.type = type;
            res.id = int16_t(BE(fork, ref, 2));
            res.hasName = BE(fork, ref + 2, 2) != 0xFFFF;
            const size_t at = dataOffset + BE(fork, ref + 5, 3);
            const uint32_t length = BE(fork, at, 4);
            if (at + 4 + length > size_t(dataOffset) + BE(fork, 8, 4)) {
                ADD_FAILURE() << type << " " << res.id << " runs past the data";
                return std::nullopt;
            }
            res.data.assign(fork.begin() + long(at + 4), fork.begin() + long(at + 4 + length));
            out.resources.push_back(std::move(res));
        }
    }
    return out;
}

} // namespace velquin::testing
