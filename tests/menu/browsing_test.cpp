// Filling submenus: folder listings and their filters, Browse Volumes, the applications-only
// listing, favorites, and the 25 levels.

#include "menu_test_support.h"

#include "menu/menu_entries.h"
#include "toolbox/desktop/icon_family.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/files/files.h"

#include <QAction>
#include <QFile>
#include <QMenu>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace menu_test {
namespace {

// Reads the icon file compiled into the program as a Qt resource. Each call returns a new array,
// so a pointer into the result lasts only as long as that array.
QByteArray BundledIcon() {
    QFile f(QStringLiteral(":/icons/Menu.icns"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Builds on the shared menu fixture with a prepared Favorites folder. A test writes the settings,
// opens the status menu, points at an entry and compares the labels of the submenu that this
// fills. In a label, a trailing ">" marks an entry with a submenu.
class BrowsingTest : public MenuTest {
protected:
    // Favorites: a folder with one entry of each kind the filters look at.
    void makeTree() {
        fs::path f = makeFolder(favorites());
        makeFile(f / "doc.txt");
        // Three ways of being hidden follow: a leading dot, a name listed in the folder's .hidden
        // file, and the invisible flag in the Finder information. A listing with default settings
        // must leave out each of them.
        makeFile(f / ".dotfile");
        makeFile(f / "listed-hidden");
        makeFile(f / ".hidden", "listed-hidden\n");
        makeFile(f / "flagged.txt");
        toolbox::FSSpec flagged;
        ASSERT_EQ(toolbox::FSSpecFromPath((f / "flagged.txt").string(), flagged), toolbox::noErr);
        toolbox::FInfo info;
        // The file's name gives no hint that it is hidden, so flagged.txt tests the flag alone.
        info.fdFlags = toolbox::kIsInvisible;
        ASSERT_EQ(toolbox::FSpSetFInfo(flagged, info), toolbox::noErr);
        QByteArray icns = BundledIcon();
        makeFile(f / "pic.icns", icns.toStdString());
        makeFolder(f / "Tool.app");
        // The folder "sub" is created along with its file, and must be there before the link to it
        // below is of any use.
        makeFile(f / "sub/inner.txt");
        fs::create_directory_symlink(f / "sub", f / "link-to-sub");
        // The target is never created, which makes this a dead link. The listing must keep it
        // under its own name in each of the cases.
        fs::create_symlink(f / "nowhere", f / "dead-link");
        // A desktop entry of the user's own, executable: an application by its Name. One that
        // is not executable is a document by its file name, whatever it calls itself.
        makeFile(f / "prog.desktop",
                 "[Desktop Entry]\nType=Application\nName=Program\nExec=true\n");
        fs::permissions(f / "prog.desktop", fs::perms::owner_exec, fs::perm_options::add);
        makeFile(f / "poser.desktop",
                 "[Desktop Entry]\nType=Application\nName=Holiday photos\nExec=true\n");
    }
};

TEST_F(BrowsingTest, FolderListingFilters) {
    makeTree();
    // Each pair in custom is a position in the custom preferences and the value to put there;
    // anything not named keeps its default.
    struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, uint8_t>> custom;
        QStringList expected;
    };
    // The order ignores case and goes by the name shown, so prog.desktop stands as "Program" after
    // "poser.desktop". A resolved link is the exception: "link-to-sub" becomes "sub>" but keeps
    // the place of its own name, between "doc.txt" and "pic.icns". That is why "sub>" appears
    // twice in the third case.
    const Case cases[] = {
        {"defaults",
         {},
         {"dead-link", "doc.txt", "link-to-sub", "pic.icns", "poser.desktop", "Program", "sub>",
          "Tool"}},
        {"invisible items shown",
         {{common::kShowInvisibleItems, 1}},
         {".dotfile", ".hidden", "dead-link", "doc.txt", "flagged.txt", "link-to-sub",
          "listed-hidden", "pic.icns", "poser.desktop", "Program", "sub>", "Tool"}},
        {"aliases resolved: a link to a folder is its target, a dead one stays",
         {{common::kResolveAliasFiles, 1}},
         {"dead-link", "doc.txt", "sub>", "pic.icns", "poser.desktop", "Program", "sub>", "Tool"}},
        {"applications keep their suffix and open",
         {{common::kLeaveOutAppSuffix, 0}, {common::kApplicationsArePlainEntries, 0}},
         {"dead-link", "doc.txt", "link-to-sub", "pic.icns", "poser.desktop", "Program", "sub>",
          "Tool.app>"}},
    };
    for (const Case& c : cases) {
        // The settings have to be written before the status menu opens, because opening it reads
        // them.
        writeBrowse(c.custom);
        QMenu* list = point(openStatusMenu(), "menu02");
        ASSERT_TRUE(list);
        EXPECT_EQ(Labels(list), c.expected)
            << c.what << ": " << Labels(list).join("|").toStdString();
    }
}

TEST_F(BrowsingTest, IcnsFilesShowTheirOwnImageOnlyWhenAskedTo) {
    makeTree();
    // The temporary arrays behind the span live until the end of this whole statement, so the
    // bytes stay valid while the icon is built and drawn. The size comes from a second load of the
    // same resource.
    QImage own =
        toolbox::IconFromIconFamily(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(BundledIcon().constData()),
                                     size_t(BundledIcon().size())))
            .pixmap(16, 16)
            .toImage();
    // Both values are tried, because a picture equal to the file's own proves little unless it
    // also differs when the setting is off.
    for (uint8_t asked : {1, 0}) {
        writeBrowse({{common::kIcnsFilesShowTheirImage, asked}});
        QMenu* list = point(openStatusMenu(), "menu02");
        QAction* pic = FindEntry(list, "pic.icns");
        ASSERT_TRUE(pic);
        ASSERT_FALSE(pic->icon().isNull());
        EXPECT_EQ(pic->icon().pixmap(16, 16).toImage() == own, asked == 1) << int(asked);
    }
}

TEST_F(BrowsingTest, EntriesCarryTheirLocationAndAFolderOpensItsContents) {
    makeTree();
    QMenu* list = point(openStatusMenu(), "menu02");
    QAction* sub = FindEntry(list, "sub");
    ASSERT_TRUE(sub);
    EXPECT_EQ(menu::ItemName(sub), QByteArray("sub"));
    EXPECT_EQ(menu::ItemCommand(sub), menu::kMenuCommand);
    std::string parent;
    ASSERT_TRUE(menu::ItemVRef(sub));
    // An entry stores the folder it lies in, not its own path: volume reference and directory ID
    // lead to the Favorites folder, and the item name "sub" completes the location. The reference
    // is optional, so it is checked before it is used.
    ASSERT_EQ(toolbox::PathFromDirID(*menu::ItemVRef(sub), menu::ItemRefCon(sub), parent),
              toolbox::noErr);
    EXPECT_EQ(parent, favorites().string());
    QMenu* inner = point(list, "sub");
    EXPECT_EQ(Labels(inner), QStringList{"inner.txt"});
    // Every pointing reads the disk again.
    makeFile(favorites() / "sub/later.txt");
    // The file is added while the menu is open, and pointing at the same entry again must show it
    // without reopening the status menu.
    EXPECT_EQ(Labels(point(list, "sub")), (QStringList{"inner.txt", "later.txt"}));
    // An emptied folder shows the disabled error entry.
    fs::remove(favorites() / "sub/inner.txt");
    fs::remove(favorites() / "sub/later.txt");
    EXPECT_EQ(Labels(point(list, "sub")), QStringList{"(item err)"});
}

TEST_F(BrowsingTest, HiddenNamesAtAVolumeRoot) {
    struct Case {
        const char* name;
        uint8_t showAll;
        bool shown;
    };
    // The whole name is compared, with case: "var" is hidden, while "vars" and "Var" are shown.
    // With the preference set to 1, "var" is shown as well.
    const Case cases[] = {{"var", 0, false}, {"vars", 0, true},
                          {"var", 1, true},  {"mach_kernel", 0, false},
                          {"Var", 0, true},  {"automount/Servers", 0, false}};
    for (const Case& c : cases) {
        // Sets the preference in memory, which is enough for calling the check directly. The
        // listing further down goes through the settings file and openStatusMenu instead.
        menu::gCustomPref[common::kShowUnixItemsAtVolumeRoot] = c.showAll;
        toolbox::FSSpec spec;
        spec.name.assign(c.name);
        EXPECT_EQ(menu::InsertItemToMenuBooleanCheck(spec), c.shown) << c.name;
    }
    // The startup disk's root as a listing.
    writeBrowse({{common::kShowUnixItemsAtVolumeRoot, 0}});
    openStatusMenu();
    QMenu root;
    toolbox::VolumeInfo startup;
    // Volume numbers start at 1, and number 1 is the startup disk.
    ASSERT_EQ(toolbox::GetIndVolume(1, startup), toolbox::noErr);
    // A volume's root is described by the root's parent ID together with the volume's own name.
    toolbox::FSSpec rootSpec{startup.vRefNum, toolbox::fsRtParID, startup.name};
    menu::AddItemsToSubMenu(rootSpec, &root, false, false);
    QStringList labels = Labels(&root);
    // This lists the real root folder of the machine running the test, so it checks a few names
    // found on a usual Linux system and not the full list.
    EXPECT_TRUE(labels.contains("usr>")) << labels.join("|").toStdString();
    EXPECT_FALSE(labels.contains("etc>"));
    EXPECT_FALSE(labels.contains("var>"));
}

// Browse Volumes begins with the mounted volumes, which differ between machines. The helper builds
// that part of the expected list at run time, and the tests append the fixed parts.
class BrowseVolumesTest : public MenuTest {
protected:
    QStringList volumes() {
        QStringList out;
        // Walks the volume numbers upward until the first error, which marks the end. The three
        // names the menu never lists are skipped here too, so the result can be compared directly.
        for (int i = 1;; ++i) {
            toolbox::VolumeInfo vol;
            if (toolbox::GetIndVolume(i, vol) != toolbox::noErr) break;
            QString name = QString::fromStdString(vol.name.str());
            if (name != "Network" && name != "automount" && name != "automount/Servers")
                out << name + ">";
        }
        return out;
    }
};

TEST_F(BrowseVolumesTest, Layout) {
    makeFolder(favorites());
    makeFile(desktop() / "d.txt");
    // The module holds a folder, a separator, a file and a path that does not exist. The missing
    // path must leave no entry and no extra separator behind.
    writeModule("Browse Volumes Settings",
                {makeFolder(tempHome.home() / "Projects"), kSeparator,
                 makeFile(tempHome.home() / "plan.txt"), tempHome.home() / "gone"});
    QMenu* list = point(openStatusMenu(), "menu01");
    ASSERT_TRUE(list);
    // The expected parts are, in order, the volumes, the special entries, the user's own list,
    // Recent Items and the contents of the Desktop, with one separator between neighbours.
    QStringList expected = volumes();
    expected << "-"
             << "menu07>"
             << "menu08>"
             << "menu09>" // no Developer folder here
             << "-"
             << "Projects>"
             << "-"
             << "plan.txt"
             << "-"
             << "menu12>"
             << "-"
             << "d.txt";
    EXPECT_EQ(Labels(list), expected) << Labels(list).join("|").toStdString();
    // The special entries open their folders' contents; Home is the home folder.
    EXPECT_EQ(Labels(point(list, "menu07")).contains("Desktop>"), true);
    // The Favorites folder exists but is empty, so its entry is present and opens to the error
    // entry.
    EXPECT_EQ(Labels(point(list, "menu09")), QStringList{"(item err)"});
}

// Pointing at Browse Volumes again reuses its entries, separators included, and shows what a
// fresh filling shows, whatever moved between its parts.
TEST_F(BrowseVolumesTest, PointingAgainRefillsInPlaceAsAFreshFillingWould) {
    makeFolder(favorites());
    makeFile(desktop() / "d.txt");
    const fs::path projects = makeFolder(tempHome.home() / "Projects");
    const fs::path plan = makeFile(tempHome.home() / "plan.txt");
    writeModule("Browse Volumes Settings", {projects, kSeparator, plan});
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on each other and run in this order. Each changes the length or the make-up
    // of a different part, so entries that were reused have to change their kind: a separator
    // becomes an item, or an item a separator.
    const Step steps[] = {
        {"nothing changed", [] {}},
        {"more on the Desktop",
         [this] {
             makeFolder(desktop() / "folder");
             makeFile(desktop() / "e.txt");
         }},
        {"the list's separator moved",
         [&] {
             writeModule("Browse Volumes Settings", {projects, plan, kSeparator, projects});
         }},
        {"no Recent Items, no Home",
         [this] {
             writeBrowse({{common::kShowHome, 0}}, false);
         }},
        {"the Desktop's contents off",
         [this] {
             writeBrowse({{common::kShowDesktopContents, 0}});
         }},
        {"everything back", [this] { writeBrowse({}); }},
    };
    // The top menu is opened once and stays the same for the whole test. Reopening it would hide
    // whether a second pointing reuses the entries.
    QMenu* top = openStatusMenu();
    QMenu* list = point(top, "menu01");
    ASSERT_TRUE(list);
    // Remembered so that the loop can compare pointers: the same QAction must still be first after
    // each refill.
    QAction* first = menu::ItemAt(list, 1);
    toolbox::FSSpec desk;
    ASSERT_EQ(toolbox::FSSpecFromPath(desktop().string(), desk), toolbox::noErr);
    for (const Step& s : steps) {
        s.change();
        // Normally opening the status menu reads the settings. It stays open here, so they are
        // read by hand after each change.
        menu::InitPreferences();
        ASSERT_EQ(point(top, "menu01"), list) << s.what;
        // The menu to compare with is filled from nothing by the same function the pointing uses.
        // It has no parent, so the unique_ptr deletes it at the end of each round.
        std::unique_ptr<QMenu> fresh(menu::NewMenu(nullptr, 1));
        menu::AddItemsToSubMenu(desk, fresh.get(), true, false);
        // Equal labels mean equal counts, so the loop below can use the same 1-based index in both
        // menus. A mismatch ends the test here, before an entry that does not exist is touched.
        ASSERT_EQ(Labels(list), Labels(fresh.get())) << s.what;
        for (int i = 1; i <= menu::CountItems(fresh.get()); ++i) {
            QAction* a = menu::ItemAt(list, i);
            QAction* b = menu::ItemAt(fresh.get(), i);
            EXPECT_EQ(menu::ItemName(a), menu::ItemName(b)) << s.what << " " << i;
            // Equal labels are not enough: a reused entry could show the new name and still carry
            // the location, command or icon of the one it stood for before.
            EXPECT_EQ(menu::ItemVRef(a), menu::ItemVRef(b)) << s.what << " " << i;
            EXPECT_EQ(menu::ItemCommand(a), menu::ItemCommand(b)) << s.what << " " << i;
            EXPECT_EQ(a->icon().isNull(), b->icon().isNull()) << s.what << " " << i;
        }
        EXPECT_EQ(menu::ItemAt(list, 1), first) << s.what << ": the first entry was reused";
        // Submenus are children of the menu they hang in. If a refill dropped an entry's submenu
        // without deleting it, the refilled menu would have more direct children than the fresh
        // one.
        EXPECT_EQ(list->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(),
                  fresh->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size())
            << s.what << ": no submenu left behind";
    }
    // A reused entry's submenu opens its own folder.
    EXPECT_EQ(Labels(point(list, "Projects")), QStringList{"(item err)"});
    // Choosing a file checks the location behind a reused entry from end to end: exactly one event
    // is sent, and it names plan.txt.
    choose(list, "plan.txt");
    ASSERT_EQ(finder->events().size(), 1u);
    EXPECT_EQ(DirectObjectPath(finder->events()[0].event), plan.string());
}

TEST_F(BrowseVolumesTest, EndsWithItsLastEntryWhenTheDesktopShowsNothing) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    // The cases share one Desktop and run in order: created empty, given a hidden file, removed,
    // then made again with a visible file while the setting hides its contents.
    const Case cases[] = {
        {"empty Desktop", [this] { makeFolder(desktop()); }},
        {"Desktop holding only hidden items", [this] { makeFile(desktop() / ".secret"); }},
        {"no Desktop folder at all", [this] { fs::remove_all(desktop()); }},
        {"the Desktop's contents turned off",
         [this] {
             makeFile(desktop() / "d.txt");
             writeBrowse({{common::kShowDesktopContents, 0}});
         }},
    };
    for (const Case& c : cases) {
        c.prepare();
        QMenu* list = point(openStatusMenu(), "menu01");
        ASSERT_TRUE(list);
        // The list must end with menu12, with no separator after it. Unlike in the layout test, no
        // Favorites folder is made, so menu09 is absent.
        QStringList expected = volumes();
        expected << "-"
                 << "menu07>"
                 << "menu08>"
                 << "-"
                 << "menu12>";
        EXPECT_EQ(Labels(list), expected) << c.what << ": " << Labels(list).join("|").toStdString();
    }
    // Without the special entries and Recent Items only the volumes are left.
    writeBrowse({{common::kShowHome, 0},
                 {common::kShowApplications, 0},
                 {common::kShowFavorites, 0},
                 {common::kShowDeveloper, 0}},
                false);
    // With the other parts gone, the separators must go too: the result is exactly the volumes.
    fs::remove_all(desktop());
    EXPECT_EQ(Labels(point(openStatusMenu(), "menu01")), volumes());
}

// The volumes come from the installed volume source: a network or automount place of that
// name is never listed, whatever is mounted there; every other volume is, after the startup
// disk, and opens its root.
TEST_F(BrowseVolumesTest, NetworkAndAutomountAreNeverListed) {
    fakeFiles.volumes().setStartupDiskName("Macintosh HD");
    // Each mounted where Linux mounts removable volumes, in a folder of its name.
    const std::pair<const char*, const char*> mounts[] = {
        {"Network", "Network"},           {"Shared", "Shared"},
        {"automount", "automount"},       {"automount/Servers", "S"},
        {"Network Disk", "Network Disk"}, {"Servers", "Servers"},
    };
    // Names and folders are given separately because "automount/Servers" holds a slash and could
    // not be the name of a single folder.
    for (const auto& [name, folder] : mounts)
        fakeFiles.volumes().mount(name, makeFolder(tempHome.root() / "media" / folder).string());
    makeFile(tempHome.root() / "media/Shared/hello.txt");
    // Turning the other parts off leaves the volumes alone in the menu, so the full list can be
    // written out below.
    writeBrowse({{common::kShowDesktopContents, 0},
                 {common::kShowHome, 0},
                 {common::kShowApplications, 0},
                 {common::kShowFavorites, 0},
                 {common::kShowDeveloper, 0}},
                false);

    QMenu* list = point(openStatusMenu(), "menu01");
    ASSERT_TRUE(list);
    // Only complete names are left out: "Network Disk" and "Servers" stay although each shares a
    // word with a name that is dropped. The others follow the startup disk in the order they were
    // mounted.
    EXPECT_EQ(Labels(list), (QStringList{"Macintosh HD>", "Shared>", "Network Disk>", "Servers>"}));
    QMenu* shared = point(list, "Shared");
    ASSERT_TRUE(shared);
    EXPECT_EQ(Labels(shared), QStringList{"hello.txt"});
}

// A volume's entry has the volume monitor's name (its label, not the folder it is mounted on)
// and the disk icon, the removable disk for a volume that comes out; the never-listed names
// are the monitor's too.
TEST_F(BrowseVolumesTest, VolumesHaveTheMonitorsNamesAndDiskIcons) {
    writeKeys(1, 0, 1);
    fakeFiles.volumes().setStartupDiskName("Root");
    fakeFiles.volumes().mount("Backup Disk", makeFolder(tempHome.root() / "mnt/sdb1").string());
    // The last argument marks the volume as removable, which is what its icon must follow. The
    // folder's name differs from the label, so a menu that used the folder would show "1234-ABCD".
    fakeFiles.volumes().mount("USB Stick", makeFolder(tempHome.root() / "media/1234-ABCD").string(),
                              true);
    // The folder is called "share", so this volume can be left out only because of its monitor
    // name.
    fakeFiles.volumes().mount("Network", makeFolder(tempHome.root() / "media/share").string());
    writeBrowse({{common::kShowDesktopContents, 0},
                 {common::kShowHome, 0},
                 {common::kShowApplications, 0},
                 {common::kShowFavorites, 0},
                 {common::kShowDeveloper, 0}},
                false);
    QMenu* list = point(openStatusMenu(), "menu01");
    ASSERT_TRUE(list);
    ASSERT_EQ(Labels(list), (QStringList{"Root>", "Backup Disk>", "USB Stick>"}));
    // Icons are compared as drawn 16 by 16 images, since QIcon has no comparison of its own.
    auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    auto system = [&](toolbox::OSType type) {
        toolbox::IconRef ref;
        EXPECT_EQ(toolbox::GetIconRef(toolbox::kSystemIconsCreator, type, ref), toolbox::noErr);
        return picture(ref.icon());
    };
    const QImage disk = system(toolbox::kGenericHardDiskIcon);
    const QImage removable = system(toolbox::kGenericRemovableMediaIcon);
    ASSERT_FALSE(disk.isNull());
    // Makes sure the pictures differ from each other first. If the theme drew two of them alike,
    // the checks below could pass with the wrong icon.
    ASSERT_NE(disk, removable);
    ASSERT_NE(disk, system(toolbox::kGenericFolderIcon));
    EXPECT_EQ(picture(FindEntry(list, "Root")->icon()), disk);
    EXPECT_EQ(picture(FindEntry(list, "Backup Disk")->icon()), disk);
    EXPECT_EQ(picture(FindEntry(list, "USB Stick")->icon()), removable);
}

// The Applications entry lists the applications of every XDG application folder, the user's
// first, each id once, and only those the desktop shows.
TEST_F(BrowseVolumesTest, ApplicationsMergesTheApplicationFolders) {
    const fs::path system = tempHome.root() / "usr/share";
    const fs::path snap = tempHome.root() / "snap/desktop";
    // The order of the folders matters: an earlier one wins when two hold the same id, and the
    // user's own data folder comes before both of these.
    setenv("XDG_DATA_DIRS", (snap.string() + ":" + system.string()).c_str(), 1);
    setenv("XDG_CURRENT_DESKTOP", "XFCE", 1);
    auto app = [](const std::string& name, const std::string& extra = "") {
        return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=x\n" + extra;
    };
    using velquin::testing::writeFile;
    writeFile(tempHome.dataHome() / "applications/mine.desktop", app("My Tool"));
    // The same id, editor.desktop, also exists in the system folder. Only "My Editor" may appear.
    writeFile(tempHome.dataHome() / "applications/editor.desktop", app("My Editor"));
    writeFile(system / "applications/editor.desktop", app("System Editor"));
    writeFile(system / "applications/viewer.desktop", app("Viewer"));
    // Must not be listed because of NoDisplay. The cache file after it lies in the same folder but
    // is not a desktop entry.
    writeFile(system / "applications/helper.desktop", app("Helper", "NoDisplay=true\n"));
    writeFile(system / "applications/mimeinfo.cache", "[MIME Cache]\n");
    // Shown because OnlyShowIn names the desktop set in the environment above.
    writeFile(snap / "applications/game_game.desktop", app("Game", "OnlyShowIn=XFCE;\n"));
    // Flatpak's exports are links to the application's own file: shown by its Name too.
    const fs::path exported = writeFile(tempHome.root() / "app/paint/paint.desktop", app("Paint"));
    fs::create_symlink(exported, snap / "applications/org.example.Paint.desktop");
    // A link to a location counts as an entry in the normal listing, but the Shift listing at the
    // end of the test must drop it.
    writeFile(system / "applications/site.desktop",
              "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org/\n");
    writeBrowse({{common::kShowDesktopContents, 0}});
    QMenu* list = point(openStatusMenu(), "menu01");
    ASSERT_TRUE(list);
    QMenu* apps = point(list, "menu08");
    ASSERT_TRUE(apps);
    QStringList labels = Labels(apps);
    // Sorted before comparing, so this test settles which applications appear and not the order
    // they appear in.
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"Game", "My Editor", "My Tool", "Paint", "Site", "Viewer"}))
        << labels.join("|").toStdString();
    // Opened again, after one entry changed: the change shows, the rest is as it was.
    writeFile(system / "applications/viewer.desktop", app("Picture Viewer"));
    labels = Labels(point(list, "menu08"));
    labels.sort();
    EXPECT_EQ(labels,
              (QStringList{"Game", "My Editor", "My Tool", "Paint", "Picture Viewer", "Site"}));
    // The top level's Shift listing keeps the applications: a location is no application.
    QMenu* top = openStatusMenu();
    // Shift is held only during the pointing and released right after, so it cannot affect a later
    // step.
    input->setKeyModifiers(toolbox::shiftKey);
    QMenu* onlyApps = point(top, "menu08");
    input->setKeyModifiers(0);
    ASSERT_TRUE(onlyApps);
    labels = Labels(onlyApps);
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"Game", "My Editor", "My Tool", "Paint", "Picture Viewer"}));
    // The environment belongs to the whole process, so the two variables are taken out again
    // before other tests run.
    unsetenv("XDG_DATA_DIRS");
    unsetenv("XDG_CURRENT_DESKTOP");
}

