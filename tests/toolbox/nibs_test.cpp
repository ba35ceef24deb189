// Nibs, controls, command events and menus on real widgets, driven with QTest.

#include "toolbox/desktop/nibs.h"

#include "support/fake_desktop_services.h"
#include "support/test_application.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <vector>

using namespace toolbox;

namespace {

// Qt does not carry out deleteLater() from a plain processEvents() call outside a running event
// loop, so the deferred deletions are sent explicitly first. Without that, tests could not see a
// disposed window disappear.
void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The default set for Record. Mouse drags and wheel moves are not in it, so a test about those has
// to pass its own list.
const std::vector<EventTypeSpec> kAllTypes = {
    {kEventClassCommand, kEventCommandProcess},
    {kEventClassWindow, kEventWindowClose},
    {kEventClassKeyboard, kEventRawKeyDown},
    {kEventClassKeyboard, kEventRawKeyRepeat},
    {kEventClassMouse, kEventMouseDown},
    {kEventClassMouse, kEventMouseUp},
    {kEventClassMenu, kEventMenuOpening},
    {kEventClassWindow, kEventWindowActivated},
    {kEventClassWindow, kEventWindowContextualMenuSelect},
};

// The probe forms' folder is added to a fake desktop set, put back after each test.
class NibTest : public velquin::testing::FakeServicesTest {
protected:
    // The order matters: widgets need the application object, and the forms' folder must be known
    // before "probe" can be looked up.
    void SetUp() override {
        velquin::testing::EnsureTestApplication();
        AddNibSearchDirectory(VELQUIN_TEST_NIBS_DIR);
        ASSERT_EQ(CreateNibReference("probe", nib), noErr);
        WindowRef created = nullptr;
        ASSERT_EQ(CreateWindowFromNib(nib, "ProbeWindow", created), noErr);
        ASSERT_NE(created, nullptr);
        window = created;
    }
    // The application handler goes first, since a test's handler may refer to locals that no
    // longer exist. The window pointer is null if the test already destroyed the window, and
    // deleting null does nothing.
    void TearDown() override {
        InstallApplicationEventHandler(nullptr);
        delete window.data();
        FlushDeletes();
    }

    // Installs a handler that records every event and answers with `answer`.
    void Record(OSStatus answer = eventNotHandledErr,
                std::vector<EventTypeSpec> types = kAllTypes) {
        // Installing again replaces the window's earlier handler, so a test can change the answer
        // or the event types midway. Recorded events are kept across calls; tests that count
        // afresh clear them.
        InstallWindowEventHandler(
            window,
            [this, answer](const Event& e) {
                events.push_back(e);
                return answer;
            },
            std::move(types));
    }

    // Keeps the order of arrival and leaves out the other event classes, so tests can compare
    // commands without caring about activation or mouse events.
    std::vector<MenuCommand> Commands() const {
        std::vector<MenuCommand> out;
        for (const Event& e : events)
            if (e.eventClass == kEventClassCommand) out.push_back(e.commandID);
        return out;
    }

    // Null both when no control has this ID and when it is of another widget class, so an
    // assertion on the result checks the two at once.
    template <class T> T* Control(OSType sig, int32_t id) {
        return qobject_cast<T*>(GetControlByID(window, ControlID{sig, id}));
    }

    IBNibRef nib;
    // A guarded pointer: it turns null when the window is destroyed, which the disposal test and
    // TearDown rely on.
    QPointer<QWidget> window;
    std::vector<Event> events;
};

TEST_F(NibTest, ControlsAreFoundByTheirControlID) {
    auto* save = Control<QPushButton>(FourCC("TEST"), 1);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->objectName(), "saveButton");
    auto* bar = Control<QScrollBar>(FourCC("ZQKO"), 128);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetControlID(bar), (ControlID{FourCC("ZQKO"), 128}));

    // Signatures are case-sensitive; a number alone is not enough.
    EXPECT_EQ(GetControlByID(window, ControlID{FourCC("test"), 1}), nullptr);
    EXPECT_EQ(GetControlByID(window, ControlID{FourCC("TEST"), 128}), nullptr);
    // Starts out pointing at a real control to show that a failed lookup clears the caller's
    // variable instead of leaving the old value.
    ControlRef none = save;
    ControlID missing{FourCC("TEST"), 99};
    EXPECT_EQ(GetControlByID(window, &missing, &none), errUnknownControl);
    EXPECT_EQ(none, nullptr);
}

