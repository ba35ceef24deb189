#include "editor/settings/sheet_protocol.h"

#include "common/module_table.h"
#include "editor/core/general_prefs.h"
#include "editor/core/main_menu.h"
#include "editor/core/main_window_handler.h"
#include "editor/core/modules.h"
#include "editor/core/startup.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

namespace editor {

bool gOtherWindowOpen = false;

using namespace toolbox::literals;

namespace {

void SetMenuEnabled(toolbox::MenuCommand heldCommand, toolbox::MenuItemIndex index, bool enabled) {
    if (!gMenuBar) return;
    toolbox::MenuRef menu = nullptr;
    toolbox::MenuItemIndex found = 0;
    if (toolbox::GetIndMenuItemWithCommandID(gMenuBar, heldCommand, 1, &menu, &found) !=
        toolbox::noErr)
        return;
    if (enabled)
        toolbox::EnableMenuItem(menu, index);
    else
        toolbox::DisableMenuItem(menu, index);
}

// The main window's own command buttons follow the menus, so that nothing starts a second
// window or changes the list while another window is open over it.
void SetMainButtonsEnabled(bool enabled) {
    if (!gMainContent) return;
    for (QAbstractButton* b : gMainContent->findChildren<QAbstractButton*>())
        if (toolbox::GetControlCommandID(b) != 0) b->setEnabled(enabled);
}

} // namespace

void ChangeMenuState(int16_t mode) {
    const bool enable = mode != kOtherWindowOpens;
    using namespace main_menu;
    SetMenuEnabled(kApplicationMenu, kAboutItem, enable);
    SetMenuEnabled(kListMenu, kWholeMenu, enable);
    SetMenuEnabled(kEditMenu, kWholeMenu, enable);
    SetMenuEnabled(kModulesMenu, kWholeMenu, enable);
    SetMenuEnabled(kLauncherMenu, kWholeMenu, enable);
    if (gMenuBar) {
        if (enable)
            toolbox::EnableMenuCommand(gMenuBar, toolbox::kHICommandPreferences);
        else
            toolbox::DisableMenuCommand(gMenuBar, toolbox::kHICommandPreferences);
    }
    SetMainButtonsEnabled(enable);
    if (enable && gKey.module != common::kLauncherModule) SetExportEntryEnabled(false);
    DisableCommandsNotBuilt();
}

void CenterWindow(toolbox::WindowRef window) {
    if (!window) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect s = screen->geometry();
    const QSize w = window->size();
    const int h = (s.width() - w.width()) / 2;
    const int v = (s.height() - w.height()) / 2 - 50;
    window->move(s.left() + h, s.top() + v);
    window->raise();
}

} // namespace editor