// Works on a single entry in a menu of its own, pointed at with chosen modifier keys. The folder
// behind it has applications of three kinds, a document, a folder holding both, and a folder with
// no application in it.
class ShiftTest : public MenuTest {
protected:
    void SetUp() override {
        // The base fixture goes first, because the folders below are made inside its temporary
        // home.
        MenuTest::SetUp();
        fs::path apps = makeFolder(tempHome.root() / "system/applications");
        makeFolder(apps / "Editor.app");
        makeFile(apps / "tool", "#!/bin/sh\n");
        // The file has no suffix that would mark it as an application; being executable is what
        // puts "tool" in the Shift listing.
        fs::permissions(apps / "tool", fs::perms::owner_all);
        makeFile(apps / "readme.txt");
        makeFile(apps / "Games/chess.desktop", "[Desktop Entry]\nType=Application\nName=Chess\n");
        fs::permissions(apps / "Games/chess.desktop", fs::perms::owner_exec,
                        fs::perm_options::add); // trusted: executable and the user's own
        makeFile(apps / "Games/notes.txt");
        // A folder is listed under Shift even when it holds no application. This one then opens to
        // an error entry.
        makeFile(apps / "Empty/a.txt");
        // An "Applications" entry for that folder, as the top level makes one.
        holder = menu::NewMenu(nullptr, 0);
        toolbox::FSSpec spec;
        ASSERT_EQ(toolbox::FSSpecFromPath(apps.string(), spec), toolbox::noErr);
        menu::InsertSpecialItemToMenu(holder, 1, &spec, toolbox::FourCC("appi"),
                                      menu::gName[menu::kApplicationsName]);
    }
    void TearDown() override {
        // The holder was made without a parent, so nothing else deletes it. It goes before the
        // base fixture takes down what the menu was built on.
        delete holder;
        MenuTest::TearDown();
    }
    // Sets the modifiers for this one pointing and clears them before returning. Whatever a deeper
    // level shows afterwards comes from the remembered mode, not from a key still held down.
    QMenu* pointWith(uint32_t modifiers) {
        input->setKeyModifiers(modifiers);
        QMenu* m = point(holder, "menu08");
        input->setKeyModifiers(0);
        return m;
    }
    QMenu* holder = nullptr;
};