TEST_F(NibTest, MissingOrBrokenFormsFailCleanly) {
    IBNibRef other;
    EXPECT_EQ(CreateNibReference("no-such-nib", other), kIBCarbonRuntimeCantFindNibFile);
    // A nib is given by plain name; one that climbs out of the folder is reported as not found.
    EXPECT_EQ(CreateNibReference("../toolbox", other), kIBCarbonRuntimeCantFindNibFile);
    EXPECT_FALSE(other);

    // A non-null junk value, never dereferenced, so that the null check below proves the failed
    // call wrote to it.
    WindowRef w = reinterpret_cast<WindowRef>(1);
    EXPECT_EQ(CreateWindowFromNib(nib, "NoSuchWindow", w), kIBCarbonRuntimeCantFindObject);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(CreateWindowFromNib(nib, "Broken", w), kIBCarbonRuntimeCantFindObject);
    // Form names follow the same rule as nib names: a path is refused even though its last part
    // names a form that loads.
    EXPECT_EQ(CreateWindowFromNib(nib, "../probe/ProbeWindow", w), kIBCarbonRuntimeCantFindObject);
    EXPECT_EQ(CreateWindowFromNib("no-such-nib", "ProbeWindow"), nullptr);

    MenuBarRef bar = nullptr;
    EXPECT_EQ(CreateMenuBarFromNib(nib, "Broken", bar), kIBCarbonRuntimeCantFindObject);
    EXPECT_EQ(bar, nullptr);
}

TEST_F(NibTest, ClickingCommandControlsReachesTheWindowHandler) {
    Record();
    window->show();
    QTest::mouseClick(Control<QPushButton>(FourCC("TEST"), 1), Qt::LeftButton);
    auto* flag = Control<QCheckBox>(FourCC("TEST"), 2);
    // Clicked on their indicators, which lie at the left end.
    QTest::mouseClick(flag, Qt::LeftButton, {}, QPoint(8, flag->height() / 2));
    // The radio buttons have no control ID of their own in these tests; the group around them
    // does, so a single button is found by object name.
    auto* radio2 = window->findChild<QRadioButton*>("radio2");
    QTest::mouseClick(radio2, Qt::LeftButton, {}, QPoint(8, radio2->height() / 2));

    EXPECT_EQ(Commands(),
              (std::vector<MenuCommand>{FourCC("SAVE"), FourCC("CHK1"), FourCC("RAD2")}));
    EXPECT_EQ(events.front().window, window.data());
    EXPECT_EQ(events.front().commandSource, Control<QPushButton>(FourCC("TEST"), 1));
    // The control changed its own state before the handler ran.
    EXPECT_EQ(GetControlValue(flag), 1);
    // A radio group's value is the position of its chosen button counted from 1, so choosing
    // radio2 reads as 2.
    EXPECT_EQ(GetControlValue(GetControlByID(window, ControlID{FourCC("TEST"), 3})), 2);
}

TEST_F(NibTest, UnhandledCommandsGoOnToTheApplicationHandler) {
    std::vector<MenuCommand> appCommands;
    InstallApplicationEventHandler([&](const Event& e) {
        appCommands.push_back(e.commandID);
        return noErr;
    });

    Record(eventNotHandledErr);
    // The window handler records the command but declines it, so the result is the application
    // handler's noErr.
    EXPECT_EQ(ProcessHICommand(window, FourCC("SAVE")), noErr);
    EXPECT_EQ(appCommands.size(), 1u);

    Record(noErr);
    EXPECT_EQ(ProcessHICommand(window, FourCC("SAVE")), noErr);
    EXPECT_EQ(appCommands.size(), 1u) << "a handled command must stop there";

    // With no application handler and a window handler that declines, nobody is left to take the
    // command, and the caller is told so.
    InstallApplicationEventHandler(nullptr);
    Record(eventNotHandledErr);
    EXPECT_EQ(ProcessHICommand(window, FourCC("SAVE")), eventNotHandledErr);
}

