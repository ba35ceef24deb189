#pragma once
// Menus (Menu Manager) on Qt Widgets.
//
// Menus are addressed the platform's way: items by 1-based position in their menu, every
// action counting (separators and submenu entries included); index 0 is the whole menu.
// A menu disabled as a whole sends no command from any of its items, keyboard shortcuts
// included, whatever the items' own state.
//
// A QMenu in a nib with a "command" property gives that command to its entry in the parent
// menu, so the entry is found by command like any item.
//
// Choosable submenu parents: Qt opens a submenu when its entry is clicked and never triggers
// the entry itself. A menu marked choosable (SetMenuItemSubmenuParentChoosable, or the
// dynamic property submenuParentChoosable (bool) on a QMenu in a nib) gets an event filter on the
// menu that shows the entry: releasing the left button on the entry, or pressing Return/Enter while
// it is the active entry, triggers the entry's command and closes the menus. Pointing at the entry
// still opens the submenu.

#include "toolbox/desktop/ui_types.h"

#include <QKeySequence>

#include <cstdint>
#include <string>
#include <string_view>

class QIcon;

namespace toolbox {

inline constexpr OSStatus menuItemNotFoundErr = -5620;

// The root menu bar set by SetMenuBarFromNib (nullptr before).
MenuBarRef AcquireRootMenu();
// Attaches a menu bar to a window (QMainWindow::setMenuBar, or the top of a plain widget's
// layout); the window then receives its commands and menu-opening events. The window takes
// ownership of the menu bar.
void SetWindowMenuBar(WindowRef window, MenuBarRef menuBar);

// Finds the index-th (1-based) item with command, depth first through inMenu (a QMenuBar or
// QMenu; nullptr = the root menu bar). outMenu/outIndex may be null.
OSStatus GetIndMenuItemWithCommandID(QWidget* inMenu, MenuCommand command, uint32_t index,
                                     MenuRef* outMenu, MenuItemIndex* outIndex);
// The menu that holds command (first match), or nullptr.
MenuRef GetMenuHoldingCommand(QWidget* inMenu, MenuCommand command);

uint16_t CountMenuItems(MenuRef menu);
// index 0 = the whole menu (its title in the menu bar and all its items).
void EnableMenuItem(MenuRef menu, MenuItemIndex index);
void DisableMenuItem(MenuRef menu, MenuItemIndex index);
bool IsMenuItemEnabled(MenuRef menu, MenuItemIndex index);
// All items with command, in inMenu (nullptr = the root menu bar).
void EnableMenuCommand(QWidget* inMenu, MenuCommand command);
void DisableMenuCommand(QWidget* inMenu, MenuCommand command);
bool IsMenuCommandEnabled(QWidget* inMenu, MenuCommand command);
void CheckMenuItem(MenuRef menu, MenuItemIndex index, bool checked);
bool IsMenuItemChecked(MenuRef menu, MenuItemIndex index);
OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex index, MenuCommand* outCommand);
OSStatus SetMenuItemCommandID(MenuRef menu, MenuItemIndex index, MenuCommand command);
OSStatus SetMenuItemText(MenuRef menu, MenuItemIndex index, std::string_view text);
std::string GetMenuItemText(MenuRef menu, MenuItemIndex index);
OSStatus SetMenuItemIcon(MenuRef menu, MenuItemIndex index, const QIcon& icon);
// Keyboard shortcut Command(=Ctrl)+character, e.g. ';'.
OSStatus SetMenuItemCommandKey(MenuRef menu, MenuItemIndex index, char character);
// Adds the desktop's own keys for a standard action (none on some desktops) to the item's
// shortcuts, after the ones it has; a key it already has is not added twice.
OSStatus AddMenuItemStandardKeys(MenuRef menu, MenuItemIndex index, QKeySequence::StandardKey key);
// The submenu of an item (nullptr when the item has none).
MenuRef GetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex index);
// Makes the submenu entry at index choosable: choosing it sends the entry's command (set the
// command first with SetMenuItemCommandID, or give the submenu a "command" property).
OSStatus SetMenuItemSubmenuParentChoosable(MenuRef menu, MenuItemIndex index, bool choosable);

} // namespace toolbox
