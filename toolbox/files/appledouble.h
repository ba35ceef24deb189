#pragma once
// AppleDouble version 2 sidecars ("._NAME" beside a file): Finder info and resource fork.
// Reads what other systems write (any entry order, the extended-attribute shape of the Finder
// info entry, the 286-byte "left blank" empty resource fork, unknown entries) and keeps what
// it does not understand when it rewrites the file; writes the layout macOS writes: Finder
// info first at 0x32, then the kept entries, the resource fork last.

#include "toolbox/files/types.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolbox {

struct AppleDouble {
    static constexpr uint32_t kResourceForkID = 2;
    static constexpr uint32_t kFinderInfoID = 9;

    std::array<uint8_t, 32> finderInfo{}; // FInfo + FXInfo, as stored
    // Bytes of the Finder info entry after the first 32 (the pad and the extended-attribute
    // area macOS keeps there). Offsets inside an "ATTR" area are stored as if the entry sat at
    // 0x32, the place macOS puts it; Parse and Serialize move them when the entry sits
    // elsewhere, so the area stays valid wherever the entry lands.
    std::vector<uint8_t> finderInfoExtra;
    // The raw resource fork. Empty when the file has none: a zero-length entry, no entry, or
    // the 286-byte placeholder fork tagged "This resource fork intentionally left blank",
    // which macOS itself reports as no fork. A real empty fork (a map with no types) is not
    // empty here.
    std::vector<uint8_t> resourceFork;
    struct Entry {
        uint32_t id;
        std::vector<uint8_t> data;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> otherEntries; // kept as they were, in file order

    OSType fileType() const;
    OSType fileCreator() const;
    uint16_t finderFlags() const;
    void setFileType(OSType);
    void setFileCreator(OSType);
    void setFinderFlags(uint16_t);

    bool operator==(const AppleDouble&) const = default;

    // paramErr on bytes that are not a valid AppleDouble v2 file: wrong magic or version, an
    // entry table or an entry running past the end, an entry ID of 0, a second Finder info or
    // resource fork entry. A Finder info entry shorter than 32 bytes is read as far as it goes
    // (the rest zero). out is left untouched on failure.
    [[nodiscard]] static OSErr Parse(std::span<const uint8_t> bytes, AppleDouble& out);
    std::vector<uint8_t> Serialize() const;
};

// The sidecar path of a file path ("/a/b" -> "/a/._b"); empty for a path with no name ("/").
std::string SidecarPath(const std::string& path);
bool IsSidecarName(std::string_view name); // "._" prefix
// Whether path has a sidecar. In an open lookup scope, the folder of many objects asked about
// is read once instead of each sidecar being looked for.
bool HasSidecar(const std::string& path);

// Reads the sidecar of path; nullopt when there is none (err = noErr) or it cannot be used
// (err = paramErr for a damaged file, ioErr or another File Manager code when it cannot be
// read, memFullErr when it is larger than any sidecar should be).
std::optional<AppleDouble> ReadSidecar(const std::string& path, OSErr* err = nullptr);
// Writes the sidecar atomically: a temporary file in the same folder, flushed, renamed over
// the old sidecar. A missing file gives fnfErr (no sidecar without its file); on any failure
// the old sidecar stays as it was. The new sidecar keeps the old one's permissions (a new one
// takes the file's read and write bits).
[[nodiscard]] OSErr WriteSidecar(const std::string& path, const AppleDouble& ad);

} // namespace toolbox