TEST_F(NibTest, CloseProceedsOnlyWhenTheHandlerLeavesItToStandardHandling) {
    window->show();
    // Any such answer other than eventNotHandledErr counts as the handler having dealt with the
    // close, so the window stays open.
    Record(eventInternalErr); // e.g. the user cancelled the save prompt
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().eventClass, kEventClassWindow);
    EXPECT_EQ(events.back().kind, kEventWindowClose);

    Record(eventNotHandledErr);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(NibTest, AHandlerMayDisposeOfItsOwnWindow) {
    InstallWindowEventHandler(window,
                              [this](const Event& e) {
                                  // This runs while the window's own button is still delivering
                                  // its click. The window is hidden at once but destroyed later;
                                  // destroying it here would pull the button out from under the
                                  // code that called the handler.
                                  if (e.commandID == FourCC("SAVE")) DisposeWindow(window);
                                  return eventNotHandledErr;
                              },
                              {{kEventClassCommand, kEventCommandProcess}});
    window->show();
    QTest::mouseClick(Control<QPushButton>(FourCC("TEST"), 1), Qt::LeftButton);
    // The guarded pointer is still valid at this point, because deletion waits for FlushDeletes.
    EXPECT_FALSE(window->isVisible());
    FlushDeletes();
    EXPECT_TRUE(window.isNull());
}

TEST_F(NibTest, KeysArriveAsThePlatformCharacterCodes) {
    Record(noErr, {{kEventClassKeyboard, kEventRawKeyDown}});
    QTest::keyClick(window, Qt::Key_Backspace);
    QTest::keyClick(window, Qt::Key_Delete);
    QTest::keyClick(window, Qt::Key_Up);
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(events.size(), 5u);
    // Backspace and Delete both arrive as 8, Up as 30 and Down as 31. With Control held, D still
    // arrives as the letter 'd', not as a control character.
    const uint8_t expected[] = {8, 8, 30, 31, 'd'};
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].charCode, expected[i]) << i;
    // Control is reported as 0x0100, the bit for the platform's command key, and a plain key as 0.
    EXPECT_EQ(events[4].modifiers, 0x0100u);
    EXPECT_EQ(events[0].modifiers, 0u);

    // A held key repeats as its own kind, which this handler was not installed for.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, "\b", true);
    QCoreApplication::sendEvent(window, &repeat);
    EXPECT_EQ(events.size(), 5u);
    // Replaces the key-down handler, so the same event object now gets through and the count goes
    // from 5 to 6.
    Record(noErr, {{kEventClassKeyboard, kEventRawKeyRepeat}});
    QCoreApplication::sendEvent(window, &repeat);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events.back().kind, kEventRawKeyRepeat);
    EXPECT_EQ(events.back().charCode, 8);
}