TEST_F(ShiftTest, ExactlyShiftListsOnlyApplicationsAndFoldersAtEveryLevel) {
    openStatusMenu(); // settings read
    QMenu* apps = pointWith(toolbox::shiftKey);
    EXPECT_EQ(Labels(apps), (QStringList{"Editor", "Empty>", "Games>", "tool"}));
    EXPECT_TRUE(menu::shiftShowApp);
    // No key is held any more at this point, yet notes.txt is missing from the list: the mode set
    // at the first level carries down to the next.
    EXPECT_EQ(Labels(point(apps, "Games")), QStringList{"Chess"});
    // An empty result in this mode has its own text, different from the "(item err)" of a normal
    // listing.
    EXPECT_EQ(Labels(point(apps, "Empty")), QStringList{"(appl err)"});

    const QStringList normal{"Editor", "Empty>", "Games>", "readme.txt", "tool"};
    // The modifiers must equal Shift exactly. Shift with Option, or with Caps Lock on, gives the
    // normal listing, just as no key does, and the levels below follow it.
    for (uint32_t modifiers :
         {0u, toolbox::shiftKey | toolbox::optionKey, toolbox::shiftKey | toolbox::alphaLock}) {
        QMenu* m = pointWith(modifiers);
        EXPECT_EQ(Labels(m), normal) << modifiers;
        EXPECT_EQ(Labels(point(m, "Games")), (QStringList{"Chess", "notes.txt"}));
    }
    // Pointing at Browse Volumes ends the mode.
    pointWith(toolbox::shiftKey);
    point(openStatusMenu(), "menu01");
    EXPECT_FALSE(menu::shiftShowApp);
}

