// The menu bar as start-up leaves it: where Quit, About and Preferences are, the icons each item
// carries, the Preferences keys and the module entries that can be chosen themselves; and a
// menu bar that lacks items, or an icon that does not exist, leaving items plain.

#include "editor_test_support.h"

#include "common/general_prefs.h"
#include "editor/core/editor_resources.h"
#include "editor/core/general_prefs.h"
#include "editor/core/main_menu.h"
#include "editor/core/startup.h"
#include "editor/interaction/menu_icons.h"
#include "editor/settings/option_window.h"
#include "toolbox/desktop/carbon_events.h"
#include "toolbox/desktop/gestalt.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/desktop/menus.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace editor;
using editor::testing::Command;
using namespace toolbox::literals;

namespace {

// Pictures are compared as images of this one size; QImage equality fails on differing sizes, so
// both sides of a comparison have to go through Picture.
constexpr int kPictureSize = 32;

// Renders at a fixed pixel ratio of 1.0 and converts to one format, so that == compares pixels and
// does not depend on the screen's scale. A null icon gives a null image, and two null images are
// equal, so a caller that needs a real picture must check the icon for null first.
QImage Picture(const QIcon& icon) {
    if (icon.isNull()) return {};
    return icon.pixmap(QSize(kPictureSize, kPictureSize), 1.0)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage FamilyPicture(int16_t id) {
    return Picture(EditorFamilyIcon(id).icon());
}

// The lookup is checked with EXPECT because ASSERT cannot be used in a function that returns a
// value: a failed lookup is reported and the function still returns whatever picture the icon
// gives.
QImage SystemPicture(toolbox::OSType type) {
    toolbox::IconRef icon;
    EXPECT_EQ(toolbox::GetIconRef(toolbox::kOnSystemDisk, toolbox::kSystemIconsCreator, type, icon),
              toolbox::noErr)
        << toolbox::FourCCToString(type);
    return Picture(icon.icon());
}

// Every item of the menu bar, submenu entries and the items inside submenus included, with its
// command (0 for none).
void ForEachItem(QMenuBar* bar, const std::function<void(QAction*, toolbox::MenuCommand)>& fn) {
    // A std::function captured by reference, so that the lambda can call itself for submenus.
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (qsizetype i = 0; i < menu->actions().size(); ++i) {
            QAction* a = menu->actions()[i];
            if (a->isSeparator()) continue;
            toolbox::MenuCommand command = 0;
            // Menu item indices count from 1 and separators take up a position, so the index comes
            // from the place in actions() and not from a count of the items visited. With a
            // separator at position 1, the action at position 2 is item 3.
            toolbox::GetMenuItemCommandID(menu, toolbox::MenuItemIndex(i + 1), &command);
            fn(a, command);
            // An entry is handed to fn before the items of its submenu.
            if (a->menu()) walk(a->menu());
        }
    };
    // The titles on the bar are not passed to fn themselves, just the contents of their menus.
    for (QAction* top : bar->actions())
        if (top->menu()) walk(top->menu());
}

// Start-up has already set the icons. A test that decorates the bar again clears them first, or a
// leftover icon would pass for a new one.
void ClearIcons(QMenuBar* bar) {
    ForEachItem(bar, [](QAction* a, toolbox::MenuCommand) { a->setIcon(QIcon()); });
}

// Returns the first item with the command, or null if the bar has none. The index found counts
// from 1, hence the index - 1 into actions().
QAction* ItemWith(toolbox::MenuCommand command) {
    toolbox::MenuRef menu = nullptr;
    toolbox::MenuItemIndex index = 0;
    if (toolbox::GetIndMenuItemWithCommandID(gMenuBar, command, 1, &menu, &index) != toolbox::noErr)
        return nullptr;
    return menu->actions()[index - 1];
}

// The picture each decorated item carries; every other item carries none.
std::map<toolbox::MenuCommand, QImage> ExpectedPictures() {
    const QImage module = FamilyPicture(kModuleFamily);
    std::map<toolbox::MenuCommand, QImage> expected{
        {"OPFF"_4cc, SystemPicture(toolbox::kToolbarFavoritesIcon)},
        {"NEWW"_4cc, SystemPicture(toolbox::kGenericIDiskIcon)},
        {"BUI1"_4cc, FamilyPicture(kLauncherFamily)},
        {"BUI2"_4cc, FamilyPicture(kLauncherFamily)},
        {"8MOD"_4cc, FamilyPicture(kVelquinMenuFamily)},
    };
    for (const char* command : {"LMOD", "WMOD", "FMOD", "5MOD", "6MOD", "4MOD", "7MOD"})
        expected[toolbox::FourCCFromString(command)] = module;
    return expected;
}

// Checks every item of gMenuBar against expected; returns how many items carry an icon.
int ExpectPictures(const std::map<toolbox::MenuCommand, QImage>& expected) {
    // The walk goes over the items of the bar, so an expected command that no item has goes
    // unnoticed here. Callers compare the returned count to catch that: with one of twelve
    // decorated items gone, each check would pass but the count would be 11.
    int withIcon = 0;
    ForEachItem(gMenuBar, [&](QAction* a, toolbox::MenuCommand command) {
        const std::string name = a->objectName().toStdString() + " " +
                                 (command ? toolbox::FourCCToString(command) : "-");
        if (!a->icon().isNull()) ++withIcon;
        auto it = expected.find(command);
        if (it == expected.end()) {
            EXPECT_TRUE(a->icon().isNull()) << name << " should be plain";
            return;
        }
        // ASSERT leaves just this lambda, so the walk goes on with the next item.
        ASSERT_FALSE(a->icon().isNull()) << name;
        EXPECT_TRUE(Picture(a->icon()) == it->second) << name << " carries another icon";
    });
    return withIcon;
}

class MenuIcons : public editor::testing::EditorTest {
protected:
    // The system version and the icon registration outlive a single test, and tests here change
    // both. They are put back so that the next start-up begins from the same state.
    void TearDown() override {
        toolbox::ResetGestalt();
        toolbox::UnregisterIconRef(kMenuIconCreator, kMenuIconType);
        EditorTest::TearDown();
    }
};

TEST_F(MenuIcons, TheFamiliesAreDrawnAndSharpAtTwiceTheScale) {
    for (int16_t id : {kLauncherFamily, kVelquinMenuFamily, kModuleFamily}) {
        const toolbox::IconRef icon = EditorFamilyIcon(id);
        ASSERT_FALSE(icon.isNull()) << id;
        // Drawn for the screen's pixels, never a small picture enlarged.
        const QPixmap doubled = icon.icon().pixmap(QSize(16, 16), 2.0);
        // 16 by 16 at a ratio of 2 needs 32 by 32 real pixels. QIcon does not enlarge a stored
        // pixmap, so a family with nothing larger than 16 pixels would come back smaller and fail.
        EXPECT_EQ(doubled.size(), QSize(32, 32)) << id;
        EXPECT_EQ(doubled.deviceIndependentSize(), QSizeF(16, 16)) << id;
    }
    // If the module picture looked like either of the others, the comparisons in ExpectPictures
    // could not tell a wrong icon from the right one.
    EXPECT_FALSE(FamilyPicture(kModuleFamily) == FamilyPicture(kLauncherFamily));
    EXPECT_FALSE(FamilyPicture(kModuleFamily) == FamilyPicture(kVelquinMenuFamily));
    EXPECT_TRUE(EditorFamilyIcon(999).isNull());
}

TEST_F(MenuIcons, StartUpPutsEachIconOnItsItemAndNoOther) {
    // Twelve is two system icons, two launcher icons, one for 8MOD and seven module icons.
    EXPECT_EQ(ExpectPictures(ExpectedPictures()), 12);
}

TEST_F(MenuIcons, QuitAboutAndPreferencesAreWhereLinuxUsersLook) {
    const struct {
        const char* command;
        const char* menu;
    } places[] = {{"quit", "menuFile"}, {"ABOT", "menuHelp"}, {"pref", "menuEdit"}};
    for (const auto& p : places) {
        toolbox::MenuRef menu =
            toolbox::GetMenuHoldingCommand(gMenuBar, toolbox::FourCCFromString(p.command));
        ASSERT_NE(menu, nullptr) << p.command;
        EXPECT_EQ(menu->objectName().toStdString(), p.menu) << p.command;
    }
    EXPECT_EQ(ItemWith("quit"_4cc)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    // Every menu of the bar opens with Alt and a letter of its own.
    QSet<QChar> letters;
    for (QAction* top : gMenuBar->actions()) {
        const QString title = top->text();
        const qsizetype amp = title.indexOf(QLatin1Char('&'));
        // These two checks protect the index below: without an ampersand amp is -1 and title[0]
        // would pass for the letter, and an ampersand at the end would read past the title.
        ASSERT_GE(amp, 0) << title.toStdString();
        ASSERT_LT(amp + 1, title.size()) << title.toStdString();
        // Compared in lower case, since Alt shortcuts ignore case: "&File" and "&format" would
        // clash on f.
        EXPECT_FALSE(letters.contains(title[amp + 1].toLower())) << title.toStdString();
        letters.insert(title[amp + 1].toLower());
    }
}

TEST_F(MenuIcons, PreferencesOpenWithCtrlSemicolonAndTheDesktopsOwnKey) {
    QAction* prefs = ItemWith(toolbox::kHICommandPreferences);
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->isEnabled());
    // The order counts in the comparison: Ctrl+semicolon first, then the platform's own bindings
    // without repeats. Where the platform has none, the list is the one key.
    QList<QKeySequence> expected{QKeySequence(Qt::CTRL | Qt::Key_Semicolon)};
    for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::Preferences))
        if (!expected.contains(k)) expected << k;
    EXPECT_EQ(prefs->shortcuts(), expected);

    // The key opens the Preferences sheet.
    gMainWindow->activateWindow();
    // Shortcuts act in the active window, and activation arrives later through the event loop, so
    // the key must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(gMainWindow));
    QTest::keyClick(gMainWindow, Qt::Key_Semicolon, Qt::ControlModifier);
    ASSERT_NE(gOptionWindow, nullptr);
    EXPECT_TRUE(gOptionWindow->isVisible());
}

