// Choosing entries: the modifier rules, the Finder requests, recent items.

#include "menu_test_support.h"

#include "menu/menu_entries.h"
#include "support/test_application.h"
#include "toolbox/files/aliases.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

namespace menu_test {
namespace {

using toolbox::cmdKey;
using toolbox::optionKey;
using toolbox::shiftKey;

// Chooses entries in menus opened as a user would open them, then checks where each choice ended
// up: in the events sent to the Finder, in the recent items record, or in the paths handed to the
// option window opener. SetUp makes one file and one link to it, so a test can tell an item from
// its target. The results pile up from one choice to the next, so a test making several choices
// either clears them in between or compares the whole sequence. The separator test stands apart:
// it builds its own menu and measures it.
class EventsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        doc = makeFile(favorites() / "doc.txt");
        fs::create_symlink(doc, favorites() / "alias to doc");
        // Stands in for the options window: the path is recorded as it was handed over, so a link
        // stays distinguishable from its target.
        menu::SetOptionWindowOpener([this](const toolbox::FSSpec& spec, bool) {
            std::string path;
            EXPECT_EQ(toolbox::PathFromFSSpec(spec, path), toolbox::noErr);
            optionWindows.push_back(path);
        });
    }
    // What the Finder was asked: "odoc path" / "mvis path".
    std::vector<std::string> requests() const {
        // Besides collecting the requests in sending order, this checks how each was sent, so a
        // test that calls it also covers reply mode, priority, timeout and target.
        std::vector<std::string> out;
        for (const toolbox::AESentEvent& sent : finder->events()) {
            // The mask keeps just the reply bits; other flags in sendMode do not affect the check.
            EXPECT_EQ(sent.sendMode & toolbox::kAEReplyModeMask, toolbox::kAENoReply);
            EXPECT_EQ(sent.priority, toolbox::kAEHighPriority);
            // 600 ticks are ten seconds, at about sixty ticks a second.
            EXPECT_EQ(sent.timeOutInTicks, 600);
            toolbox::ProcessSerialNumber psn;
            EXPECT_EQ(toolbox::ProcessSerialNumberFromAEDesc(sent.event.target, psn),
                      toolbox::noErr);
            EXPECT_EQ(psn, toolbox::kFinderProcess);
            out.push_back(toolbox::FourCCToString(sent.event.eventID) + " " +
                          DirectObjectPath(sent.event));
        }
        return out;
    }
    // Opens the status menu anew at each call, so files made since the last call can be found in
    // the list.
    QMenu* favoritesList() { return point(openStatusMenu(), "menu02"); }

    fs::path doc;
    std::vector<std::string> optionWindows;
};

