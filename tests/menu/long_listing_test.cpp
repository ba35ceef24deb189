// Long folder listings shown as groups of entries, and finding an entry by typing.

#include "menu_test_support.h"

#include "menu/folder_reads.h"
#include "menu/menu_entries.h"
#include "toolbox/files/files.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace menu_test {
namespace {

// "f000000", "f000001", ...: names whose listing order is their number's.
std::string Numbered(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%06d", i);
    return name;
}

// count empty files, made with one open each (a hundred thousand in a second or two).
void MakeNumberedFiles(const fs::path& folder, int count) {
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        const std::string path = (folder / Numbered(i)).string();
        int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << path;
        ::close(fd);
    }
}

class LongListingTest : public MenuTest {
protected:
    // Long listings are made in memory where a tmpfs is mounted: a hundred thousand files
    // then take a fraction of a second.
    void SetUp() override {
        MenuTest::SetUp();
        std::string pattern =
            (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : tempHome.home()).string() +
            "/velquin-long-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
    }
    void TearDown() override {
        menu::SetListingClock({});
        menu::ForgetKeptListings();
        std::error_code ec;
        fs::remove_all(scratch, ec);
        MenuTest::TearDown();
    }
    fs::path scratch;

    // The folder listed into a fresh level-1 menu, as pointing at its entry does.
    QMenu* list(const fs::path& folder) {
        listed.reset(menu::NewMenu(nullptr, 1));
        toolbox::FSSpec spec;
        EXPECT_EQ(toolbox::FSSpecFromPath(folder.string(), spec), toolbox::noErr);
        menu::AddItemsToSubMenu(spec, listed.get(), false, false);
        return listed.get();
    }
    // What the Finder was last asked to open.
    std::string lastOpened() const {
        if (finder->events().empty()) return {};
        return DirectObjectPath(finder->events().back().event);
    }

    std::unique_ptr<QMenu> listed;
};

TEST_F(LongListingTest, UpToTenThousandEntriesStayFlatAndMoreAreGroupedByThousands) {
    writeBrowse({});
    openStatusMenu();
    struct Case {
        int files;
        int items;             // entries or groups in the folder's menu
        const char* lastLabel; // the menu's last item
    };
    const Case cases[] = {
        {10000, 10000, "f009999"},
        {10001, 11, "f010000 \u2013 f010000>"},
        {12500, 13, "f012000 \u2013 f012499>"},
    };
    for (const Case& c : cases) {
        const fs::path folder = scratch / ("folder " + std::to_string(c.files));
        MakeNumberedFiles(folder, c.files);
        QMenu* m = list(folder);
        const QStringList labels = Labels(m);
        ASSERT_EQ(labels.size(), c.items) << c.files;
        EXPECT_EQ(labels.last(), QString::fromUtf8(c.lastLabel)) << c.files;
        if (c.items == c.files) continue;
        EXPECT_EQ(labels.first(), QString::fromUtf8("f000000 \u2013 f000999>")) << c.files;
        // A group shows its own thousand entries, in the listing's order.
        QMenu* second = point(m, "f001000 \u2013 f001999");
        ASSERT_TRUE(second);
        const QStringList inside = Labels(second);
        ASSERT_EQ(inside.size(), 1000);
        EXPECT_EQ(inside.first(), "f001000");
        EXPECT_EQ(inside.last(), "f001999");
    }
}

