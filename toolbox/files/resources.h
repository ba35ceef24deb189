#pragma once
// Resource Manager on the resource fork kept in a file's AppleDouble sidecar ("._NAME"),
// in the classic resource-fork layout. The data fork is never touched.

#include "toolbox/files/files.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace toolbox {

// An in-memory resource fork: parse from bytes, edit, serialise back. Resources of types the
// caller never touches are written back byte for byte.
class ResourceFork {
public:
    struct Resource {
        ResType type = 0;
        int16_t id = 0;
        std::optional<std::string> name;
        uint8_t attributes = 0;
        std::vector<uint8_t> data;
    };

    // An empty fork (no types).
    ResourceFork() = default;
    // Parses fork bytes; a damaged fork fails with mapReadErr, an empty span is an empty fork.
    static OSErr Parse(std::span<const uint8_t> bytes, ResourceFork& out);
    std::vector<uint8_t> Serialize() const;

    int16_t Count(ResType type) const;
    const Resource* Get(ResType type, int16_t id) const;
    // Adds a resource; addResFailed if one of that type and ID exists.
    OSErr Add(ResType type, int16_t id, std::optional<std::string> name,
              std::vector<uint8_t> data);
    // Replaces the data of an existing resource; resNotFound otherwise.
    OSErr Update(ResType type, int16_t id, std::vector<uint8_t> data);
    OSErr Remove(ResType type, int16_t id);
    const std::vector<Resource>& resources() const { return resources_; }

private:
    std::vector<Resource> resources_; // in type-list order, then reference-list order
    uint16_t mapAttributes_ = 0;
};

// ---- File-level API with the platform's names ------------------------------------------------

// Creates an empty resource fork (an existing one is left alone). Sets the Finder info's type
// and creator when the file is created.
OSErr FSpCreateResFile(const FSSpec& spec, OSType creator, OSType fileType, ScriptCode script);
// Opens a file's resource fork; returns a reference number >0, or -1 with ResError() set
// (fnfErr when the file is missing, resFNotFound/eofErr when it has no resource fork,
// mapReadErr when the fork is damaged).
int16_t FSpOpenResFile(const FSSpec& spec, int8_t permission);
OSErr ResError();
void UseResFile(int16_t refNum);
int16_t CurResFile();
// The following work on the current resource file.
int16_t Count1Resources(ResType type);
// A copy of the resource's data, or nullopt with ResError() == resNotFound.
std::optional<std::vector<uint8_t>> Get1Resource(ResType type, int16_t id);
void AddResource(std::vector<uint8_t> data, ResType type, int16_t id, std::string_view name);
// Replaces the data of an existing resource (the classic "ChangedResource + WriteResource").
void SetResourceData(ResType type, int16_t id, std::vector<uint8_t> data);
void RemoveResource(ResType type, int16_t id);
// Writes the fork to the sidecar when it changed.
void UpdateResFile(int16_t refNum);
// Writes (when changed) and closes.
void CloseResFile(int16_t refNum);

} // namespace toolbox
