#pragma once
// The byte layout of an alias record. Only the Alias Manager (and its tests and fuzzer) look
// inside a record; everything else treats one as opaque bytes.
//
// All integers are big-endian.
//
//   offset size  field
//   0      4     magic 'VQal'
//   4      2     layout version (1)
//   6      1     kind: 0 file (anything that is not a folder), 1 folder, 2 volume root
//   7      1     flags: 0x01 the birth time below is known
//   8      4     total length of the record in bytes (must equal the bytes given)
//   12     2     the target's file type bits (S_IFMT of its mode)
//   14     2     reserved, 0
//   16     8     target's device (major, minor as two 32-bit values)
//   24     8     target's inode number
//   32     8     parent folder's device (major, minor); 0 for a volume root
//   40     8     parent folder's inode number; 0 for a volume root
//   48     8     target's birth time, seconds since the Unix epoch (signed)
//   56     4     target's birth time, nanoseconds
//   60     ...   six strings, each a 16-bit length and that many bytes, no terminator:
//                absolute path of the target, mount path of its volume, persistent volume
//                identity, target name, parent folder name, volume name
//
// Paths are absolute and normal (no empty, "." or ".." components, no trailing slash); the
// mount path is a leading part of the path; the target name is the path's last component
// (for a volume root the path is the mount path and the name is the volume's name).
// Serializing a parsed record gives back exactly the bytes it was parsed from.

#include "toolbox/files/types.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolbox::alias_detail {

inline constexpr uint32_t kAliasMagic = FourCC("VQal");
inline constexpr uint16_t kAliasVersion = 1;
inline constexpr std::size_t kAliasFixedSize = 60;
inline constexpr std::size_t kAliasMaxPath = 4095;
inline constexpr std::size_t kAliasMaxName = 255;
inline constexpr std::size_t kAliasMaxSize = 16384;

inline constexpr uint8_t kAliasHasBirthTime = 0x01;

enum class AliasKind : uint8_t { file = 0, folder = 1, volumeRoot = 2 };

struct DevId {
    uint32_t major = 0;
    uint32_t minor = 0;
    bool operator==(const DevId&) const = default;
};

struct AliasRecord {
    AliasKind kind = AliasKind::file;
    uint8_t flags = 0;
    uint16_t fileType = 0; // S_IFMT bits
    DevId dev;
    uint64_t ino = 0;
    DevId parentDev;
    uint64_t parentIno = 0;
    int64_t birthSec = 0;
    uint32_t birthNsec = 0;
    std::string path;
    std::string mountPath;
    std::string volumeId;
    std::string targetName;
    std::string parentName;
    std::string volumeName;

    bool hasBirthTime() const { return flags & kAliasHasBirthTime; }
    bool operator==(const AliasRecord&) const = default;
};

// Parses and checks a record: false for anything that is not a well-formed record of a layout
// version this code knows.
[[nodiscard]] bool ParseAliasRecord(std::span<const uint8_t> bytes, AliasRecord& record);

// The record's bytes. The record must satisfy the checks ParseAliasRecord makes
// (IsValidAliasRecord); an invalid one gives an empty vector.
[[nodiscard]] std::vector<uint8_t> SerializeAliasRecord(const AliasRecord& record);
bool IsValidAliasRecord(const AliasRecord& record);

// One line of /proc/self/mountinfo: the device, the root of the mount within its file system,
// where it is mounted, its type and source (octal escapes undone).
struct MountEntry {
    DevId dev;
    std::string root;
    std::string mountPoint;
    std::string fsType;
    std::string source;
};
// The entries of a mountinfo text; lines that are not well formed, or whose mount point is not
// a normal absolute path, are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// Path helpers shared by the record checks and the resolver.
bool IsNormalAbsolutePath(std::string_view path);
// Whether prefix names path itself or one of the folders that hold it.
bool IsPathPrefix(std::string_view prefix, std::string_view path);

} // namespace toolbox::alias_detail
