// The Applications folder's entries: the XDG application folders merged by desktop file id,
// without what the desktop does not show.

#include "toolbox/desktop/application_entries.h"
#include "toolbox/desktop/desktop_entry.h"

#include "support/temp_home.h"
#include "support/test_application.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

using namespace toolbox;
namespace fs = std::filesystem;

namespace {

// Builds a minimal valid entry, with Exec equal to the name. The extra text lands in the same
// group and has to bring its own line ends.
std::string App(const std::string& name, const std::string& extra = "") {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + name + "\n" + extra;
}

class ApplicationEntries : public velquin::testing::HomeTest {
protected:
    void SetUp() override {
        // Two desktop names separated by a colon, so the OnlyShowIn and NotShowIn cases can match
        // the first or the second. The variable belongs to the whole process, hence its removal in
        // TearDown.
        setenv("XDG_CURRENT_DESKTOP", "XFCE:Other", 1);
        user = tempHome.dataHome() / "applications";
        system = tempHome.root() / "usr/share/applications";
        flatpak = tempHome.root() / "flatpak/exports/share/applications";
    }
    void TearDown() override { unsetenv("XDG_CURRENT_DESKTOP"); }
    // Lists the three folders in order of precedence, user before flatpak before system, and keeps
    // the ids in the order they are shown.
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const ApplicationEntry& e :
             ListApplicationEntries({user.string(), flatpak.string(), system.string()}))
            out.push_back(e.id);
        return out;
    }
    fs::path user, system, flatpak;
};

TEST_F(ApplicationEntries, MergedByIdFirstFoundWinsWithoutWhatIsNotShown) {
    using velquin::testing::writeFile;
    // The folders overlap on purpose: where two hold the same id, the earlier one in the list
    // decides, wherever the other copy stands.
    writeFile(system / "editor.desktop", App("Editor"));
    writeFile(user / "mine.desktop", App("Mine"));
    writeFile(flatpak / "org.example.Paint.desktop", App("Paint"));
    writeFile(system / "kde/konsole.desktop", App("Konsole")); // id kde-konsole.desktop
    // The user's own copy wins, even a Hidden one (it hides the system's).
    writeFile(system / "shadowed.desktop", App("System copy"));
    // The two copies have different names, so the listing shows by its order and its path which
    // one was taken.
    writeFile(user / "shadowed.desktop", App("User copy"));
    writeFile(system / "removed.desktop", App("Removed"));
    // The Hidden copy is found first and settles the id, so the system's visible copy must not
    // come back in its place.
    writeFile(user / "removed.desktop", App("Removed", "Hidden=true\n"));
    // Left out.
    writeFile(system / "mimeinfo.cache", "[MIME Cache]\ntext/plain=editor.desktop\n");
    writeFile(system / "notes.txt", "not an entry");
    writeFile(system / "broken.desktop", "no group at all\n");
    writeFile(system / "folder.desktop", "[Desktop Entry]\nType=Directory\nName=F\n");
    writeFile(system / "helper.desktop", App("Helper", "NoDisplay=true\n"));
    // The current desktops are XFCE and Other. This list names neither, so the entry is left out;
    // the next one includes XFCE and stays.
    writeFile(system / "gnome-only.desktop", App("G", "OnlyShowIn=GNOME;Unity;\n"));
    writeFile(system / "xfce-only.desktop", App("X", "OnlyShowIn=GNOME;XFCE;\n"));
    // Matches through the second desktop name, Other, which shows that the whole colon list is
    // compared. The KDE-only exclusion below matches neither name, so that entry is shown.
    writeFile(system / "not-here.desktop", App("N", "NotShowIn=KDE;Other;\n"));
    writeFile(system / "not-kde.desktop", App("K", "NotShowIn=KDE;\n"));
    // TryExec is tried as a missing absolute path, as a name that no PATH folder has, and as sh,
    // which is found. Only the last keeps its entry.
    writeFile(system / "gone-tool.desktop", App("T", "TryExec=/nonexistent/velquin-tool\n"));
    writeFile(system / "gone-name.desktop", App("U", "TryExec=velquin-no-such-program\n"));
    writeFile(system / "sh-tool.desktop", App("S", "TryExec=sh\n"));
    // A FIFO with a desktop entry's name is never opened.
    ASSERT_EQ(mkfifo((system / "pipe.desktop").c_str(), 0600), 0);

    // In the order of the names shown: Editor, K, Konsole, Mine, Paint, S, User copy, X.
    EXPECT_EQ(ids(), (std::vector<std::string>{"editor.desktop", "not-kde.desktop",
                                               "kde-konsole.desktop", "mine.desktop",
                                               "org.example.Paint.desktop", "sh-tool.desktop",
                                               "shadowed.desktop", "xfce-only.desktop"}));
    for (const ApplicationEntry& e :
         ListApplicationEntries({user.string(), flatpak.string(), system.string()})) {
        // The id alone would look the same for both copies; the path proves that the user's file
        // was read.
        if (e.id == "shadowed.desktop") {
            EXPECT_EQ(e.path, (user / "shadowed.desktop").string());
        }
    }
}

