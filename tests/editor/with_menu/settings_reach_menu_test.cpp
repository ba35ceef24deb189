// End to end: a setting changed in one of the editor's sheets shows in the next menu Velquin
// Menu builds from the same Preferences folder.

#include "../../menu/menu_test_support.h"
#include "../editor_test_support.h"

#include "common/prefs_files.h"
#include "editor/settings/favorites_window.h"
#include "editor/settings/menu_window.h"
#include "editor/settings/option_window.h"
#include "editor/settings/parent_window.h"
#include "editor/settings/pref_window.h"
#include "editor/settings/sheet_protocol.h"
#include "menu/velquin.h"
#include "toolbox/desktop/controls.h"
#include "toolbox/desktop/localization.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace editor;
using editor::testing::ClickCommand;
using editor::testing::Command;
using menu_test::Labels;

namespace {

// Drives the editor's sheets and the menu in one process and checks that a changed setting alters
// what the menu shows. Each test opens a sheet with a command, clicks controls by number, and then
// has the top-level menu populated again, following its submenus by label. The two sides are
// linked by what the sheets store and the menu reads on reopening, so no test hands a value across
// directly. Submenus are looked up afresh after each change, because reopening the menu is what
// brings the new setting in.
class SettingsReachTheMenu : public editor::testing::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        menu::awakeFromNib(menu::TrayMode::None, QStringLiteral("no-such-connection"));
    }
    // Takes the menu down before the editor's own teardown, the reverse of the order in SetUp.
    void TearDown() override {
        menu::ShutDownMenu();
        EditorTest::TearDown();
    }
    static std::string text(const char* key) {
        return toolbox::CopyLocalizedString(key).toStdString();
    }
    // The top-level menu as it is rebuilt when the user opens it.
    static QMenu* openStatusMenu() {
        // Sends the populate event straight to the handler, so the menu is filled without being
        // shown on a screen.
        menu::MainEventHandler(
            {toolbox::kEventClassMenu, menu::kEventMenuPopulate, menu::gStatusMenu, 0, 0});
        return menu::gStatusMenu;
    }
    // The submenu of the entry labelled so, filled as on pointing at it; null when there is
    // no such submenu.
    static QMenu* point(QMenu* in, const std::string& label) {
        // Passing null through lets calls be nested: a missing outer submenu gives null at the end
        // instead of a crash.
        if (!in) return nullptr;
        for (QAction* entry : in->actions()) {
            if (!entry->menu() || entry->text().toStdString() != label) continue;
            // Submenus are filled on aboutToShow, so without this signal the caller could read
            // entries from before the change.
            emit entry->menu()->aboutToShow();
            return entry->menu();
        }
        return nullptr;
    }
    // A missing submenu gives the single label "none", so a comparison with the expected labels
    // fails with readable text.
    static QStringList labelsOf(QMenu* menu) { return menu ? Labels(menu) : QStringList{"none"}; }
    static void click(QWidget* window, int32_t id, int32_t tab = 0) {
        // Tab 0 means the sheet is left on its current pane; otherwise the pane is switched before
        // the control is looked up and clicked.
        if (tab) SetControlTabPane(window, tab);
        QWidget* c = toolbox::GetControlByID(window, {kSheetSignature, id});
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_NE(c, nullptr) << id;
        // Clicks near the left edge, since Qt check boxes and radio buttons ignore clicks beyond
        // their mark and label, where the centre of a wide control may fall.
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(8, c->height() / 2));
    }
};

TEST_F(SettingsReachTheMenu, MenuSettingsRemoveATopLevelEntry) {
    // Shows that the entry exists beforehand, so its absence at the end comes from the setting.
    ASSERT_NE(point(openStatusMenu(), text("menu01")), nullptr);
    Command("aMOD");
    click(gMenuWindow, 1001); // Browse Volumes
    ClickCommand(gMenuWindow, "cLoS");
    EXPECT_EQ(point(openStatusMenu(), text("menu01")), nullptr)
        << Labels(menu::gStatusMenu).join("|").toStdString();
}

