#pragma once
// AppleDouble version 2 sidecars ("._NAME" beside a file): Finder info and resource fork.
// Reads what other systems write (any entry order, the extended-attribute shape of the Finder
// info entry, the 286-byte "left blank" empty resource fork, unknown entries) and keeps what
// it does not understand when it rewrites the file; writes the two-entry layout, Finder info
// first, resource fork last.

#include "toolbox/files/types.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace toolbox {

struct AppleDouble {
    std::array<uint8_t, 32> finderInfo{};      // FInfo + FXInfo, as stored
    std::vector<uint8_t> finderInfoExtra;       // bytes after the first 32 (pad + ATTR area)
    std::vector<uint8_t> resourceFork;          // empty when the fork is empty or "left blank"
    struct Entry { uint32_t id; std::vector<uint8_t> data; };
    std::vector<Entry> otherEntries;            // kept as they were

    OSType fileType() const;
    OSType fileCreator() const;
    uint16_t finderFlags() const;
    void setFileType(OSType);
    void setFileCreator(OSType);
    void setFinderFlags(uint16_t);

    // paramErr (or another clear error) on bytes that are not a valid AppleDouble v2 file.
    static OSErr Parse(std::span<const uint8_t> bytes, AppleDouble& out);
    std::vector<uint8_t> Serialize() const;
};

// The sidecar path of a file path ("/a/b" -> "/a/._b").
std::string SidecarPath(const std::string& path);
bool IsSidecarName(std::string_view name); // "._" prefix

// Reads the sidecar of path; nullopt when there is none; err gets a parse error.
std::optional<AppleDouble> ReadSidecar(const std::string& path, OSErr* err = nullptr);
// Writes the sidecar atomically (temporary file + rename).
OSErr WriteSidecar(const std::string& path, const AppleDouble& ad);

} // namespace toolbox