TEST_F(LongListingTest, EveryEntryOfAHundredThousandIsReachableAndOpensItsFile) {
    writeBrowse({});
    openStatusMenu();
    const fs::path folder = scratch / "spool";
    MakeNumberedFiles(folder, 100000);
    makeFile(folder / ".hidden-one"); // filtered out as in any listing
    fs::create_directory(folder / "f050000 sub");
    makeFile(folder / "f050000 sub/inside.txt");

    QMenu* m = list(folder);
    const QStringList groups = Labels(m);
    ASSERT_EQ(groups.size(), 101);
    EXPECT_EQ(groups[50], QString::fromUtf8("f050000 \u2013 f050998>"));
    EXPECT_EQ(groups[100], QString::fromUtf8("f099999 \u2013 f099999>"));

    struct Case {
        std::string group, entry;
    };
    const Case cases[] = {{"f000000 \u2013 f000999", "f000000"},
                          {"f050000 \u2013 f050998", "f050000"},
                          {"f050000 \u2013 f050998", "f050998"},
                          {"f099999 \u2013 f099999", "f099999"}};
    for (const Case& c : cases) {
        QMenu* group = point(m, c.group);
        ASSERT_TRUE(group) << c.group;
        finder->clear();
        choose(group, c.entry);
        EXPECT_EQ(lastOpened(), (folder / c.entry).string());
    }
    // A folder inside a group opens one browsing level below the folder, not two.
    QMenu* group = point(m, "f050000 \u2013 f050998");
    EXPECT_EQ(menu::MenuLevel(group), 1);
    QMenu* sub = point(group, "f050000 sub");
    ASSERT_TRUE(sub);
    EXPECT_EQ(menu::MenuLevel(sub), 2);
    EXPECT_EQ(Labels(sub), QStringList{"inside.txt"});

    // Pointing at the folder again reads it again: the groups replace the last ones.
    fs::remove(folder / Numbered(99999));
    toolbox::FSSpec spec;
    ASSERT_EQ(toolbox::FSSpecFromPath(folder.string(), spec), toolbox::noErr);
    menu::AddItemsToSubMenu(spec, m, false, false);
    const QStringList again = Labels(m);
    ASSERT_EQ(again.size(), 100);
    EXPECT_EQ(again.last(), QString::fromUtf8("f098999 \u2013 f099998>"));
}

TEST_F(LongListingTest, ARefillInPlaceShowsWhatAFreshFillShows) {
    writeBrowse({});
    writeKeys(1, 0, 0);
    openStatusMenu();
    // Each step changes the folder and lists it again into the same menu.
    const fs::path folder = tempHome.home() / "changing";
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"files and folders",
         [&] {
             makeFile(folder / "a.txt");
             makeFolder(folder / "b");
             makeFile(folder / "b/inner.txt");
             makeFile(folder / "c.txt");
         }},
        {"a folder becomes a file and a file a folder",
         [&] {
             fs::remove_all(folder / "b");
             makeFile(folder / "b");
             fs::remove(folder / "c.txt");
             makeFolder(folder / "c.txt");
         }},
        {"more entries",
         [&] {
             for (int i = 0; i < 5; ++i)
                 makeFolder(folder / ("d" + std::to_string(i)));
         }},
        {"fewer entries",
         [&] {
             for (int i = 0; i < 5; ++i)
                 fs::remove(folder / ("d" + std::to_string(i)));
             fs::remove(folder / "a.txt");
         }},
        {"nothing left",
         [&] {
             fs::remove(folder / "b");
             fs::remove(folder / "c.txt");
         }},
        {"entries again after the error entry", [&] { makeFile(folder / "z.txt"); }},
        {"a long listing: groups", [&] { MakeNumberedFiles(folder, 10001); }},
        {"short again",
         [&] {
             fs::remove_all(folder);
             makeFolder(folder / "only");
         }},
    };
    makeFolder(folder);
    QMenu* refilled = list(folder);
    std::unique_ptr<QMenu> keep(listed.release());
    for (const Step& s : steps) {
        s.change();
        toolbox::FSSpec spec;
        ASSERT_EQ(toolbox::FSSpecFromPath(folder.string(), spec), toolbox::noErr);
        menu::AddItemsToSubMenu(spec, refilled, false, false);
        QMenu* fresh = list(folder);
        ASSERT_EQ(Labels(refilled), Labels(fresh)) << s.what;
        for (int i = 1; i <= menu::CountItems(fresh); ++i) {
            QAction* a = menu::ItemAt(refilled, i);
            QAction* b = menu::ItemAt(fresh, i);
            EXPECT_EQ(menu::ItemName(a), menu::ItemName(b)) << s.what << " " << i;
            EXPECT_EQ(menu::ItemCommand(a), menu::ItemCommand(b)) << s.what << " " << i;
            EXPECT_EQ(a->icon().isNull(), b->icon().isNull()) << s.what << " " << i;
            EXPECT_EQ(menu::EntryOf(a)->group.has_value(), menu::EntryOf(b)->group.has_value());
        }
        EXPECT_EQ(refilled->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(),
                  fresh->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size())
            << s.what << ": no submenu left behind";
    }
    // A reused folder entry's submenu opens the new folder's contents.
    makeFile(folder / "only/new.txt");
    EXPECT_EQ(Labels(point(refilled, "only")), QStringList{"new.txt"});
}

