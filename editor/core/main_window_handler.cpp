#include "editor/core/main_window_handler.h"

#include "common/module_table.h"
#include "editor/core/add_item.h"
#include "editor/core/edit_commands.h"
#include "editor/core/item_table.h"
#include "editor/core/main_menu.h"
#include "editor/core/modules.h"
#include "editor/core/painting.h"
#include "editor/core/quit.h"
#include "editor/core/startup.h"
#include "editor/interaction/contextual_menu.h"
#include "editor/interaction/finder_actions.h"
#include "editor/interaction/launcher_export.h"
#include "editor/interaction/mouse.h"
#include "editor/interaction/web_location.h"
#include "editor/settings/about_quit_alert.h"
#include "editor/settings/favorites_window.h"
#include "editor/settings/folder_window.h"
#include "editor/settings/icon_window.h"
#include "editor/settings/launch_window.h"
#include "editor/settings/menu_window.h"
#include "editor/settings/move_window.h"
#include "editor/settings/option_window.h"
#include "editor/settings/parent_window.h"
#include "editor/settings/pref_window.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/input.h"

#include <QMenuBar>
#include <QTimer>

#include <algorithm>

namespace editor {

using namespace toolbox::literals;
using toolbox::Event;
using toolbox::EventTypeSpec;

std::vector<EventTypeSpec> MainWindowEventTypes() {
    using namespace toolbox;
    return {
        {kEventClassCommand, kEventCommandProcess},
        {kEventClassMouse, kEventMouseWheelMoved},
        {kEventClassMouse, kEventMouseDown},
        {kEventClassMouse, kEventMouseDragged},
        {kEventClassMouse, kEventMouseUp},
        {kEventClassKeyboard, kEventRawKeyDown},
        {kEventClassKeyboard, kEventRawKeyRepeat},
        {kEventClassMenu, kEventMenuOpening},
        {kEventClassWindow, kEventWindowDrawContent},
        {kEventClassWindow, kEventWindowActivated},
        {kEventClassWindow, kEventWindowContextualMenuSelect},
        {kEventClassWindow, kEventWindowClose},
    };
}

void DisableUnusedMenu() {
    if (!gMenuBar) return;
    toolbox::MenuRef menu = toolbox::GetMenuHoldingCommand(gMenuBar, main_menu::kListMenu);
    if (!menu) return;
    const bool selected = gCurrentSelection >= 0 && gCurrentSelection < gTotalItem;
    for (toolbox::MenuItemIndex i :
         {main_menu::kDeleteItem, main_menu::kMoveUpItem, main_menu::kMoveDownItem}) {
        if (selected)
            toolbox::EnableMenuItem(menu, i);
        else
            toolbox::DisableMenuItem(menu, i);
    }
    if (selected && gPref[gCurrentSelection].aliasSize != 0)
        toolbox::EnableMenuItem(menu, main_menu::kShowItem);
    else
        toolbox::DisableMenuItem(menu, main_menu::kShowItem);
    auto enableCommand = [](toolbox::MenuCommand command, bool enabled) {
        if (enabled)
            toolbox::EnableMenuCommand(gMenuBar, command);
        else
            toolbox::DisableMenuCommand(gMenuBar, command);
    };
    enableCommand("UPDx"_4cc, selected);
    const bool full = gTotalItem >= kMaxItems;
    enableCommand("ADDI"_4cc, !full);
    enableCommand("ADDS"_4cc, !full);
}

bool DoMainWindowCommand(toolbox::MenuCommand command) {
    if (DoEditCommand(command)) return true;
    if (const int16_t module = common::ModuleForCommand(command)) {
        SwitchModule(module);
        return true;
    }
    switch (command) {
    case "ADDI"_4cc:
        AddItemFromDialog(kAddMode);
        return true;
    case "UPDx"_4cc:
        AddItemFromDialog(kReplaceMode);
        return true;
    case "ADDS"_4cc:
        AddItem(std::nullopt, kAddMode);
        return true;
    case "DELI"_4cc:
        DeleteItem();
        return true;
    case "DELA"_4cc:
        DeleteAllItems();
        return true;
    case "MOVU"_4cc:
        MoveUp();
        return true;
    case "MOVD"_4cc:
        MoveDown();
        return true;
    case "SAVE"_4cc:
        // A list that could not be written stays changed, and the user is told.
        if (SavePref() != toolbox::noErr) ShowAlertWindow("Save Err");
        return true;
    case "ABOT"_4cc:
        ShowAboutWindow();
        return true;
    case "QUIT"_4cc:
    case "quit"_4cc:
        PerformQuit(kQuitMode);
        return true;
    case "SHOR"_4cc:
        SendAppleEvent(toolbox::kAEMakeObjectsVisible);
        return true;
    case "OPFF"_4cc:
        OpenFavoritesFolder();
        return true;
    // The settings sheets.
    case "7MoD"_4cc:
        ShowPrefWindow();
        return true;
    case "pref"_4cc:
        ShowOptionWindow();
        return true;
    case "aMOD"_4cc:
        ShowMenuWindow();
        return true;
    case "7mod"_4cc:
        ShowParentWindow();
        return true;
    case "BUI2"_4cc:
        ExportLauncher();
        return true;
    case "LMoD"_4cc:
        ShowLaunchWindow();
        return true;
    case "EMOD"_4cc:
        ShowMoveWindow("Ferrant.plugin :", kMoveItemsSettingFile);
        return true;
    case "CMOD"_4cc:
        ShowMoveWindow("Tallisk.plugin :", kMakeAliasSettingFile);
        return true;
    case "FIMD"_4cc:
        ShowFavoriteSettingWindow();
        return true;
    case "fmOD"_4cc:
        ShowFolderSettingWindow();
        return true;
    case "NEWW"_4cc:
        NewWebLocation();
        return true;
    case "AMOD"_4cc:
        ShowIconWindow();
        return true;
    default:
        return false;
    }
}

namespace {

constexpr int32_t kWheelNotch = 120;
// The part of a notch turned so far and not yet scrolled (touchpads, fine wheels).
int32_t gWheelPending = 0;

// One row a notch; the small steps of a touchpad or a fine wheel add up to a notch first.
void ScrollByWheel(int32_t angle) {
    if (gTotalItem < kVisibleRows + 1) {
        gWheelPending = 0;
        return;
    }
    // Turning back starts afresh.
    if ((gWheelPending > 0 && angle < 0) || (gWheelPending < 0 && angle > 0)) gWheelPending = 0;
    gWheelPending += angle;
    const int32_t notches = gWheelPending / kWheelNotch;
    if (notches == 0) return;
    gWheelPending -= notches * kWheelNotch;
    int32_t v = GetScrollBarValue();
    v = std::clamp(v - notches * kRowHeight, 0, std::max(GetScrollBarMaximum(), 0));
    SetScrollBarValue(v);
    gScrollValue = int16_t(v);
    PaintMainWindow(false);
}

} // namespace

toolbox::OSStatus MainWindowEventHandler(const Event& event) {
    using namespace toolbox;
    switch (event.eventClass) {
    case kEventClassCommand: {
        const MenuCommand command = event.commandID;
        if (!DoMainWindowCommand(command)) return eventNotHandledErr;
        // The standard Quit and Preferences are ours alone: a cancelled quit must not go on
        // to end the application.
        if (command == kHICommandQuit || command == kHICommandPreferences) return noErr;
        return eventNotHandledErr;
    }
    case kEventClassKeyboard:
        switch (event.charCode) {
        case kBackspaceCharCode:
            DeleteItem();
            break;
        case kUpArrowCharCode:
            MoveUpSelectionUp();
            break;
        case kDownArrowCharCode:
            MoveUpSelectionDown();
            break;
        default:
            break;
        }
        return eventNotHandledErr;
    case kEventClassMenu:
        if (event.kind == kEventMenuOpening) {
            DisableUnusedMenu();
            UpdateEditMenu();
        }
        return eventNotHandledErr;
    case kEventClassMouse:
        switch (event.kind) {
        case kEventMouseWheelMoved:
            ScrollByWheel(event.wheelAngle);
            break;
        case kEventMouseDown:
            // Qt delivers the second press of a double-click as a double-click event: it is
            // a mouse-down like any other, and the list counts the clicks by time itself.
            HandleMouseDown();
            break;
        case kEventMouseDragged:
            // The click that activates the window never starts a drag-reorder.
            if (uint32_t(TickCount() - gActivate) > 25) HandleMouseDrag();
            break;
        case kEventMouseUp:
            if (gDrag) HandleMouseUp();
            break;
        default:
            break;
        }
        return eventNotHandledErr;
    case kEventClassWindow:
        switch (event.kind) {
        case kEventWindowActivated:
            gActivate = TickCount();
            break;
        case kEventWindowClose:
            if (PerformQuit(kQuitMode) == -1) return eventInternalErr;
            break;
        case kEventWindowContextualMenuSelect:
            // The menu key and Shift+F10 open it at the selected row, wherever the pointer is.
            if (gCurrentSelection >= 0 && (event.byKeyboard || gListRect.contains(event.where)))
                HandleContextualMenu(event.byKeyboard);
            break;
        case kEventWindowDrawContent:
            // The header band and the list area draw themselves from their own buffers.
            break;
        default:
            break;
        }
        return eventNotHandledErr;
    default:
        return eventNotHandledErr;
    }
}

void TimerProc() {
    // Only a drag-reorder in progress has anything to do on the timer: it goes on while the
    // button is held, even with the mouse still, and ends when a lost mouse-up left it going.
    if (gDrag) {
        if (toolbox::Button())
            HandleMouseDrag();
        else
            HandleMouseUp();
    }
    if (!gDrag && gTimer) gTimer->stop();
}

} // namespace editor