TEST_F(NibTest, MouseAndContextualEventsUseContentCoordinates) {
    Record(noErr, {{kEventClassMouse, kEventMouseDown},
                   {kEventClassMouse, kEventMouseUp},
                   {kEventClassWindow, kEventWindowContextualMenuSelect}});
    window->show();
    QWidget* content = GetWindowContent(window);
    // The content area is a separate widget from the window; the positions checked below are
    // relative to it.
    ASSERT_NE(content, window.data());
    QTest::mouseClick(content, Qt::LeftButton, Qt::AltModifier, QPoint(150, 215));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, kEventMouseDown);
    EXPECT_EQ(events[1].kind, kEventMouseUp);
    EXPECT_EQ(events[0].where, QPoint(150, 215));
    // Alt is reported as 0x0800, the platform's option key bit.
    EXPECT_EQ(events[0].modifiers, 0x0800u);

    // A click on a button is the button's: the window's handler sees no mouse-down.
    events.clear();
    QTest::mouseClick(Control<QPushButton>(FourCC("TEST"), 1), Qt::LeftButton);
    EXPECT_TRUE(events.empty());

    // Dragging with the button down, and the wheel in whole notches (up is positive).
    Record(noErr,
           {{kEventClassMouse, kEventMouseDragged}, {kEventClassMouse, kEventMouseWheelMoved}});
    events.clear();
    // In a move event the first button argument is what changed, none here, and the second is what
    // is held. Left held makes it a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 215), content->mapToGlobal(QPointF(60, 215)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &move);
    // The same kind of move with no button held must not be reported; the total of 4 below is one
    // drag and three wheel turns.
    QMouseEvent hover(QEvent::MouseMove, QPointF(61, 215), content->mapToGlobal(QPointF(61, 215)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &hover);
    // Qt counts 120 units to a notch: 120 gives 1 and -240 gives -2. The 30 of a fine-grained
    // wheel is a quarter notch but still reports 1, so small turns are not lost.
    for (int angle : {120, -240, 30}) {
        QWheelEvent wheel(QPointF(60, 215), content->mapToGlobal(QPointF(60, 215)), QPoint(),
                          QPoint(0, angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(content, &wheel);
    }
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, kEventMouseDragged);
    EXPECT_EQ(events[0].where, QPoint(60, 215));
    EXPECT_EQ(events[1].wheelDelta, 1);
    EXPECT_EQ(events[2].wheelDelta, -2);
    EXPECT_EQ(events[3].wheelDelta, 1);

    Record(noErr, {{kEventClassWindow, kEventWindowContextualMenuSelect}});
    events.clear();
    // Sent straight to the content widget, with the local and the global position describing the
    // same point.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(40, 215),
                                content->mapToGlobal(QPoint(40, 215)));
    QCoreApplication::sendEvent(content, &menuEvent);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, kEventWindowContextualMenuSelect);
    EXPECT_EQ(events[0].where, QPoint(40, 215));
}

TEST_F(NibTest, ControlValuesFollowThePlatformRules) {
    Record();
    auto* bar = GetControlByID(window, ControlID{FourCC("ZQKO"), 128});
    // The range is widened first, because a value above the maximum would be pinned: 40 fits under
    // 100, while 500 is cut to 100.
    SetControl32BitMaximum(bar, 100);
    EXPECT_EQ(GetControl32BitMaximum(bar), 100);
    SetControlValue(bar, 40);
    EXPECT_EQ(GetControlValue(bar), 40);
    SetControlValue(bar, 500);
    EXPECT_EQ(GetControlValue(bar), 100) << "values are pinned to the maximum";

    auto* group = GetControlByID(window, ControlID{FourCC("TEST"), 3});
    // A group's maximum is its number of buttons, so valid values run from 1 to 3, with 0 meaning
    // none chosen.
    EXPECT_EQ(GetControl32BitMaximum(group), 3);
    SetControlValue(group, 3);
    EXPECT_EQ(GetControlValue(group), 3);
    EXPECT_TRUE(window->findChild<QRadioButton*>("radio3")->isChecked());
    SetControlValue(group, 1);
    EXPECT_FALSE(window->findChild<QRadioButton*>("radio3")->isChecked());
    // Clears the whole group. Qt will not uncheck the chosen button of an exclusive group by
    // itself, so this case needs special handling in the setter.
    SetControlValue(group, 0);
    EXPECT_EQ(GetControlValue(group), 0);
    // A radio button of an exclusive group turned off on its own, and still exclusive.
    auto* radio3 = window->findChild<QRadioButton*>("radio3");
    SetControlValue(radio3, 1);
    SetControlValue(radio3, 0);
    EXPECT_EQ(GetControlValue(group), 0);
    // Switching off a lone button means lifting its exclusivity for a moment; if that were not
    // restored, several buttons could later be on together.
    EXPECT_TRUE(radio3->autoExclusive());

    auto* flag = GetControlByID(window, ControlID{FourCC("TEST"), 2});
    SetControlValue(flag, 1);
    EXPECT_EQ(GetControlValue(flag), 1);
    // Covers the group and radio changes above as well as the check box, since the recorder has
    // been installed from the start.
    EXPECT_TRUE(Commands().empty()) << "setting a value sends no command";

    DeactivateControl(bar);
    EXPECT_FALSE(IsControlActive(bar));
    ActivateControl(bar);
    EXPECT_TRUE(IsControlActive(bar));

    auto* label = GetControlByID(window, ControlID{FourCC("TEST"), 200});
    SetControlTitle(label, "Sauvegarder ?");
    EXPECT_EQ(GetControlTitle(label), "Sauvegarder ?");
    SetControlVisibility(label, false, true);
    EXPECT_FALSE(IsControlVisible(label));

    SetWTitle(window, Str255("Velquin Keys"));
    EXPECT_EQ(GetWindowTitle(window), "Velquin Keys");
}

