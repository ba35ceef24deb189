// The list edits from the keyboard and the menus, driven through the real main window.

#include "editor_test_support.h"

#include "editor/core/item_table.h"
#include "editor/core/modules.h"
#include "editor/core/painting.h"
#include "editor/core/startup.h"
#include "toolbox/desktop/menus.h"

#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

using namespace editor;
using editor::testing::Command;

namespace {

// Drives the list's edits through key presses on gListArea and menu commands sent by their
// four-letter codes, then compares the rows, the selection and the scroll offset. The selection is
// kept twice, as gCurrentSelection and as a flag in each gPref record, and the offset twice, as
// gScrollValue and as the scroll bar's value; the tests check that the copies agree. gNeedUpdate
// tells whether the list has changed, so tests clear it after adding files. A table-driven test
// covers CalculateScrollPosition, and the last test covers which menu commands are enabled.
class ListEdits : public editor::testing::EditorTest {
protected:
    void key(Qt::Key k) { QTest::keyClick(gListArea, k); }
    // Moves by real arrow keys, so the list also scrolls as it would for a user. From no
    // selection, Down first reaches row 0. The limit of 200 presses ends the loop if a key has no
    // effect, and the final check then reports the row it stopped at.
    void select(int row) {
        for (int n = 0; n < 200 && gCurrentSelection < row; ++n)
            key(Qt::Key_Down);
        for (int n = 0; n < 200 && gCurrentSelection > row; ++n)
            key(Qt::Key_Up);
        ASSERT_EQ(gCurrentSelection, row);
    }
    // Exactly the row named by gCurrentSelection may carry the flag. With -1 no index matches, so
    // every flag must be off.
    void checkInvariant() {
        for (int i = 0; i < gTotalItem; ++i)
            EXPECT_EQ(gPref[i].selected, i == gCurrentSelection) << "row " << i;
    }
};

TEST_F(ListEdits, DeleteWithoutSelectionLeavesListClean) {
    addFiles(3);
    gNeedUpdate = false;
    // Index and flags are cleared by hand, so that the command finds no selection in either of
    // them.
    gCurrentSelection = -1;
    for (int i = 0; i < 3; ++i)
        gPref[i].selected = false;
    Command("DELI");
    EXPECT_EQ(gTotalItem, 3);
    EXPECT_FALSE(gNeedUpdate);
}

TEST_F(ListEdits, DeleteKeyRemovesTheSelectedItemThenNothingMore) {
    addFiles(3);
    gNeedUpdate = false;
    select(1);
    key(Qt::Key_Backspace);
    EXPECT_EQ(rowNames(), (std::vector<QString>{"f0", "f2"}));
    EXPECT_EQ(gCurrentSelection, -1);
    EXPECT_TRUE(gNeedUpdate);
    // The first deletion left the selection at -1 instead of passing it to the next row, so a
    // repeated key cannot remove f2.
    key(Qt::Key_Backspace); // nothing selected any more
    EXPECT_EQ(gTotalItem, 2);
    checkInvariant();
}

TEST_F(ListEdits, DeletingTheLastItemLeavesAnEmptyInactiveList) {
    addFiles(1);
    select(0);
    Command("DELI");
    EXPECT_EQ(gTotalItem, 0);
    EXPECT_EQ(gCurrentSelection, -1);
    EXPECT_FALSE(gScrollBarRef->isEnabled());
    EXPECT_EQ(gScrollBarRef->maximum(), 0);
}

TEST_F(ListEdits, ScrollBarFollowsTheItemCountAt18And19) {
    // 18 rows of 20 pixels fill the 360 visible ones exactly, so there is nothing to scroll; the
    // 19th makes 380 and a maximum of 20.
    addFiles(18);
    EXPECT_FALSE(gScrollBarRef->isEnabled());
    EXPECT_EQ(gScrollBarRef->maximum(), 0);
    addFiles(1, "g");
    EXPECT_TRUE(gScrollBarRef->isEnabled());
    EXPECT_EQ(gScrollBarRef->maximum(), 20);
    // Scrolled down, then back to 18 items: inactive and at the top again.
    gScrollBarRef->setValue(20);
    select(18);
    Command("DELI");
    EXPECT_EQ(gTotalItem, 18);
    EXPECT_FALSE(gScrollBarRef->isEnabled());
    // The bar and gScrollValue are separate copies, and both must come back from 20 once the
    // maximum falls to 0.
    EXPECT_EQ(gScrollBarRef->value(), 0);
    EXPECT_EQ(gScrollValue, 0);
}

TEST_F(ListEdits, DeletingFromTheBottomPullsTheOffsetBackToTheNewMaximum) {
    addFiles(25);
    select(24); // scrolls to the bottom
    // 25 * 20 - 360 = 140. After the deletion 24 rows give 120, so the old offset would lie 20
    // pixels past the end.
    EXPECT_EQ(gScrollValue, 140);
    Command("DELI");
    EXPECT_EQ(gScrollBarRef->maximum(), 120);
    EXPECT_EQ(gScrollValue, 120);
    EXPECT_EQ(gScrollBarRef->value(), 120);
}

TEST_F(ListEdits, MovesAtTheEdgesDoNothingAndLeaveTheListClean) {
    addFiles(3);
    gNeedUpdate = false;
    select(0);
    Command("MOVU");
    select(2);
    Command("MOVD");
    EXPECT_EQ(rowNames(), (std::vector<QString>{"f0", "f1", "f2"}));
    // Covers the arrow keys as well: select() ran twice after the flag was cleared.
    EXPECT_FALSE(gNeedUpdate);
}

TEST_F(ListEdits, MoveUpThenDownRestoresTheOrderWithTheItemSelected) {
    addFiles(4);
    gNeedUpdate = false;
    select(2);
    Command("MOVU");
    EXPECT_EQ(rowNames(), (std::vector<QString>{"f0", "f2", "f1", "f3"}));
    // The selection follows the moved item, not the row number, which is why MOVD without a new
    // selection brings the same item back.
    EXPECT_EQ(gCurrentSelection, 1);
    checkInvariant();
    Command("MOVD");
    EXPECT_EQ(rowNames(), (std::vector<QString>{"f0", "f1", "f2", "f3"}));
    EXPECT_EQ(gCurrentSelection, 2);
    EXPECT_TRUE(gNeedUpdate);
    checkInvariant();
    // Every record has its own alias data after the swaps.
    EXPECT_NE(&*gPref[1].alias, &*gPref[2].alias);
    // Compares the aliases themselves, where the check before it compares where they are stored. A
    // swap that copied one record over the other would leave them equal.
    EXPECT_NE(*gPref[1].alias, *gPref[2].alias);
}

TEST_F(ListEdits, ArrowsMoveTheSelectionWithoutDirtyingTheList) {
    addFiles(3);
    gNeedUpdate = false;
    gCurrentSelection = -1;
    for (int i = 0; i < 3; ++i)
        gPref[i].selected = false;
    key(Qt::Key_Up); // no selection: nothing
    EXPECT_EQ(gCurrentSelection, -1);
    key(Qt::Key_Down); // no selection: the first row
    EXPECT_EQ(gCurrentSelection, 0);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    // Row 2 is the last of three, so the key neither wraps round to row 0 nor goes past the end.
    key(Qt::Key_Down); // on the last row: nothing
    EXPECT_EQ(gCurrentSelection, 2);
    key(Qt::Key_Up);
    EXPECT_EQ(gCurrentSelection, 1);
    checkInvariant();
    EXPECT_FALSE(gNeedUpdate);
}

TEST_F(ListEdits, DownArrowScrollsTheSelectionIntoView) {
    addFiles(30);
    gCurrentSelection = -1;
    for (int i = 0; i < 30; ++i)
        gPref[i].selected = false;
    gScrollBarRef->setValue(0);
    select(17);
    // Row 17 ends at 18 * 20 = 360, just inside the view. Row 18 ends at 380, so the next key
    // scrolls by 20, a single row.
    EXPECT_EQ(gScrollValue, 0);
    key(Qt::Key_Down);
    EXPECT_EQ(gScrollValue, 20);
    select(0);
    EXPECT_EQ(gScrollValue, 0);
}

TEST_F(ListEdits, DeleteAllOnAnEmptyListStillMarksItChanged) {
    gNeedUpdate = false;
    // Unlike DELI without a selection, DELA sets gNeedUpdate even when there is nothing to remove.
    Command("DELA");
    EXPECT_TRUE(gNeedUpdate);
    addFiles(20);
    // Row 19 ends at 400, so selecting it leaves the offset at 40, and the final 0 shows that DELA
    // resets it.
    select(19);
    Command("DELA");
    EXPECT_EQ(gTotalItem, 0);
    EXPECT_EQ(gCurrentSelection, -1);
    EXPECT_EQ(gScrollValue, 0);
    EXPECT_FALSE(gScrollBarRef->isEnabled());
}

// One call of CalculateScrollPosition: value is the offset before it, slot and mode are its
// arguments, expected is the offset after it, and highest and lowest are the states of gHighest
// and gLowest it must leave.
struct ScrollCase {
    int value;
    int slot;
    int mode;
    int expected;
    bool highest;
    bool lowest;
};

// GoogleTest prints the parameter with this when a case fails; without it the case would appear as
// raw bytes. It must stay in the same namespace as ScrollCase to be found.
std::ostream& operator<<(std::ostream& os, const ScrollCase& c) {
    return os << "value " << c.value << " slot " << c.slot << " mode " << c.mode;
}

class KeepingASlotInView : public ListEdits, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(KeepingASlotInView, ScrollsOnlyAsFarAsNeeded) {
    const ScrollCase c = GetParam();
    addFiles(40); // maximum 440
    gScrollBarRef->setValue(c.value);
    // Cleared after the bar is set and just before the call, so that a flag found on afterwards
    // was set by the call itself.
    gHighest = gLowest = false;
    EXPECT_EQ(CalculateScrollPosition(int16_t(c.slot), int16_t(c.mode)), c.expected);
    EXPECT_EQ(gScrollValue, c.expected);
    EXPECT_EQ(gScrollBarRef->value(), c.expected);
    EXPECT_EQ(gHighest, c.highest);
    EXPECT_EQ(gLowest, c.lowest);
}

// Slot 18 from offset 0 shows the modes apart: mode 0 needs the whole row in view, 19 * 20 - 360 =
// 20, while mode 1 is content with its top edge at 360. Slot 19 in mode 1 is past that edge and
// scrolls to 20 * 20 - 360 = 40. Slot 60 would give 860 and is held at 440. At the top, slot 5
// starts exactly at offset 100: mode 0 sets gHighest though nothing moves, mode 1 does not.
INSTANTIATE_TEST_SUITE_P(Table, KeepingASlotInView,
                         ::testing::Values(ScrollCase{0, 17, 0, 0, false, false},   // last visible
                                           ScrollCase{0, 18, 0, 20, false, true},   // one below
                                           ScrollCase{0, 18, 1, 0, false, false},   // marker edge
                                           ScrollCase{0, 19, 1, 40, false, true},   // two past
                                           ScrollCase{100, 5, 0, 100, true, false}, // first, re-set
                                           ScrollCase{100, 5, 1, 100, false, false}, // left alone
                                           ScrollCase{100, 2, 0, 40, true, false},
                                           ScrollCase{0, 39, 0, 440, false, true},
                                           ScrollCase{0, 60, 0, 440, false, true}, // capped
                                           ScrollCase{430, 0, 0, 0, true, false},  // thumb value
                                           ScrollCase{20, 0, 0, 0, true, false}));

} // namespace

