// Quitting through the save prompt, the close box, the general preferences written at quit,
// and the menu states while another window is open.

#include "editor_test_support.h"

#include "common/general_prefs.h"
#include "editor/core/general_prefs.h"
#include "editor/core/item_table.h"
#include "editor/core/main_menu.h"
#include "editor/core/main_window_handler.h"
#include "editor/core/modules.h"
#include "editor/core/painting.h"
#include "editor/core/quit.h"
#include "editor/core/startup.h"
#include "editor/settings/about_quit_alert.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/carbon_events.h"
#include "toolbox/desktop/controls.h"
#include "toolbox/desktop/menus.h"
#include "toolbox/desktop/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <ostream>

using namespace editor;
using editor::testing::ClickCommand;
using editor::testing::Command;
using editor::testing::ListFileBytes;
using editor::testing::WhenModalShows;
using namespace toolbox::literals;

namespace {

// Runs the application's event loop, doing action once it runs. Returns true when the loop
// was ended by the editor, false when the watchdog had to end it.
bool RunLoop(std::function<void()> action, int watchdogMs = 3000) {
    bool watchdog = false;
    QTimer::singleShot(0, action);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&watchdog] {
        watchdog = true;
        QCoreApplication::exit(0);
    });
    timer.start(watchdogMs);
    toolbox::RunApplicationEventLoop();
    return !watchdog;
}

class Quitting : public editor::testing::EditorTest {
protected:
    std::shared_ptr<QString> answer(std::string code) {
        auto text = std::make_shared<QString>();
        WhenModalShows([text, code](QWidget* w) {
            if (auto* label = qobject_cast<QLabel*>(toolbox::GetControlByID(w, {"ZQKO"_4cc, 200})))
                *text = label->text();
            ClickCommand(w, code);
        });
        return text;
    }
};

TEST_F(Quitting, ACleanListQuitsAtOnceAndWritesTheGeneralPreferences) {
    // The whole program: start-up, the loop, the preferences written after it.
    DisposeMainEngine();
    started_ = false;
    int status = -1;
    QTimer::singleShot(0, [] { Command("4MOD"); });
    QTimer::singleShot(10, [] { Command("quit"); });
    status = RunEditor();
    started_ = true; // RunEditor leaves the editor built; the fixture takes it down
    EXPECT_EQ(status, 0);
    EXPECT_EQ(velquin::testing::readFile(tempHome.preferences() / "Velquin Keys"),
              std::string("\0\6\1\1\1\1\1\0\1\0\0\0", 12));
}

struct QuitAnswer {
    const char* command;
    bool quits;
    bool written;
};

std::ostream& operator<<(std::ostream& os, const QuitAnswer& a) {
    return os << a.command;
}

class QuitPrompt : public Quitting, public ::testing::WithParamInterface<QuitAnswer> {};