// Sorting ignores case: "calculator" comes between Beta and Zeta, whereas a plain byte comparison
// would put it after both.
TEST_F(ApplicationEntries, ShownInTheOrderOfTheirNamesCaseAside) {
    using velquin::testing::writeFile;
    writeFile(system / "a-zeta.desktop", App("Zeta"));
    writeFile(system / "org.example.Calculator.desktop", App("calculator"));
    writeFile(system / "b-beta.desktop", App("Beta"));
    // Lies in the folder listed first and still comes second, because equal names are ordered by
    // id, "b-beta" before "z-again", and not by folder.
    writeFile(user / "z-again.desktop", App("Beta")); // equal names: by id
    std::vector<std::string> names;
    for (const ApplicationEntry& e : ListApplicationEntries({user.string(), system.string()}))
        names.push_back(e.name + " " + e.id);
    EXPECT_EQ(names, (std::vector<std::string>{"Beta b-beta.desktop", "Beta z-again.desktop",
                                               "calculator org.example.Calculator.desktop",
                                               "Zeta a-zeta.desktop"}));
    // A listing made again (names kept) keeps the order.
    names.clear();
    for (const ApplicationEntry& e : ListApplicationEntries({user.string(), system.string()}))
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Beta", "Beta", "calculator", "Zeta"}));
}

TEST_F(ApplicationEntries, EachEntryCarriesItsNameIconAndKind) {
    using velquin::testing::writeFile;
    velquin::testing::EnsureTestApplication();
    // In the user's own application folder, so that the entries are trusted wherever looked at.
    const std::string image = (tempHome.root() / "orange.png").string();
    // A real image is needed, since the icon of an entry that names it by absolute path is loaded
    // further down.
    QImage orange(16, 16, QImage::Format_ARGB32);
    orange.fill(QColor(255, 128, 0));
    ASSERT_TRUE(orange.save(QString::fromStdString(image)));
    writeFile(user / "tool.desktop", App("Tool", "Icon=" + image + "\n"));
    // Without a Name key the entry is still listed, under its id.
    writeFile(user / "nameless.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
    writeFile(user / "site.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://a/\n");
    writeFile(user / "boxed.desktop", App("Boxed", "Icon=" + image + "\n"));
    // Does not become an entry of its own, but sets hasSidecar on boxed.desktop.
    writeFile(user / "._boxed.desktop", "Finder information"); // a sidecar, no entry
    const fs::path exported = writeFile(tempHome.root() / "app/paint.desktop", App("Paint"));
    // The target lies outside the listed folder, so the entry is reached through the link alone.
    // Its id comes from the link's name, not from paint.desktop.
    fs::create_symlink(exported, user / "org.example.Paint.desktop");

    struct Expected {
        std::string id, name, iconName;
        bool isLink, isSymlink, hasSidecar;
    };
    // In the order of the listing, names compared without case, because the loop below pairs both
    // lists by index.
    const std::vector<Expected> expected{
        {"boxed.desktop", "Boxed", image, false, false, true},
        {"nameless.desktop", "nameless.desktop", "", false, false, false},
        {"org.example.Paint.desktop", "Paint", "", false, true, false},
        {"site.desktop", "Site", "", true, false, false},
        {"tool.desktop", "Tool", image, false, false, false},
    };
    const std::vector<ApplicationEntry> entries = ListApplicationEntries({user.string()});
    // Stops the test on a different count, since the loop indexes expected by the size of entries.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const ApplicationEntry& e = entries[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(e.id, expected[i].id);
        EXPECT_EQ(e.name, expected[i].name);
        EXPECT_EQ(e.iconName, expected[i].iconName);
        EXPECT_EQ(e.isLink, expected[i].isLink);
        EXPECT_EQ(e.isSymlink, expected[i].isSymlink);
        EXPECT_EQ(e.hasSidecar, expected[i].hasSidecar);
        // The icon from what was read is the one the file itself shows.
        IconRef fromEntry, fromFile;
        ASSERT_EQ(GetApplicationEntryIcon(e, fromEntry), noErr);
        ASSERT_EQ(GetIconRefFromPath(e.path, fromFile), noErr);
        // Equal cache keys mean that both calls gave the same shared icon, which is stricter than
        // two icons that merely look alike.
        EXPECT_EQ(fromEntry.icon().cacheKey(), fromFile.icon().cacheKey());
    }
}