TEST_F(MenuIcons, TheModuleSubmenuEntriesCanBeChosenThemselves) {
    gMainWindow->activateWindow();
    toolbox::MenuRef modules = toolbox::GetMenuHoldingCommand(gMenuBar, main_menu::kModulesMenu);
    ASSERT_NE(modules, nullptr);
    const struct {
        const char* command;
        int16_t module;
    } entries[] = {{"FMOD", 3}, {"5MOD", 4}, {"6MOD", 5}, {"8MOD", 8}, {"7MOD", 9}, {"LMOD", 1}};
    // No two entries share a module number, so a click that does nothing leaves the previous
    // entry's number in gKey.module and fails the check.
    for (const auto& e : entries) {
        QAction* entry = ItemWith(toolbox::FourCCFromString(e.command));
        ASSERT_NE(entry, nullptr) << e.command;
        ASSERT_NE(entry->menu(), nullptr) << e.command;
        // Closing one popup can leave another active beneath it, hence the loop. A popup left from
        // the previous entry could otherwise take the click.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        modules->popup(QPoint(10, 10));
        // The menu has to be popped up first so that its entries are laid out. A plain QMenu opens
        // the submenu on such a click without triggering the entry, which is the difference tested
        // here.
        QTest::mouseClick(modules, Qt::LeftButton, {}, modules->actionGeometry(entry).center());
        EXPECT_EQ(gKey.module, e.module) << e.command;
        EXPECT_FALSE(modules->isVisible()) << e.command;
    }
}

