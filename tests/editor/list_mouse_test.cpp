// The list's mouse: clicks, double-clicks, deselection, the scroll bar and the drag-reorder
// with its timer, driven through the input interface and real Qt mouse events.

#include "editor_test_support.h"

#include "editor/core/item_table.h"
#include "editor/core/main_menu.h"
#include "editor/core/main_window_handler.h"
#include "editor/core/modules.h"
#include "editor/core/painting.h"
#include "editor/core/row_images.h"
#include "editor/core/startup.h"
#include "editor/interaction/mouse.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/input.h"

#include <QApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace editor;
using editor::testing::Rgb;

namespace {

constexpr uint32_t kMarker = 0x006392;

// Answers every modal window that shows up by closing it, and counts them.
class ModalWatcher {
public:
    ModalWatcher() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
                ++shown_;
                modal->close();
            }
        });
        timer_.start(5);
    }
    int shown() const { return shown_; }

private:
    QTimer timer_;
    int shown_ = 0;
};

class ListMouse : public editor::testing::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Long enough after the window's activation for drags to start.
        gActivate = toolbox::TickCount() - 100;
    }

    // Window-local point of the middle of row i as the list shows it now.
    static QPoint row(int i) { return QPoint(100, kListTop + kRowHeight * i - gScrollValue + 10); }
    void pointAt(QPoint local) { input_->setGlobalMouse(gMainContent->mapToGlobal(local)); }
    // Mouse events go where the window system would send them: to the widget under the
    // point on a press, and to that same widget until the release.
    void press(QPoint local, Qt::MouseButton b = Qt::LeftButton) {
        pointAt(local);
        input_->setButton(true);
        QWidget* under = gMainContent->childAt(local);
        target_ = under ? under : gMainContent;
        QTest::mousePress(target_, b, {}, target_->mapFrom(gMainContent, local));
    }
    void moveTo(QPoint local) {
        pointAt(local);
        QTest::mouseMove(target_, target_->mapFrom(gMainContent, local));
    }
    void release(QPoint local, Qt::MouseButton b = Qt::LeftButton) {
        pointAt(local);
        input_->setButton(false);
        QTest::mouseRelease(target_, b, {}, target_->mapFrom(gMainContent, local));
    }
    void click(QPoint local) {
        press(local);
        release(local);
    }
    // Forgets the last click, so that the next one cannot complete a double-click.
    void waitOutDoubleClick() { gTick = toolbox::TickCount() - 30; }
    // Which rows have their selected flag.
    std::vector<int> flagged() const {
        std::vector<int> rows;
        for (int i = 0; i < gTotalItem; ++i)
            if (gPref[i].selected) rows.push_back(i);
        return rows;
    }
    std::vector<QString> names(std::initializer_list<int> order) {
        std::vector<QString> out;
        for (int i : order)
            out.push_back(QStringLiteral("f%1").arg(i));
        return out;
    }

    velquin::testing::TestInputSource* input_ = &fakeDesktop.input();
    QWidget* target_ = nullptr;
};

TEST_F(ListMouse, AClickSelectsTheRowUnderThePointerAndUpdatesTheMenus) {
    addFiles(5);
    toolbox::MenuRef menu = toolbox::GetMenuHoldingCommand(gMenuBar, main_menu::kListMenu);
    ASSERT_NE(menu, nullptr);

    click(row(3));
    EXPECT_EQ(gCurrentSelection, 3);
    EXPECT_EQ(gOldSelection, 3);
    EXPECT_EQ(flagged(), std::vector<int>{3});
    EXPECT_TRUE(toolbox::IsMenuItemEnabled(menu, main_menu::kDeleteItem));

    // Below the last row: nothing selected, and no double-click can follow.
    click(QPoint(100, kListTop + kRowHeight * 7));
    EXPECT_EQ(gCurrentSelection, -1);
    EXPECT_EQ(gOldSelection, -1);
    EXPECT_TRUE(flagged().empty());
    EXPECT_FALSE(toolbox::IsMenuItemEnabled(menu, main_menu::kDeleteItem));
}

TEST_F(ListMouse, TheRowCountsTheScrollOffset) {
    addFiles(30);
    SetScrollBarValue(100);
    gScrollValue = 100;
    click(QPoint(10, kListTop + 5)); // the first visible row is row 5
    EXPECT_EQ(gCurrentSelection, 5);
}

TEST_F(ListMouse, TwoQuickClicksOnOneRowOpenTheReplaceDialogOnce) {
    addFiles(3);
    ModalWatcher modals;
    click(row(1));
    click(row(1));
    EXPECT_EQ(modals.shown(), 1);
    EXPECT_EQ(gOldSelection, -1);
    // A third quick click is an ordinary click.
    click(row(1));
    EXPECT_EQ(modals.shown(), 1);
    EXPECT_EQ(gOldSelection, 1);
    EXPECT_EQ(gCurrentSelection, 1);
}