// A long folder pointed at again is read again only when it may have changed since; whatever
// changed, the submenu shows what a new read of the folder shows.
TEST_F(LongListingTest, ALongFolderIsReadAgainOnlyWhenItMayHaveChanged) {
    writeBrowse({});
    openStatusMenu();
    const fs::path folder = makeFolder(scratch / "long");
    for (std::size_t i = 0; i < menu::kKeptListingLength; ++i)
        std::ofstream((folder / ("f" + std::to_string(10000 + i))).string());
    makeFile(folder / ".hidden", "f10007\n");
    makeFile(folder / ".dotfile");
    // x.txt with Finder information that leaves it visible, and the bytes of a sidecar that
    // makes a file invisible.
    auto spec = [](const fs::path& p) {
        toolbox::FSSpec s;
        EXPECT_EQ(toolbox::FSSpecFromPath(p.string(), s), toolbox::noErr);
        return s;
    };
    makeFile(folder / "x.txt");
    toolbox::FInfo info;
    ASSERT_EQ(toolbox::FSpSetFInfo(spec(folder / "x.txt"), info), toolbox::noErr);
    makeFile(scratch / "model");
    info.fdFlags = toolbox::kIsInvisible;
    ASSERT_EQ(toolbox::FSpSetFInfo(spec(scratch / "model"), info), toolbox::noErr);
    const std::string invisible = velquin::testing::readFile(scratch / "._model");
    ASSERT_FALSE(invisible.empty());
    // Written in place: the folder itself does not change.
    auto overwrite = [](const fs::path& p, const std::string& bytes) {
        std::ofstream out(p.string(), std::ios::binary | std::ios::trunc);
        out << bytes;
    };
    // Every listing read now counts as settled.
    menu::SetListingClock([] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        now.tv_sec += 60;
        return now;
    });
    struct Step {
        const char* what;
        std::function<void()> change;
        bool readAgain;
    };
    const Step steps[] = {
        {"nothing changed", [] {}, false},
        {"a file added", [&] { makeFile(folder / "new.txt"); }, true},
        {"nothing changed since", [] {}, false},
        {"a file removed", [&] { fs::remove(folder / "f10005"); }, true},
        {"a file renamed", [&] { fs::rename(folder / "f10006", folder / "renamed"); }, true},
        {".hidden written in place", [&] { overwrite(folder / ".hidden", "f10007\nf10008\n"); },
         true},
        {"a sidecar made invisible in place", [&] { overwrite(folder / "._x.txt", invisible); },
         false},
        {"invisible items shown",
         [&] {
             writeBrowse({{common::kShowInvisibleItems, 1}});
             menu::InitPreferences();
         },
         false},
    };
    list(folder);
    for (const Step& s : steps) {
        s.change();
        const int reads = menu::FolderReadCount();
        const QStringList labels = Labels(list(folder));
        EXPECT_EQ(menu::FolderReadCount() > reads, s.readAgain) << s.what;
        menu::ForgetKeptListings();
        EXPECT_EQ(labels, Labels(list(folder))) << s.what;
    }
    const QStringList last = Labels(listed.get());
    EXPECT_TRUE(last.contains("new.txt") && last.contains("renamed") && last.contains(".dotfile"));
    EXPECT_FALSE(last.contains("f10005") || last.contains("f10006"));

    // Just changed by the real clock: read at each pointing until it has settled.
    menu::SetListingClock({});
    writeBrowse({});
    menu::InitPreferences();
    makeFile(folder / "newer.txt");
    const int reads = menu::FolderReadCount();
    list(folder);
    EXPECT_TRUE(Labels(list(folder)).contains("newer.txt"));
    EXPECT_EQ(menu::FolderReadCount(), reads + 2);
}

class TypeAheadTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        fresh();
    }
    // A new menu, shown, with nothing typed yet.
    void fresh() {
        m.reset(menu::NewMenu(nullptr, 1));
        for (const char* name :
             {"Apple", "apricot", "Banana", "Beta", "\xc3\x89t\xc3\xa9", "etc", "x&y", "two words"})
            menu::AppendEntry(m.get(), name);
        menu::AppendSeparator(m.get());
        menu::AppendEntry(m.get(), "zeta")->setEnabled(false);
        menu::AppendEntry(menu::GiveSubmenu(m.get(), FindEntry(m.get(), "Beta"), false), "inner");
        m->popup(QPoint(10, 10));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m.get()));
    }
    QString active() const {
        QAction* a = m->activeAction();
        return a ? a->text().replace(QLatin1String("&&"), QLatin1String("&")) : QString();
    }
    std::unique_ptr<QMenu> m;
};

TEST_F(TypeAheadTest, TypedLettersSelectTheNextEntryStartingWithThem) {
    struct Case {
        const char* typed;
        const char* selected; // "" when nothing is selected
    };
    const Case cases[] = {
        {"a", "Apple"},
        {"ap", "Apple"},
        {"apr", "apricot"},
        {"APR", "apricot"},         // case-insensitive
        {"aa", "apricot"},          // the same letter again: the next entry with it
        {"aaa", "Apple"},           // and round again
        {"e", "\xc3\x89t\xc3\xa9"}, // accents left aside
        {"ee", "etc"},
        {"etc", "etc"},
        {"x&", "x&y"},          // the name as shown, not its escaped label
        {"two w", "two words"}, // a space within a typed name
        {"q", ""},              // no entry: the selection stays
        {"z", ""},              // disabled entries are not selected
        {"bet", "Beta"},
    };
    for (const Case& c : cases) {
        fresh();
        QTest::keyClicks(m.get(), QString::fromUtf8(c.typed));
        EXPECT_EQ(active(), QString::fromUtf8(c.selected)) << c.typed;
    }
}

TEST_F(TypeAheadTest, APauseStartsANewNameAndReturnAndRightWorkOnTheSelection) {
    QTest::keyClicks(m.get(), "a");
    QTest::qWait(menu::kTypeAheadPauseMs + 50);
    QTest::keyClicks(m.get(), "b");
    EXPECT_EQ(active(), "Banana");

    // Right enters a folder's submenu; selecting it by typing did not open it.
    QTest::qWait(menu::kTypeAheadPauseMs + 50);
    QTest::keyClicks(m.get(), "bet");
    QMenu* beta = FindEntry(m.get(), "Beta")->menu();
    EXPECT_FALSE(beta->isVisible());
    QTest::keyClick(m.get(), Qt::Key_Right);
    EXPECT_TRUE(QTest::qWaitFor([&] { return beta->isVisible(); }, 2000));
    QTest::keyClick(beta, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !beta->isVisible(); }, 2000));

    // Return opens the selected entry.
    QSignalSpy chosen(m.get(), &QMenu::triggered);
    QTest::qWait(menu::kTypeAheadPauseMs + 50);
    QTest::keyClicks(m.get(), "etc");
    QTest::keyClick(m.get(), Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].value<QAction*>(), FindEntry(m.get(), "etc"));
}

} // namespace
} // namespace menu_test