TEST_F(NibTest, PickingAnotherTabSendsTheTabControlsCommand) {
    Record();
    // Owned by the window, so TearDown destroys the tabs along with it.
    auto* tabs = new QTabWidget(window);
    tabs->addTab(new QWidget, QStringLiteral("One"));
    tabs->addTab(new QWidget, QStringLiteral("Two"));
    // Set after the tabs are added: adding the first one already changes the current tab, and only
    // the later switch should send a command.
    SetControlCommandID(tabs, FourCC("TAB1"));
    tabs->setCurrentIndex(1);
    EXPECT_EQ(Commands(), std::vector<MenuCommand>{FourCC("TAB1")});
    // Tabs count from 1 as control values, so Qt's index 1 reads as 2.
    EXPECT_EQ(GetControlValue(tabs), 2);
}

TEST_F(NibTest, SheetsAreWindowModalOverTheirParent) {
    window->show();
    WindowRef sheet = CreateWindowFromNib("probe", "ProbeWindow");
    ASSERT_NE(sheet, nullptr);
    // Tells whether the sheet was really destroyed, which the raw pointer cannot.
    QPointer<QWidget> guard(sheet);
    ASSERT_EQ(ShowSheetWindow(sheet, window), noErr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->isWindow());
    // Showing a sheet makes it a child of the window while it remains a top-level window of its
    // own.
    EXPECT_EQ(sheet->parentWidget(), window.data());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(HideSheetWindow(sheet), noErr);
    EXPECT_FALSE(sheet->isVisible());
    DisposeWindow(sheet);
    FlushDeletes();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(ShowSheetWindow(nullptr, window), paramErr);
}

TEST_F(NibTest, ASheetWiderThanItsWindowStaysOnTheScreen) {
    QWidget parent;
    parent.setGeometry(0, 0, 100, 100);
    parent.show();
    // Has no parent yet; showing it as a sheet hands it to the local parent, which deletes it at
    // the end of the test.
    auto* sheet = new QWidget;
    sheet->resize(600, 100);
    ASSERT_EQ(ShowSheetWindow(sheet, &parent), noErr);
    const QRect area = parent.screen()->availableGeometry();
    // Centred over a 100-wide parent at x 0, a 600-wide sheet would start at 50 - 300 = -250, off
    // the screen, so its position has to be corrected.
    EXPECT_GE(sheet->x(), area.left());
    // QRect::right() is left + width - 1, hence the + 1 to get the true edge.
    EXPECT_LE(sheet->x() + sheet->width(), area.right() + 1);
}

