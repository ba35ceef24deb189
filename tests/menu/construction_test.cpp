// The names table, the top-level layout and the module submenus.

#include "menu_test_support.h"

#include "menu/menu_entries.h"
#include "toolbox/desktop/icon_family.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/files/appledouble.h"
#include "toolbox/files/resources.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTranslator>

namespace menu_test {
namespace {

using menu::gName;

// A table that answers one key with a text of its own.
class OneKeyTranslator : public QTranslator {
public:
    // The key pointer is stored, not copied, so the string behind it must outlive the table; the
    // tests pass a literal.
    OneKeyTranslator(const char* key, QString text) : key_(key), text_(std::move(text)) {}
    QString translate(const char*, const char* source, const char*, int) const override {
        // A null QString tells Qt that this table has no text for the key, so the lookup moves on
        // and finally yields the key itself. Names other than the chosen one therefore keep their
        // usual value.
        return qstrcmp(source, key_) == 0 ? text_ : QString();
    }

private:
    const char* key_;
    QString text_;
};

TEST_F(MenuTest, NamesEndWithTheirNulAndTheMarkerHasFifteenCharacters) {
    // The length is given because a string_view built from the literal alone would stop at the
    // NUL: 14 visible characters plus the NUL make 15.
    EXPECT_EQ(gName[menu::kMarkerName].view(), std::string_view("Browse Volumes\0", 15));
    // Without a table installed every key yields itself.
    EXPECT_EQ(gName[menu::kHomeName].view(), std::string_view("menu07\0", 7));
    EXPECT_EQ(gName[menu::kRecentItemsName].view(), std::string_view("menu12\0", 7));
}

// The limit counts UTF-8 bytes without the NUL: 29 bytes are kept and give a view of 30, while 30
// bytes fall back to "Velquin" plus its NUL, 8 in all.
TEST_F(MenuTest, ALocalisedNameOfThirtyBytesOrMoreGivesTheBuiltInDefault) {
    struct Case {
        QString text;
        std::string_view expected;
    };
    const Case cases[] = {
        {QString(29, QLatin1Char('x')), std::string_view("xxxxxxxxxxxxxxxxxxxxxxxxxxxxx\0", 30)},
        {QString(30, QLatin1Char('x')), std::string_view("Velquin\0", 8)},
        // 15 characters but 30 bytes in UTF-8.
        {QString(15, QChar(0x00E9)), std::string_view("Velquin\0", 8)},
    };
    for (const Case& c : cases) {
        OneKeyTranslator table("menu03", c.text);
        QApplication::installTranslator(&table);
        // InitName looks the names up while the table is installed. gName keeps the result, so the
        // check can follow the table's removal.
        menu::InitName();
        QApplication::removeTranslator(&table);
        EXPECT_EQ(gName[menu::kVelquinName].view(), c.expected) << c.text.size();
    }
}

// The marker is told apart by its trailing NUL. A name on disk can't contain one, so a folder
// called "Browse Volumes" doesn't turn its menu into the top-level one.
TEST_F(MenuTest, OnlyTheMenuThatHoldsTheMarkerIsRebuilt) {
    QMenu other;
    menu::AppendEntry(&other, "Browse Volumes"); // a folder of that name: no NUL
    menu::MainEventHandler({toolbox::kEventClassMenu, menu::kEventMenuPopulate, &other, 0, 0});
    EXPECT_EQ(Labels(&other), QStringList{"Browse Volumes"});

    QMenu* top = openStatusMenu();
    EXPECT_TRUE(Labels(top).contains("menu01>")) << Labels(top).join("|").toStdString();
    // Every opening rebuilds it.
    writeMenuExtra(0x00);
    // The returned menu is ignored on purpose: the check below reads the earlier pointer, so it
    // also requires that the same QMenu is refilled in place. With all flags at zero the menu
    // holds a single "item err" entry.
    openStatusMenu();
    EXPECT_EQ(Labels(top), QStringList{"item err"});
}

// In the expected lists ">" after a label marks an entry with a submenu and "-" stands for a
// separator.
TEST_F(MenuTest, TopLevelLayouts) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QStringList expected;
    };
    // The lambdas run later, in the loop, so the files of a case are made after the clean-up that
    // precedes it.
    const Case cases[] = {
        {"every file missing", [] {}, {"menu08>", "-", "menu01>"}},
        {"favorites folder present",
         [this] { makeFolder(favorites()); },
         {"menu08>", "-", "menu01>", "menu02>"}},
        {"browse volumes alone: no separator before it",
         [this] { writeMenuExtra(common::kMenuShowsBrowseVolumes); },
         {"menu01>"}},
        {"nothing enabled", [this] { writeMenuExtra(0x00); }, {"item err"}},
        {"module entries, and the top-level module after a separator",
         [this] {
             auto home = tempHome.home();
             // gone.txt is never created. The other items are enough for menu03 to appear.
             writeModule("Velquin Setting", {makeFolder(home / "Mail.app"), kSeparator,
                                             makeFolder(home / "Work"), home / "gone.txt"});
             writeModule("Open Document Setting", {makeFile(home / "Report.txt")});
             // Items of this module land directly in the top-level menu, behind a separator,
             // instead of in a submenu of their own.
             writeModule("Velquin Menu Setting",
                         {makeFile(home / "Notes.txt"), kSeparator, makeFile(home / "Tool.app")});
         },
         {"menu08>", "-", "menu01>", "menu03>", "menu04>", "-", "Notes.txt", "-", "Tool"}},
        {"a module whose items are all gone makes no entry; its separator stays",
         [this] {
             // Browse Volumes is left out of these flags, so menu01 is absent too and the
             // separator ends the menu.
             writeMenuExtra(common::kMenuShowsApplications | common::kMenuShowsVelquin);
             writeModule("Velquin Setting", {tempHome.home() / "gone"});
         },
         {"menu08>", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the 0x00 flags of one case would turn the next one's menu into "item err",
        // and a leftover favorites folder would add menu02.
        fs::remove_all(tempHome.preferences()); // every case starts from no files
        fs::remove_all(favorites());
        c.prepare();
        EXPECT_EQ(Labels(openStatusMenu()), c.expected)
            << Labels(menu::gStatusMenu).join("|").toStdString();
    }
}

TEST_F(MenuTest, ModuleSubmenusFollowTheirFiles) {
    auto home = tempHome.home();
    // Five items are written, counting the separator and the missing file; four of them reach the
    // submenu.
    writeModule("Velquin Setting",
                {makeFolder(home / "Mail.app"), kSeparator, makeFolder(home / "Work"),
                 home / "gone.txt", makeFile(home / "Read Me")});
    writeModule("Open Web Setting", {makeFile(home / "Site.app")});
    QMenu* top = openStatusMenu();
    QAction* velquin = FindEntry(top, "menu03");
    ASSERT_TRUE(velquin && velquin->menu());
    // Applications lose ".app" and open nothing; folders open; dead items are left out.
    EXPECT_EQ(Labels(velquin->menu()), (QStringList{"Mail", "-", "Work>", "Read Me"}));
    EXPECT_EQ(Labels(FindEntry(top, "menu06")->menu()), QStringList{"Site"});
    // The file is left as it was: the dead item is still in it.
    EXPECT_EQ(common::ReadItemList("Velquin Setting").items.size(), 5u);
}

// Within one opening each object is looked at once; the next opening sees the disk as it is
// then, even for changes made behind the menu's back.
TEST_F(MenuTest, EachOpeningSeesTheDiskAsItIsThen) {
    // The first value switches the icons on. Without icons the cache keys compared below would all
    // be 0 and tell nothing.
    writeKeys(1, 0, 1);
    const fs::path folder = makeFolder(tempHome.home() / "Docs");
    std::vector<fs::path> items;
    for (int i = 0; i < 8; ++i) // enough for the folder to be read for its sidecars
        items.push_back(makeFile(folder / ("doc" + std::to_string(i) + ".txt")));
    writeModule("Velquin Setting", items);
    auto entries = [&] { return FindEntry(openStatusMenu(), "menu03")->menu(); };
    // Equal cache keys mean that two entries share one icon. A missing entry gives 0, the same as
    // an entry without an icon.
    auto iconKey = [](const QMenu* menu, const char* label) {
        const QAction* entry = FindEntry(menu, label);
        return entry ? entry->icon().cacheKey() : 0;
    };
    QMenu* first = entries();
    ASSERT_EQ(Labels(first).size(), 8);
    EXPECT_EQ(iconKey(first, "doc5.txt"), iconKey(first, "doc4.txt"));

    fs::remove(items[2]);
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // The sidecar is built from the inside out: the icon goes into the resource fork, the fork's
    // bytes into the AppleDouble, and the Finder flag announces the custom icon. Each part has to
    // be complete before it is serialized.
    toolbox::ResourceFork fork;
    ASSERT_EQ(fork.Add(toolbox::kIconFamilyType, toolbox::kCustomIconResource, std::nullopt,
                       toolbox::EncodeIconFamily({red})),
              toolbox::noErr);
    toolbox::AppleDouble ad;
    ad.setFinderFlags(toolbox::kHasCustomIcon);
    ad.resourceFork = fork.Serialize();
    const std::vector<uint8_t> bytes = ad.Serialize(); // written behind the menu's back
    velquin::testing::writeFile(folder / "._doc5.txt", std::string(bytes.begin(), bytes.end()));

    QMenu* second = entries();
    EXPECT_EQ(Labels(second), (QStringList{"doc0.txt", "doc1.txt", "doc3.txt", "doc4.txt",
                                           "doc5.txt", "doc6.txt", "doc7.txt"}));
    // doc4.txt has no sidecar and keeps the plain icon, so the keys that matched in the first
    // opening must now differ.
    EXPECT_NE(iconKey(second, "doc5.txt"), iconKey(second, "doc4.txt"));
}

TEST_F(MenuTest, TheAppSuffixRule) {
    auto folder = makeFolder(favorites());
    makeFolder(folder / "Mail.app");
    makeFolder(folder / "Pictures");
    // A name that is nothing but the suffix: with the suffix hidden its label becomes empty, yet
    // the entry stays in the list.
    makeFile(folder / ".app");
    struct Case {
        uint8_t hideSuffix, noAppSubmenus;
        QStringList expected;
    };
    // The two flags work independently: the first changes only the text, the second only whether
    // Mail.app gets a submenu. Pictures has no suffix and keeps its submenu in all four cases.
    const Case cases[] = {
        {1, 1, {"", "Mail", "Pictures>"}},
        {1, 0, {"", "Mail>", "Pictures>"}},
        {0, 1, {".app", "Mail.app", "Pictures>"}},
        {0, 0, {".app", "Mail.app>", "Pictures>"}},
    };
    for (const Case& c : cases) {
        // Invisible items are shown throughout because the name ".app" starts with a dot.
        writeBrowse({{common::kShowInvisibleItems, 1},
                     {common::kLeaveOutAppSuffix, c.hideSuffix},
                     {common::kApplicationsArePlainEntries, c.noAppSubmenus}});
        QMenu* list = point(openStatusMenu(), "menu02");
        ASSERT_TRUE(list);
        // The casts make a failure print numbers; a uint8_t would be streamed as a character.
        EXPECT_EQ(Labels(list), c.expected) << int(c.hideSuffix) << int(c.noAppSubmenus);
    }
}

TEST_F(MenuTest, IconsOnlyWhenShowMenuIconsIsSet) {
    makeFolder(favorites());
    makeFile(favorites() / "a.txt");
    // The order 1, then 0 also checks that icons shown in one opening are gone in the next.
    for (uint8_t icons : {1, 0}) {
        writeKeys(icons, 0, 1);
        QMenu* top = openStatusMenu();
        QMenu* list = point(top, "menu02");
        EXPECT_EQ(!FindEntry(top, "menu01")->icon().isNull(), icons == 1);
        EXPECT_EQ(!FindEntry(top, "menu08")->icon().isNull(), icons == 1);
        EXPECT_EQ(!FindEntry(list, "a.txt")->icon().isNull(), icons == 1);
    }
}

TEST_F(MenuTest, SettingsFilesOfUnexpectedLengthsKeepTheDefaults) {
    // A 5-byte general preferences file leaves all three flags at 1.
    velquin::testing::writeFile(tempHome.preferences() / "Velquin Keys", std::string(5, '\0'));
    // A 16-byte browse settings file is ignored as a whole.
    velquin::testing::writeFile(tempHome.preferences() / "Browse Volumes Setting",
                                std::string(16, '\0'));
    // Opening the menu is what reads the settings files. Both hold only zero bytes, so any value
    // still at 1 below shows that the file was not applied.
    openStatusMenu();
    EXPECT_EQ(menu::gKeyRec, (common::MenuKeyRec{1, 1, 1}));
    EXPECT_EQ(menu::gCustomPref[common::kShowDesktopContents], 1);
    EXPECT_EQ(menu::gCustomPref[common::kApplicationsArePlainEntries], 1);
    // An 11-byte one sets every flag of gCustomPref and leaves the recent items settings alone.
    velquin::testing::writeFile(tempHome.preferences() / "Browse Volumes Setting",
                                std::string(11, '\0'));
    openStatusMenu();
    EXPECT_EQ(menu::gCustomPref[common::kShowDesktopContents], 0);
    EXPECT_EQ(menu::gCustomPref[common::kShowDeveloper], 0);
    EXPECT_EQ(menu::gExtendPref.showRecentItems, 1);
    EXPECT_EQ(menu::gExtendPref.recentCount, 10);
}

} // namespace
} // namespace menu_test
