#pragma once
// What start-up adds to the menu bar beyond its nib: the Preferences item's keys, icons on the
// Favorites, launcher and module items, and the module entries that can be chosen themselves.
// Every item is looked up by its command: an item or an icon that is not there leaves the menu
// as it is.

#include "toolbox/desktop/ui_types.h"
#include "toolbox/files/types.h"

#include <cstdint>

namespace editor {

// The editor's icon families are registered under this creator and type while they are set.
inline constexpr toolbox::OSType kMenuIconCreator = toolbox::FourCC("ZQKO");
inline constexpr toolbox::OSType kMenuIconType = toolbox::FourCC("DESK");

// The editor's icon families the menus show.
inline constexpr int16_t kLauncherFamily = 131;    // the exported launcher's own icon
inline constexpr int16_t kVelquinMenuFamily = 133; // Velquin Menu
inline constexpr int16_t kModuleFamily = 134;      // the modules

// Decorates gMenuBar once, at start-up, before the main window shows.
void AddMenuIcon();

// Sets the icon family 'ZQKL' resourceID on the first item with command.
void ChangeSpecificMenuIcon(toolbox::MenuCommand command, int16_t resourceID);

} // namespace editor