TEST_F(NibTest, DialogFormsCloseOnlyThroughTheProgram) {
    window->show();
    WindowRef sheet = CreateWindowFromNib("probe", "ProbeSheet");
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(ShowSheetWindow(sheet, window), noErr);
    // A Qt dialog normally answers Escape by hiding itself, with no close request that a handler
    // could refuse.
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible()) << "Escape must not hide a sheet behind the program's back";
    // With no handler installed the close is refused. Once a handler sees the close and returns
    // eventNotHandledErr, as below, the same call succeeds.
    EXPECT_FALSE(sheet->close());
    EXPECT_TRUE(sheet->isVisible());

    // Its command still arrives, and a close handler may let a close proceed.
    std::vector<MenuCommand> seen;
    InstallWindowEventHandler(
        sheet,
        [&](const Event& e) {
            if (e.eventClass == kEventClassCommand) seen.push_back(e.commandID);
            return eventNotHandledErr;
        },
        {{kEventClassCommand, kEventCommandProcess}, {kEventClassWindow, kEventWindowClose}});
    QTest::mouseClick(sheet->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
    EXPECT_EQ(seen, std::vector<MenuCommand>{FourCC("clos")});
    EXPECT_TRUE(sheet->close());
    EXPECT_FALSE(sheet->isVisible());
    // Destroyed while the list its handler refers to still exists, instead of being left to the
    // window's deletion in TearDown.
    delete sheet;
}

class MenuTest : public NibTest {
protected:
    void SetUp() override {
        NibTest::SetUp();
        ASSERT_EQ(CreateMenuBarFromNib(nib, "ProbeMenu", bar), noErr);
        ASSERT_NE(bar, nullptr);
        // Must come before the lookups: they search the window's children, and the menus belong to
        // the bar.
        SetWindowMenuBar(window, bar);
        listMenu = window->findChild<QMenu*>("listMenu");
        moduleMenu = window->findChild<QMenu*>("moduleMenu");
        ASSERT_NE(listMenu, nullptr);
        ASSERT_NE(moduleMenu, nullptr);
    }
    void TearDown() override {
        // Popups can be nested, a submenu over its parent, so the topmost is closed until none is
        // left. One still open would outlive the test and take input meant for the next.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        NibTest::TearDown();
    }
    // Menu positions count from 1 and Qt's action list from 0. The index must exist, as at() does
    // not accept one out of range.
    QAction* Item(QMenu* menu, int index) { return menu->actions().at(index - 1); }

    MenuBarRef bar = nullptr;
    QMenu* listMenu = nullptr;
    QMenu* moduleMenu = nullptr;
};

TEST_F(MenuTest, ItemsAreFoundByCommandAndCountedByPosition) {
    struct Case {
        const char* command;
        // Which match to return when several items share a command, counted from 1: "SAVE" is item
        // 5 of listMenu for 1 and item 3 of moduleMenu for 2.
        uint32_t index;
        const char* menu;
        MenuItemIndex item;
    };
    const Case cases[] = {
        {"ABOT", 1, "appMenu", 1},    {"pref", 1, "appMenu", 3},
        {"DELI", 1, "listMenu", 4},   {"SAVE", 1, "listMenu", 5},
        {"SAVE", 2, "moduleMenu", 3}, {"WMOD", 1, "plainSubmenu", 1},
        {"LMOD", 1, "moduleMenu", 1}, {"LMoD", 1, "launcherSubmenu", 1},
        {"PLNS", 1, "moduleMenu", 2}, // an ordinary submenu's entry
    };
    // The search goes into submenus as well, and case counts: "LMOD" is the parent entry in
    // moduleMenu, while "LMoD" is an item inside launcherSubmenu.
    for (const Case& c : cases) {
        MenuRef menu = nullptr;
        MenuItemIndex item = 0;
        ASSERT_EQ(
            GetIndMenuItemWithCommandID(bar, FourCCFromString(c.command), c.index, &menu, &item),
            noErr)
            << c.command << " " << c.index;
        EXPECT_EQ(menu->objectName().toStdString(), c.menu) << c.command;
        EXPECT_EQ(item, c.item) << c.command;
    }
    // Preset to a real menu, so the null below shows that a failed search clears it. Just two
    // items carry "SAVE", so asking for a third fails.
    MenuRef menu = listMenu;
    EXPECT_EQ(GetIndMenuItemWithCommandID(bar, FourCC("SAVE"), 3, &menu, nullptr),
              menuItemNotFoundErr);
    EXPECT_EQ(menu, nullptr);
    EXPECT_EQ(GetIndMenuItemWithCommandID(bar, FourCC("save"), 1, nullptr, nullptr),
              menuItemNotFoundErr);
    EXPECT_EQ(GetMenuHoldingCommand(bar, FourCC("ADDI")), listMenu);
    EXPECT_EQ(CountMenuItems(listMenu), 5);
}