TEST_F(ListMouse, QtsDoubleClickEventIsTheSecondClick) {
    addFiles(3);
    ModalWatcher modals;
    // Qt delivers press, release, double-click, release.
    click(row(1));
    pointAt(row(1));
    QTest::mouseDClick(target_, Qt::LeftButton, {}, target_->mapFrom(gMainContent, row(1)));
    release(row(1));
    EXPECT_EQ(modals.shown(), 1);
    EXPECT_EQ(gOldSelection, -1);
}

// The edges of the time rules, on the installed clock: a second click on the row is a
// double-click up to 19 ticks after the first, not at 20.
TEST_F(ListMouse, ADoubleClickIsASecondClickOnTheRowWithinTwentyTicks) {
    addFiles(3);
    ModalWatcher modals;
    click(row(1));
    fakeFiles.clock().advanceTicks(19);
    click(row(1));
    EXPECT_EQ(modals.shown(), 1) << "19 ticks apart";
    click(row(1)); // after a double-click, an ordinary click
    fakeFiles.clock().advanceTicks(20);
    click(row(1));
    QTest::qWait(30);
    EXPECT_EQ(modals.shown(), 1) << "20 ticks apart";
    EXPECT_EQ(gOldSelection, 1);
}

// The click that makes the window active, held and dragged, starts no drag-reorder: a drag
// starts only more than 25 ticks after the activation.
TEST_F(ListMouse, ADragStartsOnlyMoreThanTwentyFiveTicksAfterTheWindowBecameActive) {
    addFiles(5);
    QEvent activated(QEvent::WindowActivate);
    QApplication::sendEvent(gMainWindow, &activated);
    fakeFiles.clock().advanceTicks(25);
    press(row(1));
    moveTo(row(3));
    EXPECT_FALSE(gDrag) << "25 ticks after";
    release(row(3));
    fakeFiles.clock().advanceTicks(1);
    press(row(2)); // another row: no double-click
    moveTo(row(4));
    EXPECT_TRUE(gDrag) << "26 ticks after";
    release(row(4));
    EXPECT_EQ(rowNames(), names({0, 1, 3, 2, 4}));
}

TEST_F(ListMouse, ClicksThatAreNotADoubleClick) {
    addFiles(3);
    ModalWatcher modals;
    click(row(0));
    click(row(2)); // quick, but another row
    EXPECT_EQ(gCurrentSelection, 2);
    waitOutDoubleClick();
    click(row(2)); // the same row, too late
    click(QPoint(100, kListTop + kRowHeight * 5));
    click(QPoint(100, kListTop + kRowHeight * 5)); // below the last row twice
    QTest::qWait(30);
    EXPECT_EQ(modals.shown(), 0);
}

TEST_F(ListMouse, AClickOffTheListAndOffEveryControlDeselects) {
    addFiles(3);
    click(row(1));
    waitOutDoubleClick();
    // On the scroll bar: the selection stays.
    click(QPoint(gListRect.right() + 8, 200));
    EXPECT_EQ(gCurrentSelection, 1);
    // On a button (move down): the button's command runs, the selection is not cleared.
    click(QPoint(290, 210));
    EXPECT_EQ(gCurrentSelection, 2);
    // On the window's bare ground.
    click(QPoint(300, 300));
    EXPECT_EQ(gCurrentSelection, -1);
    EXPECT_TRUE(flagged().empty());
}

TEST_F(ListMouse, ScrollBarArrowsAndPagesMoveOneRowAndStopAtTheEnds) {
    addFiles(25); // maximum 140
    ASSERT_EQ(gScrollBarRef->maximum(), 140);
    gScrollBarRef->setValue(0);
    gScrollValue = 0;
    gScrollBarRef->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(gScrollBarRef->value(), 20);
    EXPECT_EQ(gScrollValue, 20);
    for (int i = 0; i < 10; ++i)
        gScrollBarRef->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(gScrollBarRef->value(), 140);
    EXPECT_EQ(gScrollValue, 140);
    gScrollBarRef->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(gScrollValue, 120);
    for (int i = 0; i < 10; ++i)
        gScrollBarRef->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(gScrollBarRef->value(), 0);
    EXPECT_EQ(gScrollValue, 0);

    // The thumb leaves any value; the next arrow moves a row from there.
    gScrollBarRef->setSliderDown(true);
    gScrollBarRef->setSliderPosition(55);
    gScrollBarRef->setSliderDown(false);
    EXPECT_EQ(gScrollBarRef->value(), 55);
    EXPECT_EQ(gScrollValue, 55);
    gScrollBarRef->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(gScrollValue, 75);
    // What the list shows follows: a selected row 4 starts 5 pixels below the top.
    gPref[4].selected = true;
    const QImage shown = ComposeListArea();
    const int x = gListWidth - 3;
    EXPECT_NE(Rgb(shown, x, 4), Rgb(shown, x, 5));
    EXPECT_EQ(Rgb(shown, x, 5), Rgb(shown, x, 24));
    EXPECT_NE(Rgb(shown, x, 24), Rgb(shown, x, 25));
}

