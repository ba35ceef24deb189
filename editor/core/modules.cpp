#include "editor/core/modules.h"

#include "common/item_list_file.h"
#include "common/module_table.h"
#include "editor/core/general_prefs.h"
#include "editor/core/item_table.h"
#include "editor/core/main_menu.h"
#include "editor/core/painting.h"
#include "editor/core/quit.h"
#include "editor/core/row_images.h"
#include "editor/core/startup.h"
#include "editor/settings/about_quit_alert.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/desktop/menus.h"
#include "toolbox/desktop/windows.h"

#include <QMainWindow>
#include <QMenuBar>

#include <vector>

namespace editor {

toolbox::Str31 gPreferenceName;
toolbox::OSType gGenericIcon = 0;
bool gNeedUpdate = false;
bool gListNeedsBackup = false;

using namespace toolbox::literals;

void SetExportEntryEnabled(bool enabled) {
    toolbox::MenuRef menu = nullptr;
    toolbox::MenuItemIndex index = 0;
    if (!gMenuBar || toolbox::GetIndMenuItemWithCommandID(gMenuBar, main_menu::kLauncherMenu, 1,
                                                          &menu, &index) != toolbox::noErr)
        return;
    if (enabled)
        toolbox::EnableMenuItem(menu, main_menu::kExportLauncherItem);
    else
        toolbox::DisableMenuItem(menu, main_menu::kExportLauncherItem);
}

namespace {

// Fills slot from one item of the file: resolves it (keeping an updated alias record for the
// next save) and renders its row in the resolved, unresolved or separator style.
void LoadItem(ItemRecord& record, common::ItemData& data) {
    ReleaseItem(record);
    record.aliasSize = int32_t(data.alias.size());
    if (data.isSeparator()) {
        RenderRowPictures(record, RowStyle::separator, {}, {});
        return;
    }
    toolbox::FSSpec target;
    bool wasChanged = false;
    if (common::ResolveItem(data, target, wasChanged) == toolbox::noErr) {
        record.aliasSize = int32_t(data.alias.size()); // the updated record, if it changed
        record.alias = data.alias;
        toolbox::IconRef icon;
        const bool hasIcon = toolbox::GetIconRefFromFile(target, icon) == toolbox::noErr && icon;
        RenderRowPictures(record, hasIcon ? RowStyle::resolved : RowStyle::separator, icon, target);
    } else {
        record.alias = data.alias;
        toolbox::Str63 recorded;
        common::RecordedItemName(data, recorded);
        toolbox::FSSpec named; // names nothing on disk: the recorded name is drawn
        named.vRefNum = 0;
        named.parID = 0;
        named.name.assign(recorded.view());
        toolbox::IconRef icon;
        toolbox::GetIconRef(toolbox::kOnSystemDisk, toolbox::kSystemIconsCreator, gGenericIcon,
                            icon);
        RenderRowPictures(record, icon ? RowStyle::unresolved : RowStyle::separator, icon, named);
    }
    record.selected = false;
}

} // namespace

void SwitchModule(int16_t module) {
    // 1. Offer to save the current list; a cancel (or a failed save) changes nothing.
    if (PerformQuit(kModuleSwitchMode) == -1) return;
    const common::ModuleInfo* info = common::ModuleByNumber(common::ValidModuleOrDefault(module));

    // 2-3.
    SetExportEntryEnabled(false);
    gKey.module = info->number;

    // 4. Release the current list.
    for (int i = 0; i < gTotalItem; ++i)
        ReleaseItem(gPref[i]);
    ReleaseItem(gPref[kSpareSlot]);
    gTotalItem = 0;

    // 5.
    gPreferenceName.assign(info->fileName);
    gGenericIcon = info->genericIcon;
    if (info->number == common::kLauncherModule) SetExportEntryEnabled(true);

    // 6.
    gNeedUpdate = false;
    gOtherWindowOpen = false;
    gCurrentSelection = -1;
    gOldSelection = -1;
    if (gMainWindow) toolbox::SetWTitle(gMainWindow, toolbox::Str255(gPreferenceName.view()));

    // 7-9. Load the file; a missing folder or file is an empty list, and nothing is created.
    common::ItemListRead read = common::ReadItemList(gPreferenceName.view());
    gListNeedsBackup = common::ListReadIncompletely(read);
    const std::size_t count = std::min(read.items.size(), std::size_t(kTableSlots));
    gTotalItem = int16_t(count);
    SetScrollBarValue(0);
    gScrollValue = 0;
    UpdateScrollBarRange();
    for (std::size_t i = 0; i < count; ++i)
        LoadItem(gPref[i], read.items[i]);

    // 10.
    PaintMainWindow(false);

    // What is on disk but not in the list is never lost unseen: the user hears of it now, and
    // the file is kept as a backup before the first save over it. (At start-up the window
    // is not shown yet; start-up tells once it is.)
    if (gListNeedsBackup && gMainWindow && gMainWindow->isVisible())
        ShowAlertWindow("List Read Err");
}

toolbox::OSErr SavePref() {
    if (gListNeedsBackup) {
        std::string backup;
        if (const toolbox::OSErr err = common::BackUpItemList(gPreferenceName.view(), backup);
            err != toolbox::noErr)
            return err; // the file stays as it was, and the list unsaved
        gListNeedsBackup = false;
    }
    std::vector<common::ItemData> items;
    items.reserve(std::size_t(std::max<int16_t>(gTotalItem, 0)));
    for (int i = 0; i < gTotalItem; ++i) {
        common::ItemData data;
        if (gPref[i].aliasSize > 0 && gPref[i].alias) data.alias = *gPref[i].alias;
        items.push_back(std::move(data));
    }
    const toolbox::OSErr err = common::WriteItemList(gPreferenceName.view(), items);
    if (err == toolbox::noErr) gNeedUpdate = false;
    return err;
}

} // namespace editor
