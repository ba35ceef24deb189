#pragma once
// The places of the main nib's menu items that the editor addresses by position: the Menu
// Manager's 1-based positions, separators counting, 0 for the whole menu. Each menu is found
// by a command it holds.

#include "toolbox/desktop/ui_types.h"

#include <algorithm>
#include <iterator>

namespace editor::main_menu {

inline constexpr toolbox::MenuItemIndex kWholeMenu = 0;

// The application menu.
inline constexpr toolbox::MenuCommand kApplicationMenu = toolbox::FourCC("ABOT");
inline constexpr toolbox::MenuItemIndex kAboutItem = 1; // 'ABOT'

// The List menu.
inline constexpr toolbox::MenuCommand kListMenu = toolbox::FourCC("ADDI");
inline constexpr toolbox::MenuItemIndex kDeleteItem = 4;    // 'DELI'
inline constexpr toolbox::MenuItemIndex kShowItem = 7;      // 'SHOR'
inline constexpr toolbox::MenuItemIndex kMoveUpItem = 9;    // 'MOVU'
inline constexpr toolbox::MenuItemIndex kMoveDownItem = 10; // 'MOVD'

// The Edit menu.
inline constexpr toolbox::MenuCommand kEditMenu = toolbox::FourCC("cut ");

// The Modules menu (its first entry, the Velquin submenu, sends 'LMOD').
inline constexpr toolbox::MenuCommand kModulesMenu = toolbox::FourCC("LMOD");

// The Launcher menu.
inline constexpr toolbox::MenuCommand kLauncherMenu = toolbox::FourCC("BUI1");
inline constexpr toolbox::MenuItemIndex kExportLauncherItem = 3; // 'BUI2'

// The commands whose windows are not built yet. Their items stay disabled whatever else enables
// the menus, so that no enabled item does nothing; a command leaves this list when its window
// is built.
inline constexpr toolbox::MenuCommand kCommandsNotBuilt[] = {toolbox::FourCC("AMOD")};

constexpr bool IsCommandBuilt(toolbox::MenuCommand command) {
    return std::find(std::begin(kCommandsNotBuilt), std::end(kCommandsNotBuilt), command) ==
           std::end(kCommandsNotBuilt);
}

} // namespace editor::main_menu
