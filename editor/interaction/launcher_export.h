#pragma once
// Exporting the current list as a launcher: a new application file whose data fork is the
// launcher program ('ZQKL' 128 of the editor's resources) and whose resource fork carries the
// list as 'zqkl' 128, in the layout of an item list file, beside the program's other resources.

#include "common/item_list_file.h"
#include "toolbox/files/appledouble.h"
#include "toolbox/files/files.h"

#include <cstdint>
#include <span>
#include <vector>

namespace editor {

inline constexpr toolbox::ResType kLauncherTemplateType = toolbox::FourCC("ZQKL");
inline constexpr toolbox::ResType kLauncherListType = toolbox::FourCC("zqkl");
inline constexpr int16_t kLauncherListID = 128;
inline constexpr toolbox::OSType kLauncherCreator = toolbox::FourCC("ZQKL");
inline constexpr toolbox::OSType kLauncherFileType = toolbox::FourCC("APPL");

// The four templates, as the editor's resource file holds them.
struct LauncherTemplates {
    std::vector<uint8_t> program;  // 'ZQKL' 128: the data fork
    std::vector<uint8_t> fragment; // 'ZQKL' 129: exported as 'cfrg' 0
    std::vector<uint8_t> size;     // 'ZQKL' 130: exported as 'SIZE' -1
    std::vector<uint8_t> icon;     // 'ZQKL' 131: exported as 'icns' -16455
};

// Loads the templates from the editor's resource file: fnfErr when that file is missing,
// resNotFound when one of the four is missing, another error when the file cannot be read.
[[nodiscard]] toolbox::OSErr LoadLauncherTemplates(LauncherTemplates& templates);

// The sidecar of a launcher for this list: Finder info type 'APPL', creator 'ZQKL', the custom
// icon flag and no other; the resource fork 'cfrg' 0, 'SIZE' -1, 'carb' 0 (one byte, 0),
// 'icns' -16455 and 'zqkl' 128 (the list), in this order, without names. paramErr when the list
// cannot be stored.
[[nodiscard]] toolbox::OSErr BuildLauncherSidecar(const LauncherTemplates& templates,
                                                  std::span<const common::ItemData> items,
                                                  toolbox::AppleDouble& sidecar);

// Writes a launcher for the list at file, replacing whatever had that name. Everything is
// built first and both forks are put in place together: on failure the error is returned and
// the old file, if any, is as it was.
[[nodiscard]] toolbox::OSErr WriteLauncher(const toolbox::FSSpec& file,
                                           const LauncherTemplates& templates,
                                           std::span<const common::ItemData> items);

// The current list (the item table's first gTotalItem records).
std::vector<common::ItemData> CurrentListItems();

// The 'BUI2' command: asks for a name and place, then exports the current list there. A
// failure is shown in the alert sheet, saying whether the templates are missing, the disk is
// full or the place cannot be written. Returns the export's result (noErr when cancelled).
toolbox::OSErr ExportLauncher();

} // namespace editor