// A menu bar without some of the items, or without the menus, is decorated where it can be and
// left plain elsewhere.
TEST_F(MenuIcons, AShorterMenuBarLeavesTheMissingItemsOut) {
    const std::map<toolbox::MenuCommand, QImage> all = ExpectedPictures();
    // pref carries no icon, so removing it must change nothing: it is absent from the erase loop
    // below, and the count drops from 12 to 9, not 8.
    for (toolbox::MenuCommand gone : {"OPFF"_4cc, "BUI2"_4cc, "8MOD"_4cc, "pref"_4cc}) {
        QAction* a = ItemWith(gone);
        ASSERT_NE(a, nullptr);
        toolbox::GetMenuHoldingCommand(gMenuBar, gone)->removeAction(a);
    }
    ClearIcons(gMenuBar);
    AddMenuIcon();
    std::map<toolbox::MenuCommand, QImage> expected = all;
    for (toolbox::MenuCommand gone : {"OPFF"_4cc, "BUI2"_4cc, "8MOD"_4cc})
        expected.erase(gone);
    EXPECT_EQ(ExpectPictures(expected), 9);

    // Without the entry that names the Modules menu, its entries stay plain.
    toolbox::MenuRef modules = toolbox::GetMenuHoldingCommand(gMenuBar, main_menu::kModulesMenu);
    ASSERT_NE(modules, nullptr);
    // The menu is found through this entry's command, so removing it hides the whole menu from
    // that lookup while its other items stay. Seven module icons go, 9 - 7 = 2, leaving NEWW and
    // BUI1.
    modules->removeAction(ItemWith(main_menu::kModulesMenu));
    ClearIcons(gMenuBar);
    AddMenuIcon();
    for (const char* command : {"LMOD", "WMOD", "FMOD", "5MOD", "6MOD", "4MOD", "7MOD"})
        expected.erase(toolbox::FourCCFromString(command));
    EXPECT_EQ(ExpectPictures(expected), 2);

    // A menu bar with no menus at all.
    QMenuBar* full = gMenuBar;
    QMenuBar empty;
    // The local bar must be swapped out again before it is destroyed at the end of the test. The
    // check in between is an EXPECT, which cannot return early and skip the restore.
    gMenuBar = &empty;
    AddMenuIcon();
    EXPECT_TRUE(empty.actions().isEmpty());
    gMenuBar = full;
}

