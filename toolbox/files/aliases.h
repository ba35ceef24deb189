#pragma once
// Alias Manager: persistent references to file-system objects that follow their target
// across renames and nearby moves. The record's layout is private to this unit; every other
// part of the system treats it as opaque bytes.

#include "toolbox/files/files.h"

#include <cstdint>
#include <vector>

namespace toolbox {

using AliasHandle = std::vector<uint8_t>; // the record's bytes

inline constexpr uint32_t kResolveAliasFileNoUI = 0x00000001;
inline constexpr uint32_t kResolveAliasTryFileIDFirst = 0x00000002;

// Makes an alias record for target (no relative base: fromFile must be nullptr).
OSErr NewAlias(const FSSpec* fromFile, const FSSpec& target, AliasHandle& alias);

// Resolves without user interaction. On success target names the object; when the record no
// longer described it (renamed, moved) the record is updated in place and wasChanged set.
// A deleted target gives fnfErr, a volume that is not there nsvErr; bytes that are not an
// alias record paramErr. Bounded in time: a dead alias never stalls the caller.
OSErr ResolveAliasWithMountFlags(const FSSpec* fromFile, AliasHandle& alias, FSSpec& target,
                                 bool& wasChanged, uint32_t mountFlags);

enum AliasInfoType : int16_t {
    asiZoneName = -3,
    asiServerName = -2,
    asiVolumeName = -1,
    asiAliasName = 0,  // the target's name
    asiParentName = 1, // the parent folder's name
};
// The recorded target name (asiAliasName), parent name or volume name.
OSErr GetAliasInfo(const AliasHandle& alias, AliasInfoType index, Str63& info);

// Alias files are symbolic links. Resolves spec in place: one link, or the whole chain when
// resolveAliasChains is set. A spec that is no alias file is left as it is (wasAliased false).
// A dangling link gives fnfErr.
OSErr ResolveAliasFileWithMountFlagsNoUI(FSSpec& spec, bool resolveAliasChains,
                                         bool& targetIsFolder, bool& wasAliased,
                                         uint32_t mountFlags);

} // namespace toolbox