TEST_F(EventsTest, TheModifierRules) {
    struct Case {
        const char* what;
        uint8_t optionReveals;
        const char* entry;
        uint32_t modifiers;
        // The three expected results tell the outcomes apart: opening fills requests and recent,
        // revealing fills requests alone, the options window fills options alone, and a choice
        // that does nothing leaves all three empty.
        std::vector<std::string> requests;
        std::vector<std::string> recent;
        std::vector<std::string> options;
    };
    const std::string d = doc.string();
    const std::string alias = (favorites() / "alias to doc").string();
    // Option and Command count when held alone: with Shift or Caps Lock added, the choice falls
    // back to a plain opening.
    const Case cases[] = {
        {"plain choice opens and records", 1, "doc.txt", 0, {"odoc " + d}, {d}, {}},
        {"shift alone still opens", 1, "doc.txt", shiftKey, {"odoc " + d}, {d}, {}},
        {"option with shift is not option",
         1,
         "doc.txt",
         optionKey | shiftKey,
         {"odoc " + d},
         {d},
         {}},
        {"option reveals", 1, "doc.txt", optionKey, {"mvis " + d}, {}, {}},
        {"option does nothing when revealing is off", 0, "doc.txt", optionKey, {}, {}, {}},
        {"command opens the options window", 1, "doc.txt", cmdKey, {}, {}, {d}},
        {"command with caps lock is not command",
         1,
         "doc.txt",
         cmdKey | toolbox::alphaLock,
         {"odoc " + d},
         {d},
         {}},
        {"an alias opens its target, which is recorded",
         1,
         "alias to doc",
         0,
         {"odoc " + d},
         {d},
         {}},
        {"an alias is revealed as its target", 1, "alias to doc", optionKey, {"mvis " + d}, {}, {}},
        {"the options window shows the alias itself", 1, "alias to doc", cmdKey, {}, {}, {alias}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a fresh start, the record left by one case would show up in the next: "option
        // reveals" expects no recent item right after cases that record one. Removing a file that
        // does not exist is no error, so the first round passes too.
        fs::remove(tempHome.preferences() / "Velquin Recent");
        finder->clear();
        optionWindows.clear();
        writeKeys(1, 0, c.optionReveals);
        choose(favoritesList(), c.entry, c.modifiers);
        EXPECT_EQ(requests(), c.requests);
        EXPECT_EQ(RecentPaths(), c.recent);
        EXPECT_EQ(optionWindows, c.options);
    }
}

TEST_F(EventsTest, SpecialEntriesOpenTheirFoldersAndEntriesThatOnlyLeadToSubmenusDoNothing) {
    QMenu* top = openStatusMenu();
    choose(top, "menu08");
    choose(top, "menu01");
    choose(top, "menu02");
    QMenu* browse = point(top, "menu01");
    choose(browse, "menu07");
    choose(browse, "menu09");
    choose(browse, "menu12");
    // Six choices give three requests. menu01, menu02 and menu12 lead to submenus and send
    // nothing; menu08, menu07 and menu09 account for the three folders, in that order.
    EXPECT_EQ(requests(), (std::vector<std::string>{"odoc /usr/share/applications",
                                                    "odoc " + tempHome.home().string(),
                                                    "odoc " + favorites().string()}));
}

// A DBusMenu click carries no modifier keys: the tray's own entry stands in for Ctrl, once.
TEST_F(EventsTest, InADBusMenuTrayTheItemOptionsEntryShowsTheNextChoicesOptions) {
    // The label style is shared by all menus in the process, so it is put back before the test
    // ends.
    const menu::LabelStyle before = menu::CurrentLabelStyle();
    menu::SetLabelStyle(menu::LabelStyle::DBusMenu);
    writeKeys(1, 0, 0);
    QMenu* top = openStatusMenu();
    ASSERT_EQ(Labels(top).back(), QString::fromUtf8("Item Options…"));
    choose(top, "Item Options…");
    EXPECT_TRUE(Labels(openStatusMenu()).back().startsWith('*')) << "shown ticked";
    // The first choice uses up the tick and goes to the options window, as the link itself; the
    // second opens its file normally.
    choose(favoritesList(), "alias to doc");
    choose(favoritesList(), "doc.txt");
    // Restored before the last check, which needs a menu built in the earlier style.
    menu::SetLabelStyle(before);
    EXPECT_EQ(optionWindows, std::vector<std::string>{(favorites() / "alias to doc").string()});
    EXPECT_EQ(requests(), std::vector<std::string>{"odoc " + doc.string()});
    EXPECT_NE(Labels(openStatusMenu()).back(), QString::fromUtf8("Item Options…"))
        << "Qt's own menus see Ctrl and need no such entry";
}

// In Qt's own popups a click on a folder's entry opens the folder itself, and a click on an
// entry that only leads to a submenu does nothing but open it.
TEST_F(EventsTest, ClickingAFolderEntryInThePopupOpensTheFolder) {
    const fs::path folder = makeFolder(favorites() / "Work");
    makeFile(folder / "notes.txt");
    QMenu* top = openStatusMenu();
    QMenu* list = FindEntry(top, "menu02")->menu();
    // The list must be filled and laid out before the click, since actionGeometry supplies the
    // point to click.
    list->popup(QPoint(10, 10)); // fills it, as showing it does
    QAction* work = FindEntry(list, "Work");
    ASSERT_TRUE(work && work->menu());
    QTest::mouseClick(list, Qt::LeftButton, {}, list->actionGeometry(work).center());
    EXPECT_EQ(requests(), std::vector<std::string>{"odoc " + folder.string()});
    EXPECT_FALSE(list->isVisible()) << "choosing closes the menus";

    top->popup(QPoint(10, 10));
    QAction* favoritesEntry = FindEntry(top, "menu02");
    QTest::mouseClick(top, Qt::LeftButton, {}, top->actionGeometry(favoritesEntry).center());
    // Still the one request from the folder click: clicking menu02 added none.
    EXPECT_EQ(requests().size(), 1u);
    // The click may have left a submenu open above the top menu, so popups are closed from the
    // active one down until none is left.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

// A location file chosen in the menu reaches the default handler with exactly its address;
// one whose scheme its kind does not stand for reaches nothing and is said.
TEST_F(EventsTest, ALocationOpensItsAddressAndOnlyThat) {
    // The old recorder is destroyed first; assigning alone would construct the new one while the
    // old still existed.
    finder.reset();
    finder = std::make_unique<velquin::testing::AESendRecorder>(true); // delivered this time
    makeFile(favorites() / "Site.url", "[InternetShortcut]\nURL=https://example.org/a b\n");
    makeFile(favorites() / "Trap.url", "[InternetShortcut]\nURL=file:///bin/sh\n");
    QMenu* list = favoritesList();
    choose(list, "Site.url");
    choose(list, "Trap.url");
    const auto& calls = fakeDesktop.launcher().calls;
    // Stops here if a call is missing, as the lines below index both.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0],
              (velquin::testing::RecordingLauncher::Call{"open", {"https://example.org/a b"}}));
    EXPECT_EQ(calls[1].what, "notice");
}

TEST_F(EventsTest, AVanishedItemIsIgnored) {
    // The list is filled while the file still exists, so its entries outlive the file and can be
    // chosen after it is gone.
    QMenu* list = favoritesList();
    fs::remove(doc);
    choose(list, "doc.txt");
    choose(list, "alias to doc"); // now a dead alias
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(RecentPaths().empty());
}

TEST_F(EventsTest, RecentItemsKeepTheNewestFirstWithoutDuplicates) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        makeFile(favorites() / name);
    // After a, b, c the record reads c, b, a; choosing a again moves it to the front instead of
    // adding it twice, giving a, c, b.
    for (const char* name : {"a.txt", "b.txt", "c.txt", "a.txt"})
        choose(favoritesList(), name);
    const fs::path f = favorites();
    EXPECT_EQ(RecentPaths(),
              (std::vector<std::string>{(f / "a.txt").string(), (f / "c.txt").string(),
                                        (f / "b.txt").string()}));
    // The submenu lists them; choosing one opens it again and moves it to the front.
    QMenu* recent = point(point(openStatusMenu(), "menu01"), "menu12");
    EXPECT_EQ(Labels(recent), (QStringList{"a.txt", "c.txt", "b.txt"}));
    // Drops the four openings above, so that the next check sees just the one made from the
    // submenu.
    finder->clear();
    choose(recent, "b.txt");
    EXPECT_EQ(requests(), std::vector<std::string>{"odoc " + (f / "b.txt").string()});
    EXPECT_EQ(Labels(point(point(openStatusMenu(), "menu01"), "menu12")),
              (QStringList{"b.txt", "a.txt", "c.txt"}));
}

