/*
 * Holds the list as a dense run of records in slots 0 to gTotalItem - 1 and edits it in place.
 * Deleting and moving shift whole records with CopyData, then bring the selection and scroll bar
 * into line and repaint last, so that painting sees the finished state. The selection is kept
 * twice, as gCurrentSelection and as each record's selected flag, and the two must change
 * together. gScrollValue is copied back from the bar after a change because the bar may clamp what
 * it is given.
 */
#include "editor/core/item_table.h"

#include "editor/core/modules.h"
#include "editor/core/painting.h"

#include <QScrollBar>

#include <algorithm>

namespace editor {

std::array<ItemRecord, kTableSlots + 1> gPref;
int16_t gTotalItem = 0;
int16_t gCurrentSelection = -1;
int16_t gOldSelection = -1;
int16_t gScrollValue = 0;
bool gHighest = false;
bool gLowest = false;
QScrollBar* gScrollBarRef = nullptr;

namespace {
// The bar's state when there is no bar.
int32_t sValue = 0;
int32_t sMaximum = 0;
bool sActive = false;
} // namespace

int32_t GetScrollBarValue() {
    return gScrollBarRef ? gScrollBarRef->value() : sValue;
}

int32_t GetScrollBarMaximum() {
    return gScrollBarRef ? gScrollBarRef->maximum() : sMaximum;
}

bool IsScrollBarActive() {
    return gScrollBarRef ? gScrollBarRef->isEnabled() : sActive;
}

void SetScrollBarValue(int32_t value) {
    // The clamp uses the current maximum, so when the range grows the maximum has to be raised
    // before the value.
    value = std::clamp(value, 0, GetScrollBarMaximum());
    if (gScrollBarRef)
        gScrollBarRef->setValue(value);
    else
        sValue = value;
}

void SetScrollBarMaximum(int32_t maximum) {
    maximum = std::max(maximum, 0);
    if (gScrollBarRef) {
        gScrollBarRef->setMaximum(maximum); // QScrollBar lowers the value itself
    } else {
        sMaximum = maximum;
        sValue = std::min(sValue, sMaximum);
    }
}

void SetScrollBarActive(bool active) {
    if (gScrollBarRef)
        gScrollBarRef->setEnabled(active);
    else
        sActive = active;
}

void UpdateScrollBarRange() {
    if (gTotalItem >= kVisibleRows + 1) {
        SetScrollBarMaximum(kRowHeight * gTotalItem - kListHeight);
        SetScrollBarActive(true);
    } else {
        SetScrollBarMaximum(0);
        SetScrollBarValue(0);
        SetScrollBarActive(false);
    }
    // The narrowing is harmless at this size: 91 items give a maximum of 20 * 91 - 360 = 1460.
    gScrollValue = int16_t(GetScrollBarValue());
}

void ReleaseItem(ItemRecord& record) {
    record.aliasSize = 0;
    record.alias.reset();
    // Assigning a null image drops only this record's share; the pixels go once no other record
    // holds them.
    record.normalPicture = QImage();
    record.selectedPicture = QImage();
    record.selected = false;
    record.name.clear();
}

void CopyData(int16_t destination, int16_t source) {
    if (destination == source) return;
    // at() throws for an index outside 0-100, negative ones included.
    ItemRecord& d = gPref.at(destination);
    const ItemRecord& s = gPref.at(source);
    d.aliasSize = s.aliasSize;
    d.normalPicture = s.normalPicture;
    d.selectedPicture = s.selectedPicture;
    d.selected = s.selected;
    d.name = s.name;
    if (s.aliasSize != 0 && s.alias)
        d.alias = *s.alias; // a copy of its own
    else
        d.alias.reset();
}

namespace {
// The spare record holds shared pictures after a swap; drop them so that a removed item's
// images are really released.
void ClearSpare() {
    ReleaseItem(gPref[kSpareSlot]);
}
} // namespace

void DeleteItem() {
    if (gCurrentSelection == -1) return;
    gNeedUpdate = true;
    // With 5 items and row 2 selected, 3 is copied to 2 and 4 to 3; slot 4 is then a leftover
    // duplicate, released below. The selected flag of the deleted row is overwritten on the way.
    for (int16_t i = gCurrentSelection; i <= gTotalItem - 2; ++i)
        CopyData(i, int16_t(i + 1));
    --gTotalItem;
    ReleaseItem(gPref[gTotalItem]); // the last slot's record now lives one slot up

    const int16_t n = gTotalItem;
    if (n > kVisibleRows) {
        const int32_t maximum = kRowHeight * n - kListHeight;
        SetScrollBarMaximum(maximum);
        // Going from 20 items to 19 lowers the maximum from 40 to 20, so an offset of 40 has to
        // come down to 20.
        if (gScrollValue > maximum) {
            gScrollValue = int16_t(maximum);
            SetScrollBarValue(maximum);
        }
        gScrollValue = int16_t(GetScrollBarValue());
    } else {
        SetScrollBarMaximum(0);
        SetScrollBarValue(0);
        gScrollValue = 0;
        SetScrollBarActive(false);
    }
    gCurrentSelection = -1;
    PaintMainWindow(false);
}

void DeleteAllItems() {
    gNeedUpdate = true;
    // Has to run before gTotalItem is zeroed, since that is the loop's bound.
    for (int i = 0; i < gTotalItem; ++i)
        ReleaseItem(gPref[i]);
    gTotalItem = 0;
    gCurrentSelection = -1;
    SetScrollBarMaximum(0);
    SetScrollBarValue(0);
    gScrollValue = 0;
    SetScrollBarActive(false);
    PaintMainWindow(false);
}

void MoveUp() {
    const int16_t s = gCurrentSelection;
    if (s <= 0 || s >= gTotalItem) return;
    gNeedUpdate = true;
    // Swaps the two rows through the spare slot. The selected flag travels with its record, so
    // only the index needs setting afterwards.
    CopyData(kSpareSlot, int16_t(s - 1));
    CopyData(int16_t(s - 1), s);
    CopyData(s, kSpareSlot);
    ClearSpare();
    gCurrentSelection = int16_t(s - 1);
    CalculateScrollPosition(int16_t(s - 1), 0);
    PaintMainWindow(false);
}

void MoveDown() {
    const int16_t s = gCurrentSelection;
    // The test for -1 is needed on its own: with items in the list, -1 would pass the second test
    // and reach slot -1.
    if (s == -1 || s >= gTotalItem - 1) return;
    gNeedUpdate = true;
    CopyData(kSpareSlot, int16_t(s + 1));
    CopyData(int16_t(s + 1), s);
    CopyData(s, kSpareSlot);
    ClearSpare();
    gCurrentSelection = int16_t(s + 1);
    CalculateScrollPosition(int16_t(s + 1), 0);
    PaintMainWindow(false);
}

void MoveUpSelectionUp() {
    const int16_t s = gCurrentSelection;
    if (s <= 0 || s >= gTotalItem) return;
    // Only the selection moves here, not the records, so gNeedUpdate is left as it is.
    gCurrentSelection = int16_t(s - 1);
    gPref[s - 1].selected = true;
    gPref[s].selected = false;
    CalculateScrollPosition(int16_t(s - 1), 0);
    PaintMainWindow(false);
}

void MoveUpSelectionDown() {
    const int16_t s = gCurrentSelection;
    if (s >= gTotalItem - 1) return;
    gCurrentSelection = int16_t(s + 1);
    gPref[s + 1].selected = true;
    // With nothing selected s is -1: row 0 becomes selected and there is no old row to clear.
    if (s >= 0) gPref[s].selected = false;
    CalculateScrollPosition(int16_t(s + 1), 0);
    PaintMainWindow(false);
}

int16_t CalculateScrollPosition(int16_t slot, int16_t mode) {
    const int32_t v = GetScrollBarValue();
    gScrollValue = int16_t(v);
    // Rows at the top and bottom of the view. An offset of 45 gives last = 385 / 20 = 19 and first
    // = 2, the row that is partly cut off at the top.
    const int32_t last = (v + (kListHeight - kRowHeight)) / kRowHeight;
    const int32_t first = last - (kVisibleRows - 1);
    if (slot <= first) {
        // Mode 1 leaves a partly hidden top row alone, while mode 0 aligns it: at offset 45, slot
        // 2 scrolls to 40.
        if (mode == 1 && slot == first) return gScrollValue;
        int32_t value = (v / kRowHeight - (first - slot)) * kRowHeight;
        if (value < 0) value = 0;
        SetScrollBarValue(value);
        gHighest = true;
    } else if (slot > last + mode) {
        // Puts slot on the bottom row: from offset 0, slot 18 gives (0 + 18 - 17) * 20 = 20.
        int32_t value = (v / kRowHeight + (slot - last)) * kRowHeight;
        value = std::min(value, GetScrollBarMaximum());
        SetScrollBarValue(value);
        gLowest = true;
    }
    gScrollValue = int16_t(GetScrollBarValue());
    return gScrollValue;
}

} // namespace editor