TEST_F(MenuTest, TwentyFiveLevelsAndNoMore) {
    fs::path p = favorites();
    // 27 nested folders are two more than the menus may show, so an empty last menu is due to the
    // limit and not to the end of the tree.
    for (int i = 1; i <= 27; ++i)
        p /= "d" + std::to_string(i);
    makeFolder(p);
    QMenu* level = point(openStatusMenu(), "menu02");
    for (int l = 1; l <= 25; ++l) {
        ASSERT_TRUE(level) << l;
        std::string name = "d" + std::to_string(l);
        EXPECT_EQ(Labels(level), QStringList{QString::fromStdString(name) + ">"}) << l;
        // Level 1 is the submenu of the Favorites entry, which lists d1, so level l lists the
        // single folder d followed by l. gMenuRef holds the open menu under the same number.
        EXPECT_EQ(menu::MenuLevel(level), l);
        EXPECT_EQ(menu::gMenuRef[l], level);
        level = point(level, name);
    }
    // The level-25 entry shows the arrow; its submenu stays empty.
    ASSERT_TRUE(level);
    // The folder d25 does contain d26, but filling its submenu would make a 26th level.
    EXPECT_TRUE(level->actions().isEmpty());
}

TEST_F(MenuTest, FavoritesFoldersOpenAsSubmenusByBitSeven) {
    makeFile(favorites() / "Docs/a.txt");
    makeFile(favorites() / "b.txt");
    writeBrowse(
        {{common::kShowHome, 0}, {common::kShowApplications, 0}, {common::kShowDeveloper, 0}},
        false);
    // Opened once, before the loop, so a changed Favorites setting can show only if pointing reads
    // it again.
    QMenu* top = openStatusMenu();
    struct Case {
        std::optional<uint8_t> record;
        QStringList expected;
    };
    // The case without a record has to come first, because the later ones write a file that stays.
    // The last two show that a single bit decides: set alone it gives submenus, and with the other
    // seven set but not this one it gives plain entries.
    const Case cases[] = {
        {std::nullopt, {"b.txt", "Docs>"}},
        {0x00, {"b.txt", "Docs"}},
        {common::kFavoriteFoldersAreSubmenus, {"b.txt", "Docs>"}},
        {uint8_t(~common::kFavoriteFoldersAreSubmenus), {"b.txt", "Docs"}},
    };
    for (const Case& c : cases) {
        // Read afresh at every pointing, without reopening the menu.
        if (c.record) writeFavorites(*c.record);
        EXPECT_EQ(Labels(point(top, "menu02")), c.expected);
        // The Favorites entry of Browse Volumes ignores the setting.
        QMenu* browse = point(top, "menu01");
        // Checked in each round, so the folder opens as a submenu here even when the record turns
        // that off for the entry in the top menu.
        EXPECT_EQ(Labels(point(browse, "menu09")), (QStringList{"b.txt", "Docs>"}));
    }
}

} // namespace
} // namespace menu_test