TEST_F(EventsTest, RecentItemsSubmenuCounts) {
    // Twelve records, newest first: f12 ... f1.
    for (int i = 1; i <= 12; ++i) {
        makeFile(favorites() / ("f" + std::to_string(i)));
        choose(favoritesList(), "f" + std::to_string(i));
    }
    // Writes the count first and then opens the menus again, so the labels reflect the new
    // setting.
    auto recentLabels = [this](int16_t count) {
        writeBrowse({}, true, count);
        return Labels(point(point(openStatusMenu(), "menu01"), "menu12"));
    };
    EXPECT_EQ(recentLabels(5), (QStringList{"f12", "f11", "f10", "f9", "f8"}));
    // The third of the first ten is gone: nine entries.
    fs::remove(favorites() / "f10");
    // The ten newest are f12 to f3. With f10 gone nine remain: f2 does not move up to fill the
    // gap.
    EXPECT_EQ(recentLabels(10).size(), 9);
    EXPECT_FALSE(recentLabels(10).contains("f10"));
    // A renamed folder is still found, and opening it again adds no second record.
    fs::create_directory(favorites() / "Folder");
    choose(favoritesList(), "Folder");
    fs::rename(favorites() / "Folder", favorites() / "Renamed");
    // The record was made under the name Folder, yet the entry carries the new name; the ending
    // ">" marks an entry with a submenu.
    EXPECT_EQ(recentLabels(10).first(), "Renamed>");
    choose(point(point(openStatusMenu(), "menu01"), "menu12"), "Renamed");
    const std::vector<std::string> paths = RecentPaths();
    EXPECT_EQ(paths.front(), (favorites() / "Renamed").string());
    EXPECT_EQ(std::count(paths.begin(), paths.end(), (favorites() / "Renamed").string()), 1);
    // An emptied file (as the editor leaves it) shows the error entry.
    ASSERT_EQ(common::ClearRecentPref(), toolbox::noErr);
    EXPECT_EQ(recentLabels(10), QStringList{"(item err)"});
}

TEST_F(EventsTest, AfterTwentyFiveOpeningsTheTwentyNewestAreKept) {
    for (int i = 1; i <= 25; ++i) {
        makeFile(favorites() / ("g" + std::to_string(i)));
        choose(favoritesList(), "g" + std::to_string(i));
    }
    std::vector<std::string> paths = RecentPaths();
    ASSERT_EQ(paths.size(), 20u);
    EXPECT_EQ(paths.front(), (favorites() / "g25").string());
    // Of g1 to g25 the five oldest, g1 to g5, have dropped out, which leaves g6 last.
    EXPECT_EQ(paths.back(), (favorites() / "g6").string());
}

// Qt's own popups show every separator the menu holds, as a DBusMenu host does: a run of
// them and one at either end stay.
TEST(MenuSeparators, EverySeparatorShowsInQtsPopups) {
    // This test has no fixture, and Qt needs an application object before a widget can be made.
    velquin::testing::EnsureTestApplication();
    menu::LevelMenu m(0);
    QAction* leading = m.addSeparator();
    m.addAction(QStringLiteral("a"));
    QAction* first = m.addSeparator();
    QAction* second = m.addSeparator();
    m.addAction(QStringLiteral("b"));
    QAction* trailing = m.addSeparator();
    m.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    // By default QMenu collapses separators at the ends and in runs, and a hidden one has no
    // height. A positive height for leading, second and trailing therefore shows that collapsing
    // is off.
    for (QAction* separator : {leading, first, second, trailing})
        EXPECT_GT(m.actionGeometry(separator).height(), 0)
            << "separator " << m.actions().indexOf(separator) << " is hidden";
    m.close();
}

} // namespace
} // namespace menu_test
