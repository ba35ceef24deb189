#pragma once
// The current module's list in memory: a fixed table of item records, the selection, the
// scroll offset, and the edits made from the keyboard and the menus.

#include "toolbox/files/aliases.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QScrollBar;

namespace editor {

// One row of the list. Each live record owns its alias data; the two row images are
// implicitly shared, so records that are copied through the table share them until one of
// them is released.
struct ItemRecord {
    int32_t aliasSize = 0;                     // 0 for a separator
    std::optional<toolbox::AliasHandle> alias; // none for a separator
    QImage normalPicture;                      // the row when not selected
    QImage selectedPicture;                    // the row when selected
    bool selected = false;
    QString name; // the name drawn in the row, also what assistive tools read
};

inline constexpr int kTableSlots = 100; // slots 0-99 hold items
inline constexpr int kSpareSlot = 100;  // the temporary of a swap, never drawn or saved
inline constexpr int kMaxItems = 91;    // the list never grows past this
inline constexpr int kRowHeight = 20;
inline constexpr int kListTop = 48;
inline constexpr int kListHeight = 360; // 18 rows
inline constexpr int kVisibleRows = 18;

extern std::array<ItemRecord, kTableSlots + 1> gPref;
extern int16_t gTotalItem;
extern int16_t gCurrentSelection; // -1: none
extern int16_t gOldSelection;     // the row of the previous click, -1: none
extern int16_t gScrollValue;      // always a copy of the scroll bar's value
extern bool gHighest;
extern bool gLowest;
extern QScrollBar* gScrollBarRef; // the list's scroll bar; may be null before start-up

// The scroll bar, as the list sees it. Without a bar (before start-up, in tools that use the
// table alone) the same values are kept here, with the same clamping.
int32_t GetScrollBarValue();
int32_t GetScrollBarMaximum();
bool IsScrollBarActive();
void SetScrollBarValue(int32_t value);
void SetScrollBarMaximum(int32_t maximum); // lowers the value when it is above the maximum
void SetScrollBarActive(bool active);
// The bar's range after a change of gTotalItem: 19 items or more give a maximum of
// 20*n - 360 and an active bar, 18 or fewer a maximum of 0 and an inactive bar.
void UpdateScrollBarRange();

// Releases what a record owns and clears it.
void ReleaseItem(ItemRecord& record);

// The destination takes the source's size, pictures and selected flag, and its own copy of
// the alias data. Slot indexes 0-100.
void CopyData(int16_t destination, int16_t source);

void DeleteItem();
void DeleteAllItems();
void MoveUp();
void MoveDown();
void MoveUpSelectionUp();
void MoveUpSelectionDown();

// Scrolls so that slot is in view (mode 0; mode 1 during a drag-reorder) and returns the new
// offset, which is also left in gScrollValue.
int16_t CalculateScrollPosition(int16_t slot, int16_t mode);

} // namespace editor