// The list's commands follow the selection and the list's size at once, without a menu
// having been opened in between: their shortcuts act on what the list shows.
TEST_F(ListEdits, TheMenusFollowTheSelectionAndTheListSize) {
    auto enabled = [](const char* command) {
        return toolbox::IsMenuCommandEnabled(gMenuBar, toolbox::FourCCFromString(command));
    };
    auto selectionCommands = [&] {
        std::vector<bool> states;
        // The two vectors below hold five states to match these five codes; a code added here
        // needs their size changed too.
        for (const char* c : {"DELI", "MOVU", "MOVD", "SHOR", "UPDx"})
            states.push_back(enabled(c));
        return states;
    };
    const std::vector<bool> none(5, false), all(5, true);
    EXPECT_EQ(selectionCommands(), none) << "empty list";
    addFiles(3); // added with nothing selected: nothing is
    EXPECT_EQ(selectionCommands(), none) << "after adding";
    key(Qt::Key_Down); // from the keyboard
    EXPECT_EQ(selectionCommands(), all) << "selected with the keyboard";
    Command("DELA");
    EXPECT_EQ(selectionCommands(), none) << "after Delete All";
    addFiles(1);
    key(Qt::Key_Down);
    Command("DELI");
    EXPECT_EQ(selectionCommands(), none) << "the selected row deleted";

    // A full list takes nothing more, and says so.
    EXPECT_TRUE(enabled("ADDI"));
    EXPECT_TRUE(enabled("ADDS"));
    // The list is empty again at this point, so adding kMaxItems files fills it exactly.
    addFiles(kMaxItems);
    ASSERT_EQ(gTotalItem, kMaxItems);
    EXPECT_FALSE(enabled("ADDI"));
    EXPECT_FALSE(enabled("ADDS"));
    select(0);
    // One row fewer is enough to enable both adding commands again.
    Command("DELI");
    EXPECT_TRUE(enabled("ADDI"));
    EXPECT_TRUE(enabled("ADDS"));
}