TEST_F(MenuTest, EnablingByPositionAndTheWholeMenu) {
    DisableMenuItem(listMenu, 4);
    EXPECT_FALSE(Item(listMenu, 4)->isEnabled());
    EXPECT_FALSE(IsMenuCommandEnabled(bar, FourCC("DELI")));
    EXPECT_TRUE(IsMenuItemEnabled(listMenu, 5));

    // Position 0 stands for the menu as a whole, not for an item.
    DisableMenuItem(listMenu, 0);
    EXPECT_FALSE(IsMenuItemEnabled(listMenu, 0));
    EXPECT_FALSE(listMenu->menuAction()->isEnabled());
    EnableMenuItem(listMenu, 0);
    EXPECT_TRUE(IsMenuItemEnabled(listMenu, 0));
    // Items keep their own state through the whole menu's.
    EXPECT_FALSE(IsMenuItemEnabled(listMenu, 4));
    EXPECT_TRUE(IsMenuItemEnabled(listMenu, 1));
    EnableMenuItem(listMenu, 4);
    EXPECT_TRUE(IsMenuCommandEnabled(bar, FourCC("DELI")));

    DisableMenuCommand(bar, FourCC("SAVE")); // both items with that command
    EXPECT_FALSE(IsMenuItemEnabled(listMenu, 5));
    EXPECT_FALSE(IsMenuItemEnabled(moduleMenu, 3));

    CheckMenuItem(moduleMenu, 3, true);
    EXPECT_TRUE(IsMenuItemChecked(moduleMenu, 3));
    CheckMenuItem(moduleMenu, 3, false);
    EXPECT_FALSE(IsMenuItemChecked(moduleMenu, 3));

    // Out-of-range positions are ignored.
    DisableMenuItem(listMenu, 42);
    // A position with no item reads as disabled.
    EXPECT_FALSE(IsMenuItemEnabled(listMenu, 42));
}

// An item's own key first, then the desktop's keys for a standard action, each once.
TEST_F(MenuTest, StandardKeysFollowTheItemsOwnKey) {
    const QList<QKeySequence> copyKeys = QKeySequence::keyBindings(QKeySequence::Copy);
    ASSERT_FALSE(copyKeys.isEmpty()) << "every desktop has a key for Copy";
    ASSERT_EQ(SetMenuItemCommandKey(listMenu, 1, ';'), noErr);
    ASSERT_EQ(AddMenuItemStandardKeys(listMenu, 1, QKeySequence::Copy), noErr);
    // Repeated on purpose: the second call must add nothing, so the list below still holds the
    // item's own key followed by one set of Copy keys.
    ASSERT_EQ(AddMenuItemStandardKeys(listMenu, 1, QKeySequence::Copy), noErr);
    EXPECT_EQ(Item(listMenu, 1)->shortcuts(),
              QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Semicolon)} + copyKeys);

    // A key the item has already is not added again.
    ASSERT_EQ(SetMenuItemCommandKey(listMenu, 2, 'C'), noErr);
    ASSERT_EQ(AddMenuItemStandardKeys(listMenu, 2, QKeySequence::Copy), noErr);
    // Ctrl+C, the item's own key, is normally among the Copy keys too, so a plain append would
    // make the count 2.
    EXPECT_EQ(Item(listMenu, 2)->shortcuts().count(QKeySequence(Qt::CTRL | Qt::Key_C)), 1);

    EXPECT_EQ(AddMenuItemStandardKeys(listMenu, 42, QKeySequence::Copy), menuItemNotFoundErr);
}

