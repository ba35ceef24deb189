#pragma once
// Resource Manager on the resource fork kept in a file's AppleDouble sidecar ("._NAME"),
// in the classic resource-fork layout. The data fork is never touched.

#include "toolbox/files/files.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toolbox {

// Resource attribute bits (reference-list entries).
inline constexpr uint8_t resSysHeap = 0x40;
inline constexpr uint8_t resPurgeable = 0x20;
inline constexpr uint8_t resLocked = 0x10;
inline constexpr uint8_t resProtected = 0x08;
inline constexpr uint8_t resPreload = 0x04;
inline constexpr uint8_t resChanged = 0x02;

// The custom icon of a file: an 'icns' family with this ID in its own resource fork.
inline constexpr int16_t kCustomIconResource = -16455;

// An in-memory resource fork: parse from bytes, edit, serialise back. Resources of types the
// caller never touches are written back byte for byte (data, name, attributes, ID, order).
//
// Serialize writes the data area at 256, one block per resource in reference order, and the
// map right after it. The 112-byte system area is written as zeros (the file system's scratch
// space; it carries nothing of the user's); the 128-byte application area is written back as
// it was read (zeros for a new fork).
class ResourceFork {
public:
    struct Resource {
        ResType type = 0;
        int16_t id = 0;
        std::optional<std::string> name; // nullopt: no name (offset -1 in the file)
        uint8_t attributes = 0;
        std::vector<uint8_t> data;
        bool operator==(const Resource&) const = default;
    };

    // An empty fork (no types).
    ResourceFork() = default;
    // Parses fork bytes; an empty span is an empty fork. Anything out of bounds or
    // inconsistent (offsets or counts out of range, lists that overlap or run past the end,
    // data or names outside their areas, data blocks shared by two resources) fails with
    // mapReadErr and leaves out untouched. A type that appears twice in the type list is
    // read as one.
    [[nodiscard]] static OSErr Parse(std::span<const uint8_t> bytes, ResourceFork& out);
    std::vector<uint8_t> Serialize() const;

    int16_t Count(ResType type) const;
    int16_t CountTypes() const;
    const Resource* Get(ResType type, int16_t id) const;
    // Adds a resource after the others of its type (a new type goes last); addResFailed if
    // one of that type and ID exists or the fork would outgrow what its layout can address
    // (16 MiB of data, 64 KiB of map), paramErr for a name longer than 255 bytes.
    OSErr Add(ResType type, int16_t id, std::optional<std::string> name, std::vector<uint8_t> data);
    // Replaces the data of an existing resource; resNotFound otherwise, memFullErr when the
    // fork would outgrow its layout (the old data stays).
    OSErr Update(ResType type, int16_t id, std::vector<uint8_t> data);
    // rmvResFailed when there is no such resource.
    OSErr Remove(ResType type, int16_t id);
    const std::vector<Resource>& resources() const { return resources_; }
    uint16_t mapAttributes() const { return mapAttributes_; }

    bool operator==(const ResourceFork&) const = default;

private:
    bool LayoutFits() const;

    std::vector<Resource> resources_; // grouped by type in type-list order, then list order
    uint16_t mapAttributes_ = 0;
    std::array<uint8_t, 128> applicationArea_{};
};

// ---- File-level API with the platform's names ------------------------------------------------
//
// Open resource files form a chain in opening order; the one most recently opened (or chosen
// with UseResFile) is the current resource file, which the "1" calls work on. Closing the
// current file makes the most recently opened one still open current. Every call sets
// ResError(). A symbolic link (an alias file) stands for the file it points at, as it does
// for the data fork, so both forks of a linked file stay together.

// Creates an empty resource fork. A missing file is created first (empty data fork) with
// creator and type in its Finder info. A file that already has a resource fork is left
// alone and dupFNErr returned; an existing file without one gets an empty fork, keeping its
// Finder info and every other sidecar entry. A damaged sidecar is never overwritten (its
// error is returned). A folder has no resource fork (fnfErr).
[[nodiscard]] OSErr FSpCreateResFile(const FSSpec& spec, OSType creator, OSType fileType,
                                     ScriptCode script);
// Opens a file's resource fork; returns a reference number >0, or -1 with ResError() set:
// fnfErr when the file is missing (or is a folder), eofErr when it has no resource fork (the
// classic answer for an empty fork), mapReadErr when the sidecar or the fork is damaged, permErr
// when writing is asked for a locked file (no write permission bits). fsCurPerm opens read-write
// when the file is not locked, read-only otherwise. Opening a file that is already open
// returns the same reference number and makes it current.
[[nodiscard]] int16_t FSpOpenResFile(const FSSpec& spec, int8_t permission);
OSErr ResError();
// Makes an open resource file current; resFNotFound (current unchanged) for any other number.
void UseResFile(int16_t refNum);
// The current resource file, 0 when none is open.
int16_t CurResFile();
// The following work on the current resource file (resFNotFound when none is open).
int16_t Count1Resources(ResType type);
// A copy of the resource's data, or nullopt with ResError() == resNotFound.
std::optional<std::vector<uint8_t>> Get1Resource(ResType type, int16_t id);
// An empty name stores the resource without a name. addResFailed for an existing type and
// ID, wrPermErr when the file is open read-only.
void AddResource(std::vector<uint8_t> data, ResType type, int16_t id, std::string_view name);
// Replaces the data of an existing resource (the classic "ChangedResource + WriteResource",
// written at the next update or close); resNotFound, wrPermErr as above.
void SetResourceData(ResType type, int16_t id, std::vector<uint8_t> data);
// rmvResFailed when there is no such resource; wrPermErr when read-only.
void RemoveResource(ResType type, int16_t id);
// Writes the fork to the sidecar when it changed (through WriteSidecar: atomic, keeping the
// Finder info and every other entry as they are on disk at that moment). A failed write is
// reported in ResError() and the changes stay pending.
void UpdateResFile(int16_t refNum);
// Writes (when changed) and closes; rfNumErr for a number that is not open. The file is
// closed even when the write fails (ResError() tells).
void CloseResFile(int16_t refNum);

// Path forms of the two file calls above, for callers that hold a path.
OSErr CreateResFileAtPath(const std::string& path, OSType creator, OSType fileType);
int16_t OpenResFileAtPath(const std::string& path, int8_t permission);
// Opens a fork held in memory (for instance a program's own resources shipped with it),
// read-only; -1 with ResError() == mapReadErr when the bytes are not a resource fork
// (eofErr when there are none).
int16_t OpenResFileFromBytes(std::span<const uint8_t> forkBytes);

} // namespace toolbox