TEST_F(ApplicationEntries, AListingAgainSeesEveryChangeOfAFile) {
    using velquin::testing::writeFile;
    const fs::path file = system / "app.desktop";
    // Makes a fresh listing on each call and returns the first name, or "(none)" when nothing is
    // shown. The folder holds one entry at most, so the first is the one under test.
    auto nameNow = [&]() -> std::string {
        const auto entries = ListApplicationEntries({system.string()});
        return entries.empty() ? "(none)" : entries.front().name;
    };
    writeFile(file, App("First", "Name[de]=Erste\n"));
    EXPECT_EQ(nameNow(), "First");
    // The second call lists an unchanged file, so a name kept from the first call has to be right
    // as well.
    EXPECT_EQ(nameNow(), "First");

    // Rewritten in place to the same size, its modification time put back: still seen.
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    writeFile(file, App("Other", "Name[de]=Erste\n"));
    // First and Other both have five letters, so the size is equal too. utimensat puts back access
    // and modification time but cannot set the change time, so size and modification time alone
    // would not reveal the rewrite.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(nameNow(), "Other");

    // Replaced by a rename, as installers and editors do.
    writeFile(system / "app.tmp", App("Third", "Name[de]=Dritte\n"));
    // The path now leads to a different file, written under a name that does not end in .desktop.
    fs::rename(system / "app.tmp", file);
    EXPECT_EQ(nameNow(), "Third");

    // Names follow the locale.
    const QLocale saved;
    // The file is not touched here: only the default locale changes, so a name kept for another
    // locale must not be returned.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(nameNow(), "Dritte");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The entry has no English name, so the plain Name key is used again.
    EXPECT_EQ(nameNow(), "Third");
    // The default locale is shared by the whole process. The checks since it was changed are
    // EXPECTs, which do not leave the test early, so this line is reached even when one fails.
    QLocale::setDefault(saved);

    // Hidden since, then gone.
    writeFile(file, App("Third", "Hidden=true\n"));
    // An entry that was listed before has to disappear once it is hidden, and stay away when its
    // file is removed.
    EXPECT_EQ(nameNow(), "(none)");
    fs::remove(file);
    EXPECT_EQ(nameNow(), "(none)");
}

// SetUp only forms the three paths and creates none of them, so a folder that does not exist
// counts as an empty one.
TEST_F(ApplicationEntries, MissingFoldersGiveNothing) {
    EXPECT_TRUE(ids().empty());
}

} // namespace