TEST_F(MenuTest, MenuCommandsGoToTheWindowHoldingTheMenuBar) {
    Record();
    Item(listMenu, 1)->trigger();
    EXPECT_EQ(Commands(), std::vector<MenuCommand>{FourCC("ADDI")});

    // A disabled menu sends nothing, whatever its items' own state (keyboard shortcuts too).
    DisableMenuItem(listMenu, 0);
    // trigger() takes the same route as a shortcut, without the menu being open, so this shows the
    // disabled menu itself holds the command back. The count stays at 1.
    Item(listMenu, 1)->trigger();
    EXPECT_EQ(Commands().size(), 1u);
    EnableMenuItem(listMenu, 0);
    Item(listMenu, 1)->trigger();
    EXPECT_EQ(Commands().size(), 2u);
}

TEST_F(MenuTest, OpeningAMenuTellsTheWindow) {
    // Listens for menu openings alone, so that showing the window cannot add an activation event
    // to the count.
    Record(eventNotHandledErr, {{kEventClassMenu, kEventMenuOpening}});
    window->show();
    // popup() returns at once, where exec() would block the test until the menu closed.
    listMenu->popup(QPoint(10, 10));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].menu, listMenu);
    listMenu->hide();
}

TEST_F(MenuTest, ChoosableSubmenuParentsSendTheirOwnCommand) {
    Record(eventNotHandledErr, {{kEventClassCommand, kEventCommandProcess}});
    window->show();
    // The menu has to be open before the click, since actionGeometry() gives the item's place in
    // the laid-out menu.
    moduleMenu->popup(QPoint(10, 10));
    ASSERT_TRUE(moduleMenu->isVisible());

    QAction* launcher = Item(moduleMenu, 1);
    QAction* plain = Item(moduleMenu, 2);
    ASSERT_NE(launcher->menu(), nullptr);
    QTest::mouseClick(moduleMenu, Qt::LeftButton, {},
                      moduleMenu->actionGeometry(launcher).center());
    EXPECT_EQ(Commands(), std::vector<MenuCommand>{FourCC("LMOD")});
    EXPECT_FALSE(moduleMenu->isVisible()) << "choosing closes the menu";

    // An ordinary submenu parent only opens its submenu, though it carries a command.
    moduleMenu->popup(QPoint(10, 10));
    QTest::mouseClick(moduleMenu, Qt::LeftButton, {}, moduleMenu->actionGeometry(plain).center());
    EXPECT_EQ(Commands().size(), 1u);

    // Made choosable in code, and chosen with the keyboard.
    ASSERT_EQ(SetMenuItemCommandID(moduleMenu, 2, FourCC("WMOD")), noErr);
    ASSERT_EQ(SetMenuItemSubmenuParentChoosable(moduleMenu, 2, true), noErr);
    // The click on the ordinary parent left menus open; they are closed so the keyboard case
    // starts from a single fresh menu.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    moduleMenu->popup(QPoint(10, 10));
    // Highlights the item as the arrow keys would, so that Return acts on it.
    moduleMenu->setActiveAction(plain);
    QTest::keyClick(moduleMenu, Qt::Key_Return);
    // The first entry is left over from the mouse click earlier; the keyboard choice added just
    // the second.
    EXPECT_EQ(Commands(), (std::vector<MenuCommand>{FourCC("LMOD"), FourCC("WMOD")}));

    EXPECT_EQ(SetMenuItemSubmenuParentChoosable(moduleMenu, 3, true), paramErr)
        << "an item without a submenu";
}

TEST_F(MenuTest, RootMenuBarIsSearchedWhenNoMenuIsGiven) {
    ASSERT_EQ(SetMenuBarFromNib(nib, "ProbeMenu"), noErr);
    MenuBarRef root = AcquireRootMenu();
    ASSERT_NE(root, nullptr);
    // The root bar is a second copy built from the same form, separate from the one in the window,
    // so a menu found through it cannot have come from the window's bar.
    ASSERT_NE(root, bar);
    MenuRef menu = nullptr;
    ASSERT_EQ(GetIndMenuItemWithCommandID(nullptr, FourCC("ADDS"), 1, &menu, nullptr), noErr);
    EXPECT_EQ(menu->window(), menu) << "a menu of the detached root bar";
    SetWindowMenuBar(window, root);
    // Once given to the window, the root bar is its child and is destroyed with it.
    EXPECT_EQ(root->parentWidget(), window.data());
}

} // namespace