TEST_P(QuitPrompt, TheAnswerDecides) {
    const QuitAnswer a = GetParam();
    addFiles(1);
    auto text = answer(a.command);
    EXPECT_EQ(RunLoop([] { Command("QUIT"); }, 1500), a.quits);
    EXPECT_EQ(*text, "Do you want to save the changes to this list before quitting?");
    EXPECT_EQ(!ListFileBytes(tempHome, "Velquin Setting").empty(), a.written);
    EXPECT_EQ(gNeedUpdate, !a.written);
    if (!a.quits) {
        EXPECT_FALSE(gOtherWindowOpen);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitPrompt,
                         ::testing::Values(QuitAnswer{"SAVE", true, true},
                                           QuitAnswer{"DONT", true, false},
                                           QuitAnswer{"CLOS", false, false}));

// From the keyboard: it starts on Save and Tab goes on to Cancel before Don't Save, so Space
// or Return keep the changes and Escape cancels; no single key throws them away.
struct QuitKey {
    Qt::Key key;
    bool quits;
    bool written;
};

std::ostream& operator<<(std::ostream& os, const QuitKey& k) {
    return os << QKeySequence(k.key).toString().toStdString();
}

class QuitPromptKeys : public Quitting, public ::testing::WithParamInterface<QuitKey> {};

TEST_P(QuitPromptKeys, TheKeyboardStartsOnSave) {
    const QuitKey k = GetParam();
    addFiles(1);
    auto chain = std::make_shared<QStringList>();
    WhenModalShows([chain, k](QWidget* w) {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QWidget* focused = w->focusWidget();
        for (QWidget* n = focused; n && chain->size() < 3; n = n->nextInFocusChain())
            if (auto* b = qobject_cast<QAbstractButton*>(n); b && (b->focusPolicy() & Qt::TabFocus))
                if (!chain->contains(b->objectName())) chain->append(b->objectName());
        QTest::keyClick(focused ? focused : w, k.key);
    });
    EXPECT_EQ(RunLoop([] { Command("QUIT"); }, 1500), k.quits);
    EXPECT_EQ(*chain, (QStringList{"saveButton", "cancelButton", "dontSaveButton"}));
    EXPECT_EQ(!ListFileBytes(tempHome, "Velquin Setting").empty(), k.written);
    EXPECT_EQ(gNeedUpdate, !k.written);
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitPromptKeys,
                         ::testing::Values(QuitKey{Qt::Key_Space, true, true},
                                           QuitKey{Qt::Key_Return, true, true},
                                           QuitKey{Qt::Key_Escape, false, false}));

TEST_F(Quitting, TheCloseBoxQuitsLikeQuitAndACancelKeepsTheWindow) {
    addFiles(1);
    answer("CLOS");
    EXPECT_FALSE(RunLoop([] { gMainWindow->close(); }, 1000));
    EXPECT_TRUE(gMainWindow->isVisible());
    EXPECT_TRUE(gNeedUpdate);

    answer("DONT");
    EXPECT_TRUE(RunLoop([] { gMainWindow->close(); }));
    EXPECT_FALSE(gMainWindow->isVisible());
    EXPECT_TRUE(ListFileBytes(tempHome, "Velquin Setting").empty());
}

TEST_F(Quitting, AQuitWhoseSaveFailedStaysOnTheList) {
    addFiles(2);
    std::filesystem::remove_all(tempHome.preferences());
    velquin::testing::writeFile(tempHome.preferences(), "not a folder");
    answer("SAVE");
    EXPECT_FALSE(RunLoop([] { Command("QUIT"); }, 1000));
    EXPECT_TRUE(gMainWindow->isVisible());
    EXPECT_EQ(gTotalItem, 2);
    EXPECT_TRUE(gNeedUpdate);
    ASSERT_NE(gAlertWindow, nullptr);
    EXPECT_TRUE(gAlertWindow->isVisible());
}

// ---- Menu states -------------------------------------------------------------------------------

class MenuStates : public editor::testing::EditorTest {
protected:
    toolbox::MenuRef menuHolding(const char* code) {
        return toolbox::GetMenuHoldingCommand(gMenuBar, toolbox::FourCCFromString(code));
    }
    bool enabled(const char* code, toolbox::MenuItemIndex index) {
        return toolbox::IsMenuItemEnabled(menuHolding(code), index);
    }
    std::vector<bool> listItems() {
        using namespace main_menu;
        DisableUnusedMenu();
        return {enabled("ADDI", kDeleteItem), enabled("ADDI", kShowItem),
                enabled("ADDI", kMoveUpItem), enabled("ADDI", kMoveDownItem)};
    }
};

TEST_F(MenuStates, ListItemsFollowTheSelection) {
    addFiles(1);
    Command("ADDS");
    gCurrentSelection = -1;
    for (int i = 0; i < gTotalItem; ++i)
        gPref[i].selected = false;
    EXPECT_EQ(listItems(), (std::vector<bool>{false, false, false, false}));
    QTest::keyClick(gListArea, Qt::Key_Down); // the file
    EXPECT_EQ(listItems(), (std::vector<bool>{true, true, true, true}));
    QTest::keyClick(gListArea, Qt::Key_Down); // the separator
    EXPECT_EQ(listItems(), (std::vector<bool>{true, false, true, true}));
}

// Every place the editor addresses by position holds the command it is named for, in the
// menu found by the command named for that menu.
TEST_F(MenuStates, TheNamedPlacesHoldTheirCommands) {
    using namespace main_menu;
    struct Place {
        toolbox::MenuCommand menu;
        toolbox::MenuItemIndex index;
        toolbox::MenuCommand command;
    };
    const Place places[] = {
        {kApplicationMenu, kAboutItem, "ABOT"_4cc},
        {kListMenu, kDeleteItem, "DELI"_4cc},
        {kListMenu, kShowItem, "SHOR"_4cc},
        {kListMenu, kMoveUpItem, "MOVU"_4cc},
        {kListMenu, kMoveDownItem, "MOVD"_4cc},
        {kLauncherMenu, kExportLauncherItem, "BUI2"_4cc},
        {kEditMenu, 1, "cut "_4cc},
        {kModulesMenu, 1, "LMOD"_4cc},
    };
    for (const Place& p : places) {
        toolbox::MenuCommand c = 0;
        ASSERT_EQ(toolbox::GetMenuItemCommandID(toolbox::GetMenuHoldingCommand(gMenuBar, p.menu),
                                                p.index, &c),
                  toolbox::noErr)
            << toolbox::FourCCToString(p.command);
        EXPECT_EQ(c, p.command) << toolbox::FourCCToString(p.command);
    }
}

TEST_F(MenuStates, AnotherWindowDisablesTheMenusUntilItCloses) {
    using namespace main_menu;
    const std::string title = toolbox::GetWindowTitle(gMainWindow);
    Command("ABOT");
    ASSERT_NE(gAboutWindow, nullptr);
    EXPECT_TRUE(gOtherWindowOpen);
    EXPECT_FALSE(enabled("ABOT", kAboutItem));
    for (const char* held : {"ADDI", "cut ", "LMOD", "BUI1"})
        EXPECT_FALSE(enabled(held, kWholeMenu)) << held;
    EXPECT_FALSE(toolbox::IsMenuCommandEnabled(gMenuBar, "pref"_4cc));
    // The icon, at 128 x 128 in 79, 32, 207, 160.
    auto* icon = gAboutWindow->findChild<QLabel*>("aboutIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->geometry(), QRect(79, 32, 128, 128));
    EXPECT_FALSE(icon->pixmap().isNull());

    ClickCommand(gAboutWindow, "cLos");
    EXPECT_FALSE(gOtherWindowOpen);
    EXPECT_TRUE(enabled("ABOT", kAboutItem));
    for (const char* held : {"ADDI", "cut ", "LMOD", "BUI1"})
        EXPECT_TRUE(enabled(held, kWholeMenu)) << held;
    EXPECT_TRUE(toolbox::IsMenuCommandEnabled(gMenuBar, "pref"_4cc));
    EXPECT_FALSE(enabled("BUI1", kExportLauncherItem)); // module 1: no export
    EXPECT_EQ(toolbox::GetWindowTitle(gMainWindow), title);

    Command("BUI1");
    ChangeMenuState(1);
    ChangeMenuState(2);
    // Module 7 keeps it.
    EXPECT_TRUE(enabled("BUI1", kExportLauncherItem));
}

// The commands that open windows stay enabled at start-up, after another window closes and in
// the launcher module.
TEST_F(MenuStates, CommandsThatOpenWindowsStayEnabled) {
    const auto expectEnabled = [](const char* when) {
        for (const char* built : {"ADDI", "NEWW", "AMOD"})
            EXPECT_TRUE(toolbox::IsMenuCommandEnabled(gMenuBar, toolbox::FourCCFromString(built)))
                << built << " " << when;
    };
    expectEnabled("at start-up");
    Command("ABOT");
    ClickCommand(gAboutWindow, "cLos");
    expectEnabled("after the about window closed");
    Command("BUI1");
    ChangeMenuState(1);
    ChangeMenuState(2);
    expectEnabled("in the launcher module");
}

TEST_F(MenuStates, EveryMenuItemAndButtonHasAText) {
    for (QAction* a : gMenuBar->findChildren<QAction*>()) {
        if (a->isSeparator()) continue;
        EXPECT_FALSE(a->text().trimmed().isEmpty()) << a->objectName().toStdString();
    }
    Command("ABOT");
    for (QWidget* window : {static_cast<QWidget*>(gMainWindow), gAboutWindow})
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (!b->objectName().startsWith("qt_")) { // Qt's own, hidden menu bar extension
                EXPECT_FALSE(b->text().trimmed().isEmpty()) << b->objectName().toStdString();
            }
    ClickCommand(gAboutWindow, "cLos");
}

// ---- The wheel ---------------------------------------------------------------------------------

class Wheel : public editor::testing::EditorTest {
protected:
    void turn(int notches) { turnBy(120 * notches); }
    void turnBy(int angle) {
        // Over the list, as the window's content receives it (an event made by a test does
        // not travel from the list up to its parent the way a real one does).
        const QPointF at(50, 100);
        QWheelEvent e(at, gMainContent->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(gMainContent, &e);
    }
};

TEST_F(Wheel, ScrollsByOneRowBetweenTheLimits) {
    addFiles(18);
    turn(-1);
    EXPECT_EQ(gScrollValue, 0); // 18 items: nothing to scroll
    addFiles(2, "g");           // 20 items, maximum 40
    turn(-1);
    EXPECT_EQ(gScrollValue, 20);
    EXPECT_EQ(gScrollBarRef->value(), 20);
    turn(-3);
    turn(-1);
    EXPECT_EQ(gScrollValue, 40);
    turn(1);
    EXPECT_EQ(gScrollValue, 20);
    turn(1);
    turn(1);
    EXPECT_EQ(gScrollValue, 0);
    // The list shows the scrolled rows: row 1 at the top after one step down.
    turn(-1);
    EXPECT_EQ(gListArea->buffer().pixel(1, 1), gPref[1].normalPicture.pixel(1, 1));
}

// A touchpad or a fine wheel: small steps add up to a notch before the list moves a row.
TEST_F(Wheel, SmallStepsAddUpToANotch) {
    addFiles(30); // maximum 240
    for (int step = 0; step < 7; ++step)
        turnBy(-15);
    EXPECT_EQ(gScrollValue, 0) << "seven eighths of a notch";
    turnBy(-15);
    EXPECT_EQ(gScrollValue, 20) << "eight eighths: one row";
    for (int step = 0; step < 16; ++step)
        turnBy(-15);
    EXPECT_EQ(gScrollValue, 60) << "two notches more";
    // Turning back drops what was left of the other way.
    turnBy(-100);
    turnBy(60);
    turnBy(59);
    EXPECT_EQ(gScrollValue, 60);
    turnBy(1);
    EXPECT_EQ(gScrollValue, 40);
    // A wheel's whole notches: one row each, within the limits.
    turn(2);
    EXPECT_EQ(gScrollValue, 0);
    turn(-20);
    EXPECT_EQ(gScrollValue, 240);
}

} // namespace
