#pragma once
// Alias Manager: persistent references to file-system objects that follow their target
// across renames and nearby moves. The record's layout is private to this unit; every other
// part of the system treats it as opaque bytes.
//
// A record holds the target's absolute path, its volume (mount path and a persistent identity:
// the file system UUID when the system publishes one, else the mount's type and source), the
// device and inode of the target and of its parent folder, the names of target, parent and
// volume, the kind (file, folder, volume root) and the target's birth time where the file
// system keeps one, so that a reused inode number is not taken for the target. A record is
// 72 bytes plus its path, mount path, volume identity and names (typically under 200 bytes).
//
// Resolution never asks the user anything and only reads the file system:
//  1. The recorded path, when it still names the recorded inode (the common, fast case).
//  2. When the volume is not where it was (another device number, or the path is gone), the
//     volume is looked up by its identity; a volume mounted at another place is followed
//     there. No such volume mounted: nsvErr.
//  3. The recorded path naming another object of the same kind (file or folder) is taken as
//     the target: a file replaced under the same name (a document saved by writing a new file
//     and renaming it over the old one) is the file the user means. kResolveAliasTryFileIDFirst
//     searches for the recorded inode first and takes the path only when that fails.
//  4. The recorded inode is searched near its old place: in the recorded parent folder (a
//     rename in place) and its subfolders, then in the folders above it (two levels) with
//     their subfolders (sibling folders); a parent folder that was renamed or moved is found
//     again by its own inode and searched first. Hidden folders are not descended into, and
//     neither is any mount point (by the mount table, before it is opened: a hung network
//     mount would stall the search, an automount would be triggered). The search looks at no
//     more than kAliasSearchMaxEntries directory entries and stops after kAliasSearchMaxMillis
//     (counted from the start of the resolution), looked at before every folder it opens but
//     the recorded parent itself (so that a busy machine still finds a target renamed in
//     place) and every 16 entries, so a dead alias never stalls the caller.
//  5. Otherwise fnfErr.
// A record resolved to anything but exactly what it records is brought up to date in place
// and wasChanged is set; the caller decides whether to store it.
//
// All functions are safe to call from several threads at once.

#include "toolbox/files/files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace toolbox {

using AliasHandle = std::vector<uint8_t>; // the record's bytes

inline constexpr uint32_t kResolveAliasFileNoUI = 0x00000001;
inline constexpr uint32_t kResolveAliasTryFileIDFirst = 0x00000002;

inline constexpr int kAliasSearchMaxEntries = 5000;
inline constexpr int kAliasSearchMaxMillis = 10;
inline constexpr int kAliasMaxChain = 32; // symbolic links followed before a chain is a loop

// Makes an alias record for target (no relative base: fromFile must be nullptr, paramErr
// otherwise). The target must exist (fnfErr); files, folders, volume roots and alias files
// (the link itself, not what it points to) are valid targets.
[[nodiscard]] OSErr NewAlias(const FSSpec* fromFile, const FSSpec& target, AliasHandle& alias);

// Resolves without user interaction. On success target names the object; when the record no
// longer described it (renamed, moved) the record is updated in place and wasChanged set.
// A deleted target gives fnfErr, a volume that is not there nsvErr; bytes that are not an
// alias record paramErr. Bounded in time: a dead alias never stalls the caller.
// fromFile is not used (records carry no relative path). mountFlags: see
// kResolveAliasTryFileIDFirst above; kResolveAliasFileNoUI is implied.
[[nodiscard]] OSErr ResolveAliasWithMountFlags(const FSSpec* fromFile, AliasHandle& alias,
                                               FSSpec& target, bool& wasChanged,
                                               uint32_t mountFlags);

enum AliasInfoType : int16_t {
    asiZoneName = -3,
    asiServerName = -2,
    asiVolumeName = -1,
    asiAliasName = 0,  // the target's name
    asiParentName = 1, // the parent folder's name
};
// The recorded target name (asiAliasName), parent name or volume name, also when the target
// is gone; indexes above 1 give the names of the folders further up the recorded path (up to
// the volume's root folder, whose name is the volume's; beyond it paramErr). A volume root's
// own name is the volume's name and its parent name is empty. Zone and server names are empty
// (volumes here are local). Bytes that are not an alias record: paramErr.
OSErr GetAliasInfo(const AliasHandle& alias, AliasInfoType index, Str63& info);

// Alias files are symbolic links. Resolves spec in place: one link, or the whole chain when
// resolveAliasChains is set (more than kAliasMaxChain links in a row count as a loop: fnfErr).
// A spec that is no alias file is left as it is (wasAliased false, targetIsFolder from the
// object). A dangling link gives fnfErr, a missing object too. A relative link is resolved
// against the folder that holds the link. With one link only, a target that is itself a link
// is the result (targetIsFolder false).
[[nodiscard]] OSErr ResolveAliasFileWithMountFlagsNoUI(FSSpec& spec, bool resolveAliasChains,
                                                       bool& targetIsFolder, bool& wasAliased,
                                                       uint32_t mountFlags);

// ---- Path forms -------------------------------------------------------------------------
// The same operations on absolute paths, for callers that hold paths rather than FSSpecs.

[[nodiscard]] OSErr NewAliasFromPath(const std::string& path, AliasHandle& alias);
// A search that found nothing is not made again for the same record for 30 seconds, unless
// the recorded parent folder changes meanwhile (the object back at its recorded path is
// always found). This makes the next resolution of every record search again.
void ForgetFruitlessSearches();
[[nodiscard]] OSErr ResolveAliasToPath(AliasHandle& alias, std::string& path, bool& wasChanged,
                                       uint32_t mountFlags = 0);
[[nodiscard]] OSErr ResolveAliasFilePath(std::string& path, bool resolveAliasChains,
                                         bool& targetIsFolder, bool& wasAliased);

} // namespace toolbox
