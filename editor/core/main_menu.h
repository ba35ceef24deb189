#pragma once
// The places of the main nib's menu items that the editor addresses by position: the Menu
// Manager's 1-based positions, separators counting, 0 for the whole menu. Each menu is found
// by a command it holds. The items that start-up decorates are named by their commands.

#include "toolbox/desktop/ui_types.h"

namespace editor::main_menu {

inline constexpr toolbox::MenuItemIndex kWholeMenu = 0;

// The menu holding About (the Help menu on this desktop).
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

// The items that start-up decorates. The Favorites item and its companion get system icons
// (a star, a remote folder), the launcher items and Velquin Menu's module their own families.
inline constexpr toolbox::MenuCommand kFavoritesItem = toolbox::FourCC("OPFF");
inline constexpr toolbox::MenuCommand kRemoteFolderItem = toolbox::FourCC("NEWW");
inline constexpr toolbox::MenuCommand kLauncherListItem = toolbox::FourCC("BUI1");
inline constexpr toolbox::MenuCommand kExportLauncherCommand = toolbox::FourCC("BUI2");
inline constexpr toolbox::MenuCommand kVelquinMenuModule = toolbox::FourCC("8MOD");

// The entries of the Modules menu that carry the module icon: every module but Velquin Menu,
// which has its own.
inline constexpr toolbox::MenuCommand kModuleIconItems[] = {
    toolbox::FourCC("LMOD"), toolbox::FourCC("WMOD"), toolbox::FourCC("FMOD"),
    toolbox::FourCC("5MOD"), toolbox::FourCC("6MOD"), toolbox::FourCC("4MOD"),
    toolbox::FourCC("7MOD")};

// The submenu entries of the Modules menu that can be chosen themselves: choosing one opens its
// module, pointing at it opens its settings.
inline constexpr toolbox::MenuCommand kChoosableModuleParents[] = {
    toolbox::FourCC("LMOD"), toolbox::FourCC("FMOD"), toolbox::FourCC("5MOD"),
    toolbox::FourCC("6MOD"), toolbox::FourCC("8MOD"), toolbox::FourCC("7MOD")};

} // namespace editor::main_menu