TEST_F(ListMouse, ClickingTheBarsLowerEndScrollsOneRow) {
    addFiles(25);
    gScrollBarRef->setValue(0);
    gScrollValue = 0;
    // Whether the style puts an arrow or the page area there, it is one row.
    QTest::mouseClick(gScrollBarRef, Qt::LeftButton, {},
                      QPoint(gScrollBarRef->width() / 2, gScrollBarRef->height() - 4));
    EXPECT_EQ(gScrollBarRef->value(), 20);
    EXPECT_EQ(gScrollValue, 20);
}

// ---- Drag-reorder ---------------------------------------------------------------------------

struct DragCase {
    const char* name;
    int from;
    int releaseY; // window y of the release
    std::vector<int> order;
    int selection;
};

class DragReorder : public ListMouse, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragReorder, MovesTheRowToTheSlotAndMarksTheListChanged) {
    const DragCase& c = GetParam();
    addFiles(5);
    gNeedUpdate = false;
    press(row(c.from));
    moveTo(QPoint(100, c.releaseY));
    EXPECT_TRUE(gDrag);
    EXPECT_TRUE(gTimer->isActive());
    release(QPoint(100, c.releaseY));
    EXPECT_FALSE(gDrag);
    EXPECT_FALSE(gTimer->isActive()) << "the drag ended but the timer runs on";
    EXPECT_TRUE(gNeedUpdate);
    std::vector<QString> expected;
    for (int i : c.order)
        expected.push_back(QStringLiteral("f%1").arg(i));
    EXPECT_EQ(rowNames(), expected);
    EXPECT_EQ(gCurrentSelection, c.selection);
    EXPECT_EQ(flagged(), std::vector<int>{c.selection});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DragReorder,
    ::testing::Values(
        DragCase{"OntoItsOwnRow", 2, kListTop + 2 * kRowHeight + 5, {0, 1, 2, 3, 4}, 2},
        DragCase{"OntoTheNextRow", 2, kListTop + 3 * kRowHeight + 5, {0, 1, 2, 3, 4}, 2},
        DragCase{"BelowTheLastRow", 1, kListTop + 7 * kRowHeight, {0, 2, 3, 4, 1}, 4},
        DragCase{"LastOntoTheFirst", 4, kListTop + 5, {4, 0, 1, 2, 3}, 0},
        DragCase{"UpOneSlot", 3, kListTop + 2 * kRowHeight + 5, {0, 1, 3, 2, 4}, 2},
        DragCase{"DownPastTwo", 0, kListTop + 3 * kRowHeight + 5, {1, 2, 0, 3, 4}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListMouse, TheMarkerSitsOnTheSlotsUpperBoundaryInBlue) {
    addFiles(5);
    press(row(1));
    moveTo(row(3));
    ASSERT_TRUE(gDrag);
    ASSERT_EQ(gDragValue, 3);
    // y = 48 + 60 - 2 = 106: window rows 106-108, list rows 58-60.
    const QImage shown = gListArea->buffer();
    EXPECT_NE(Rgb(shown, 10, 57), kMarker);
    for (int y = 58; y <= 60; ++y)
        EXPECT_EQ(Rgb(shown, 10, y), kMarker) << y;
    EXPECT_NE(Rgb(shown, 10, 61), kMarker);
    // Slot 0 hangs one pixel lower: window rows 47-49, the list's first two.
    moveTo(row(0));
    ASSERT_EQ(gDragValue, 0);
    EXPECT_EQ(Rgb(gListArea->buffer(), 10, 0), kMarker);
    EXPECT_EQ(Rgb(gListArea->buffer(), 10, 1), kMarker);
    EXPECT_NE(Rgb(gListArea->buffer(), 10, 2), kMarker);
    release(row(0));
    for (int y = 0; y < 360; ++y)
        ASSERT_NE(Rgb(gListArea->buffer(), 10, y), kMarker) << y;
}

TEST_F(ListMouse, HeldStillAboveTheListTheTimerWalksTheSlotUpAndScrolls) {
    addFiles(30); // maximum 240
    gScrollBarRef->setValue(240);
    gScrollValue = 240;
    press(row(25));
    moveTo(row(25));
    ASSERT_TRUE(gDrag);
    ASSERT_EQ(gDragValue, 25);
    pointAt(QPoint(100, 20)); // over the header, held still
    for (int expected = 24; expected >= 0; --expected) {
        TimerProc();
        ASSERT_EQ(gDragValue, expected);
        if (expected < 12) {
            // Past the first visible row: the slot is the first visible row, the marker on
            // the list's top edge.
            EXPECT_EQ(gScrollValue, expected * kRowHeight);
            EXPECT_TRUE(gHighest);
            EXPECT_EQ(Rgb(gListArea->buffer(), 10, 0), kMarker);
            EXPECT_EQ(Rgb(gListArea->buffer(), 10, 1), kMarker);
        } else {
            EXPECT_EQ(gScrollValue, 240);
        }
    }
    TimerProc();
    EXPECT_EQ(gDragValue, 0);
    // The button comes up: the next tick ends the drag, and the late mouse-up does nothing.
    input_->setButton(false);
    TimerProc();
    EXPECT_FALSE(gDrag);
    EXPECT_EQ(rowNames()[0], QStringLiteral("f25"));
    EXPECT_EQ(gCurrentSelection, 0);
    gNeedUpdate = false;
    release(QPoint(100, 20));
    EXPECT_FALSE(gNeedUpdate);
    EXPECT_EQ(rowNames()[0], QStringLiteral("f25"));
}

TEST_F(ListMouse, HeldStillBelowTheListTheSlotWalksDownToTheEnd) {
    addFiles(30);
    press(row(2));
    moveTo(row(2));
    ASSERT_TRUE(gDrag);
    pointAt(QPoint(100, kListTop + kListHeight + 30));
    for (int expected = 3; expected <= 30; ++expected) {
        TimerProc();
        ASSERT_EQ(gDragValue, expected);
        if (expected >= 19) {
            EXPECT_TRUE(gLowest);
            // The slot stays in view: at most one past the last fully visible row.
            const int last = (gScrollValue + kListHeight - kRowHeight) / kRowHeight;
            EXPECT_LE(expected, last + 1);
            EXPECT_GE(expected, last);
            // Pinned to the bottom edge: window rows 406-408, the list's last two.
            EXPECT_EQ(Rgb(gListArea->buffer(), 10, 358), kMarker);
            EXPECT_EQ(Rgb(gListArea->buffer(), 10, 359), kMarker);
            EXPECT_NE(Rgb(gListArea->buffer(), 10, 357), kMarker);
        }
    }
    TimerProc();
    EXPECT_EQ(gDragValue, 30);
    EXPECT_EQ(gScrollValue, 240);
    release(QPoint(100, kListTop + kListHeight + 30));
    EXPECT_EQ(rowNames().back(), QStringLiteral("f2"));
    EXPECT_EQ(gCurrentSelection, 29);
}

TEST_F(ListMouse, TheRunningTimerKeepsADragGoing) {
    addFiles(10);
    // Idle, a click and a plain move wake nothing: the timer runs only for a drag.
    ASSERT_NE(gTimer, nullptr);
    EXPECT_FALSE(gTimer->isActive());
    click(row(8));
    EXPECT_FALSE(gTimer->isActive());
    waitOutDoubleClick();
    press(row(8));
    moveTo(row(8));
    ASSERT_TRUE(gDrag);
    EXPECT_TRUE(gTimer->isActive());
    pointAt(QPoint(100, 10));
    QTest::qWait(400); // about ten ticks of 0.04 s
    EXPECT_EQ(gDragValue, 0);
    input_->setButton(false);
    QTest::qWait(100);
    EXPECT_FALSE(gDrag);
    EXPECT_FALSE(gTimer->isActive()) << "the drag ended but the timer runs on";
    EXPECT_EQ(rowNames()[0], QStringLiteral("f8"));
}

TEST_F(ListMouse, DragsThatDoNotStart) {
    addFiles(5);
    // No selection.
    press(QPoint(100, kListTop + kRowHeight * 7));
    moveTo(row(1));
    EXPECT_FALSE(gDrag);
    release(row(1));

    // Too soon after the window became active.
    waitOutDoubleClick();
    press(row(1));
    gActivate = toolbox::TickCount();
    moveTo(row(3));
    EXPECT_FALSE(gDrag);
    release(row(3));
    gActivate = toolbox::TickCount() - 100;

    // Another window is open.
    waitOutDoubleClick();
    press(row(1));
    gOtherWindowOpen = true;
    moveTo(row(3));
    EXPECT_FALSE(gDrag);
    gOtherWindowOpen = false;
    release(row(3));

    // The drag event's pointer is off the list.
    waitOutDoubleClick();
    press(row(1));
    moveTo(QPoint(300, 300));
    EXPECT_FALSE(gDrag);
    release(QPoint(300, 300));
    EXPECT_EQ(rowNames(), names({0, 1, 2, 3, 4}));
}

} // namespace