TEST_F(SettingsReachTheMenu, BrowseVolumesSettingsHideRecentItemsAndCountThem) {
    for (int i = 0; i < 8; ++i) {
        const auto path = makeFile("recent/r" + std::to_string(i));
        toolbox::FSSpec spec;
        ASSERT_EQ(toolbox::FSSpecFromPath(path.string(), spec), toolbox::noErr);
        ASSERT_EQ(common::SaveRecentFolder(spec), toolbox::noErr);
    }
    EXPECT_EQ(labelsOf(point(point(openStatusMenu(), text("menu01")), text("menu12"))).size(), 8);

    Command("7mod");
    click(gParentWindow, 1002); // 5 recent items
    ClickCommand(gParentWindow, "cmoV");
    // Newest first: r0 to r7 were saved in that order, so a limit of five keeps r7 down to r3.
    EXPECT_EQ(labelsOf(point(point(openStatusMenu(), text("menu01")), text("menu12"))),
              (QStringList{"r7", "r6", "r5", "r4", "r3"}));

    Command("7mod");
    click(gParentWindow, 1001); // the Recent Items entry off
    ClickCommand(gParentWindow, "CLRF");
    ClickCommand(gParentWindow, "cmoV");
    QMenu* browse = point(openStatusMenu(), text("menu01"));
    // Needed before the next check, because point() also returns null when given a null menu.
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(point(browse, text("menu12")), nullptr);
    // Asks for 20 records, more than the eight saved, so the stored list itself must be empty and
    // not merely hidden from the menu.
    EXPECT_TRUE(common::ReadRecentRecords(20).records.empty());
}

TEST_F(SettingsReachTheMenu, FolderListingPreferencesTurnOffTheDesktopAndShowInvisibleItems) {
    makeFile("Desktop/on-the-desktop.txt");
    makeFile(".hidden-note");
    // Both lambdas reopen the menu on every call, so the same expression reads the state before
    // and after the sheet is used.
    const auto browseLabels = [&] { return labelsOf(point(openStatusMenu(), text("menu01"))); };
    const auto homeLabels = [&] {
        return labelsOf(point(point(openStatusMenu(), text("menu01")), text("menu07")));
    };
    EXPECT_TRUE(browseLabels().contains("on-the-desktop.txt"));
    EXPECT_FALSE(homeLabels().contains(".hidden-note"));

    Command("7MoD");
    click(gPrefWindow, 301, 1); // the Desktop's contents off
    click(gPrefWindow, 305, 3); // invisible items on
    ClickCommand(gPrefWindow, "CLOS");
    EXPECT_FALSE(browseLabels().contains("on-the-desktop.txt"));
    EXPECT_TRUE(homeLabels().contains(".hidden-note"));
}

TEST_F(SettingsReachTheMenu, OptionsTakeTheIconsOffTheEntries) {
    const auto browseIcon = [&] {
        QMenu* browse = point(openStatusMenu(), text("menu01"));
        // A missing submenu also gives a null icon; the assertion before the change rules that out
        // as the starting state.
        return browse ? browse->menuAction()->icon() : QIcon();
    };
    ASSERT_FALSE(browseIcon().isNull());
    Command("pref");
    click(gOptionWindow, 401, 1); // icons off
    ClickCommand(gOptionWindow, "CLOS");
    EXPECT_TRUE(browseIcon().isNull());
}

TEST_F(SettingsReachTheMenu, FavoritesSettingDecidesWhetherFoldersOpenAsSubmenus) {
    const auto favorites = tempHome.dataHome() / "velquin/Favorites";
    velquin::testing::writeFile(favorites / "Docs/a.txt", "x");
    velquin::testing::writeFile(favorites / "b.txt", "x");
    const auto favoritesItems = [&] { return labelsOf(point(openStatusMenu(), text("menu02"))); };
    // The ">" marks an entry with a submenu. The order ignores case: by byte value "D" (68) would
    // come before "b" (98).
    EXPECT_EQ(favoritesItems(), (QStringList{"b.txt", "Docs>"}));

    Command("FIMD");
    click(gFavWindow, 502); // folders as plain entries
    // Checked while the sheet is still open, so the click alone must be enough for the menu to see
    // the change.
    EXPECT_EQ(favoritesItems(), (QStringList{"b.txt", "Docs"})) << "read at the next opening";
    ClickCommand(gFavWindow, "cLOS");

    Command("FIMD");
    // The sheet was closed and reopened, so this click restores submenus only if the sheet came up
    // showing the stored choice.
    click(gFavWindow, 502);
    ClickCommand(gFavWindow, "cLOS");
    EXPECT_EQ(favoritesItems(), (QStringList{"b.txt", "Docs>"}));
}

} // namespace
