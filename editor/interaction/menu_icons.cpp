#include "editor/interaction/menu_icons.h"

#include "editor/core/editor_resources.h"
#include "editor/core/main_menu.h"
#include "editor/core/startup.h"
#include "toolbox/desktop/carbon_events.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/desktop/menus.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace editor {

namespace {

// Ctrl+; opens the preferences, beside whatever key the desktop has for them.
constexpr char kPreferencesKey = ';';

struct ItemPlace {
    toolbox::MenuRef menu = nullptr;
    toolbox::MenuItemIndex index = 0;
    explicit operator bool() const { return menu && index != 0; }
};

// The first item with command in inMenu and its submenus (the whole menu bar when inMenu is
// null).
ItemPlace FindItem(toolbox::MenuCommand command, toolbox::MenuRef inMenu = nullptr) {
    ItemPlace place;
    QWidget* searched = inMenu ? static_cast<QWidget*>(inMenu) : static_cast<QWidget*>(gMenuBar);
    if (!searched) return place;
    toolbox::GetIndMenuItemWithCommandID(searched, command, 1, &place.menu, &place.index);
    return place;
}

// The item with command directly in menu (not in one of its submenus).
ItemPlace FindItemOf(toolbox::MenuRef menu, toolbox::MenuCommand command) {
    ItemPlace place = FindItem(command, menu);
    return place.menu == menu ? place : ItemPlace{};
}

void SetSystemIcon(toolbox::MenuCommand command, toolbox::OSType iconType) {
    const ItemPlace item = FindItem(command);
    if (!item) return;
    toolbox::IconRef icon;
    if (toolbox::GetIconRef(toolbox::kOnSystemDisk, toolbox::kSystemIconsCreator, iconType, icon) ==
        toolbox::noErr)
        toolbox::SetMenuItemIconRef(item.menu, item.index, icon);
    toolbox::ReleaseIconRef(icon);
}

// The family as an icon reference, registered under the editor's creator and type; a null
// reference, registering nothing, when the editor has no family of that id.
toolbox::IconRef RegisterFamily(int16_t resourceID) {
    toolbox::IconRef icon = EditorFamilyIcon(resourceID);
    if (icon) toolbox::RegisterIconRef(kMenuIconCreator, kMenuIconType, icon);
    return icon;
}

// The registration is kept while gIsPanther is set (always so here: the menus hold the icon
// by reference); otherwise it is dropped once the icon is set.
void UnregisterFamilyUnlessPanther() {
    if (!gIsPanther) toolbox::UnregisterIconRef(kMenuIconCreator, kMenuIconType);
}

void SetPreferencesKeys() {
    toolbox::EnableMenuCommand(gMenuBar, toolbox::kHICommandPreferences);
    const ItemPlace item = FindItem(toolbox::kHICommandPreferences);
    if (!item) return;
    toolbox::SetMenuItemCommandKey(item.menu, item.index, kPreferencesKey);
    toolbox::AddMenuItemStandardKeys(item.menu, item.index, QKeySequence::Preferences);
}

void SetModuleIcons(toolbox::MenuRef modulesMenu) {
    toolbox::IconRef icon = RegisterFamily(kModuleFamily);
    if (!icon) return;
    for (toolbox::MenuCommand command : main_menu::kModuleIconItems)
        if (const ItemPlace item = FindItemOf(modulesMenu, command))
            toolbox::SetMenuItemIconRef(item.menu, item.index, icon);
    UnregisterFamilyUnlessPanther();
    toolbox::ReleaseIconRef(icon);
}

void MakeModuleParentsChoosable(toolbox::MenuRef modulesMenu) {
    for (toolbox::MenuCommand command : main_menu::kChoosableModuleParents)
        if (const ItemPlace item = FindItemOf(modulesMenu, command))
            toolbox::SetMenuItemSubmenuParentChoosable(item.menu, item.index, true);
}

} // namespace

void ChangeSpecificMenuIcon(toolbox::MenuCommand command, int16_t resourceID) {
    const ItemPlace item = FindItem(command);
    if (!item) return;
    toolbox::IconRef icon = RegisterFamily(resourceID);
    if (!icon) return;
    toolbox::SetMenuItemIconRef(item.menu, item.index, icon);
    UnregisterFamilyUnlessPanther();
    toolbox::ReleaseIconRef(icon);
}

void AddMenuIcon() {
    if (!gMenuBar) return;
    SetPreferencesKeys();

    SetSystemIcon(main_menu::kFavoritesItem, toolbox::kToolbarFavoritesIcon);
    SetSystemIcon(main_menu::kRemoteFolderItem, toolbox::kGenericIDiskIcon);

    ChangeSpecificMenuIcon(main_menu::kLauncherListItem, kLauncherFamily);
    ChangeSpecificMenuIcon(main_menu::kExportLauncherCommand, kLauncherFamily);
    ChangeSpecificMenuIcon(main_menu::kVelquinMenuModule, kVelquinMenuFamily);

    if (toolbox::MenuRef modulesMenu =
            toolbox::GetMenuHoldingCommand(gMenuBar, main_menu::kModulesMenu)) {
        SetModuleIcons(modulesMenu);
        MakeModuleParentsChoosable(modulesMenu);
    }
}

} // namespace editor
