#pragma once
// An exported launcher's list: 'zqkl' 128 in the resource fork of its own sidecar, laid out like
// an item list file. Reading it treats the sidecar as untrusted bytes: any damage gives a
// defined problem, never a crash.

#include "common/item_list_file.h"
#include "toolbox/files/appledouble.h"
#include "toolbox/files/files.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace launcher {

inline constexpr toolbox::ResType kListType = toolbox::FourCC("zqkl");
inline constexpr int16_t kListID = 128;

enum class ListProblem {
    None,
    NoSidecar,      // the launcher has no "._NAME" beside it
    DamagedSidecar, // the sidecar or its resource fork is not readable as one
    Unreadable,     // the sidecar exists but cannot be read (permissions, size)
    NoList,         // the resource fork holds no 'zqkl' 128
    DamagedList,    // the list ends inside a record, or its count or a length is impossible
};

struct LauncherList {
    ListProblem problem = ListProblem::None;
    std::vector<common::ItemData> items; // empty unless problem is None
    std::vector<uint8_t> icon;           // the launcher's own 'icns' -16455, when it has one
};

// The list and icon held in a sidecar.
LauncherList ListFromSidecar(const toolbox::AppleDouble& sidecar);
// The same from the sidecar's bytes.
LauncherList ParseLauncherSidecar(std::span<const uint8_t> sidecarBytes);
// The list of the launcher whose data fork is at launcherPath.
LauncherList ReadLauncherList(const std::string& launcherPath);

// One item of the list, resolved.
struct LauncherEntry {
    bool separator = false;
    bool resolved = false;
    std::string path;         // the target, when resolved
    std::string recordedName; // the target's name as the alias records it
};

// Resolves every item without user interaction. A separator stays one; an item that does not
// resolve keeps the name its alias records.
std::vector<LauncherEntry> ResolveLauncherList(std::vector<common::ItemData>& items);

} // namespace launcher
