/*
 * Puts an object or a separator into the editor's item list, either as a new row or in place of
 * the selected one. AddItemFromDialog obtains the object from the chooser and passes it to
 * AddItem, which prepares the alias, frees a slot in gPref, fills it and then brings count, scroll
 * bar, selection and window up to date. The list and its selection are globals, so the order of
 * these steps matters.
 */
#include "editor/core/add_item.h"

#include "editor/core/choose_dialog.h"
#include "editor/core/item_table.h"
#include "editor/core/modules.h"
#include "editor/core/painting.h"
#include "editor/core/row_images.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/files/aliases.h"

namespace editor {

// While true, a newly inserted row does not take over the selection.
bool gDropCount = false;

void AddItem(const std::optional<toolbox::FSSpec>& spec, int16_t mode) {
    if (gTotalItem > kMaxItems - 1) return;
    if (mode == kReplaceMode && gCurrentSelection == -1) return;

    // Make the alias first: a file that is gone by now adds nothing and changes nothing.
    std::optional<toolbox::AliasHandle> alias;
    toolbox::FSSpec shown;
    if (spec) {
        toolbox::AliasHandle record;
        if (toolbox::NewAlias(nullptr, *spec, record) != toolbox::noErr || record.empty()) return;
        // Resolving may update the alias it is given, so a copy is used and the stored record
        // stays as made.
        toolbox::AliasHandle resolving = record;
        bool wasChanged = false;
        if (toolbox::ResolveAliasWithMountFlags(nullptr, resolving, shown, wasChanged,
                                                toolbox::kResolveAliasFileNoUI) != toolbox::noErr)
            shown = *spec;
        alias = std::move(record);
    }

    gNeedUpdate = true;
    const int16_t s = gCurrentSelection;
    int16_t slot;
    if (mode == kReplaceMode) {
        slot = s;
    } else if (s == -1) {
        slot = gTotalItem;
    } else {
        // Runs from the end down so that no row is overwritten before it is copied. With 5 rows
        // and s = 1, rows 4, 3 and 2 move to 5, 4 and 3, and slot 2 takes the new item.
        for (int16_t k = gTotalItem; k >= s + 2; --k)
            CopyData(k, int16_t(k - 1));
        slot = int16_t(s + 1);
    }

    ItemRecord& record = gPref[slot];
    const bool wasSelected = record.selected;
    ReleaseItem(record);
    if (alias) {
        record.aliasSize = int32_t(alias->size());
        record.alias = std::move(alias);
        toolbox::IconRef icon;
        const bool hasIcon = toolbox::GetIconRefFromFile(shown, icon) == toolbox::noErr && icon;
        // An object without an icon keeps its alias but gets the separator's pictures.
        RenderRowPictures(record, hasIcon ? RowStyle::resolved : RowStyle::separator, icon, shown);
        toolbox::ReleaseIconRef(icon);
    } else {
        RenderRowPictures(record, RowStyle::separator, {}, {});
    }

    if (mode == kReplaceMode) {
        record.selected = wasSelected;
    } else {
        ++gTotalItem;
        // The bar's range first, so that a row added past the 18th can be scrolled to.
        if (gTotalItem >= kVisibleRows + 1) {
            SetScrollBarMaximum(kRowHeight * gTotalItem - kListHeight);
            SetScrollBarActive(true);
        }
        if (s != -1 && !gDropCount) {
            gPref[s].selected = false;
            record.selected = true;
            gCurrentSelection = slot;
            CalculateScrollPosition(slot, 0);
        } else {
            record.selected = false;
        }
    }
    PaintMainWindow(false);
}

toolbox::OSErr AddItemFromDialog(int16_t mode) {
    gOtherWindowOpen = true;
    std::optional<toolbox::FSSpec> chosen = ChooseObject(mode);
    if (chosen) AddItem(*chosen, mode);
    gOtherWindowOpen = false;
    // Cancelling the chooser also ends here, so the result does not tell whether a row was added.
    return toolbox::noErr;
}

} // namespace editor