TEST_F(MenuIcons, AMissingFamilyOrCommandLeavesTheItemPlain) {
    ClearIcons(gMenuBar);
    // Start-up leaves a family registered under this creator and type; unless it is dropped, the
    // lookup below would find that one.
    toolbox::UnregisterIconRef(kMenuIconCreator, kMenuIconType);
    ChangeSpecificMenuIcon("ADDI"_4cc, 999);
    EXPECT_TRUE(ItemWith("ADDI"_4cc)->icon().isNull());
    toolbox::IconRef registered;
    EXPECT_EQ(toolbox::GetIconRef(kMenuIconCreator, kMenuIconType, registered),
              toolbox::noSuchIconErr)
        << "nothing is registered for a family that does not exist";

    ChangeSpecificMenuIcon("none"_4cc, kLauncherFamily);
    // With an empty map each item must be plain, which shows that an unknown command decorated
    // nothing else.
    EXPECT_EQ(ExpectPictures({}), 0);

    // The same item takes an icon once the family exists, so the plain result above came from the
    // missing family and not from the item.
    ChangeSpecificMenuIcon("ADDI"_4cc, kModuleFamily);
    EXPECT_TRUE(Picture(ItemWith("ADDI"_4cc)->icon()) == FamilyPicture(kModuleFamily));
}

// The family stays registered under the editor's creator and type only where gIsPanther is set;
// the items keep their icons either way.
TEST_F(MenuIcons, TheRegistrationStaysOnlyWithPanther) {
    toolbox::IconRef registered;
    EXPECT_EQ(toolbox::GetIconRef(kMenuIconCreator, kMenuIconType, registered), toolbox::noErr);
    EXPECT_TRUE(Picture(registered.icon()) == FamilyPicture(kModuleFamily));

    // Drops the first start-up's registration, so that whatever the lookup finds afterwards was
    // left by the second one.
    toolbox::UnregisterIconRef(kMenuIconCreator, kMenuIconType);
    // Has to be set before StartEditor runs, as gIsPanther is expected to come out false from that
    // start-up. TearDown resets it.
    toolbox::SetGestaltValue(toolbox::gestaltSystemVersion, 0x1020);
    StartEditor();
    ASSERT_FALSE(gIsPanther);
    EXPECT_EQ(toolbox::GetIconRef(kMenuIconCreator, kMenuIconType, registered),
              toolbox::noSuchIconErr);
    EXPECT_EQ(ExpectPictures(ExpectedPictures()), 12);
}

} // namespace
