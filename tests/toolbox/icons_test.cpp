// Icon Services: system icons, file icons, the registry, custom icons and transforms.

#include "toolbox/desktop/icon_family.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/files/appledouble.h"
#include "toolbox/files/resources.h"

#include "support/temp_home.h"
#include "support/test_application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPainter>

#include <filesystem>
#include <sys/stat.h>

using namespace toolbox;
using velquin::testing::HomeTest;
using velquin::testing::readFile;
using velquin::testing::writeFile;

namespace {

// Tests icon lookup by creator and type, by path and by listed directory entry, then the drawing
// of the icons found. Lookups are judged in two ways: by the centre colour where the test supplied
// the picture, and by QIcon cache key where two lookups must give the very same icon. Files live
// in the temporary home, and a test writes a file, its mode bits and its sidecar before the lookup
// meant to see them. The icon caches are flushed before each test, while icons a test registers
// are taken out again by that test.
QImage Solid(int size, QColor color) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(color);
    return img;
}

// Meant for pictures of one colour, where scaling and the choice of pixel cannot change the
// answer: a 48-pixel orange source still reads back as exactly that orange at 32 pixels.
QColor CentreColour(const IconRef& icon) {
    return IconPixmap(icon, 32, kTransformNone).toImage().pixelColor(16, 16);
}

class IconsTest : public HomeTest {
protected:
    void SetUp() override {
        // QPixmap needs a running GUI application, so this has to come before any icon is made.
        velquin::testing::EnsureTestApplication();
        // Icons found by an earlier test would otherwise still be cached and could answer a lookup
        // here.
        FlushIconCaches();
    }
    std::string Path(const char* name) { return (tempHome.home() / name).string(); }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. A failed lookup
    // is reported with its path, and the test goes on with whatever the call left in icon.
    IconRef IconOf(const std::string& path) {
        IconRef icon;
        EXPECT_EQ(GetIconRefFromPath(path, icon), noErr) << path;
        return icon;
    }
    IconRef System(OSType type) {
        IconRef icon;
        EXPECT_EQ(GetIconRef(kSystemIconsCreator, type, icon), noErr) << FourCCToString(type);
        return icon;
    }
    // Gives path a custom icon of one colour in its sidecar (flag set or not).
    void GiveCustomIcon(const std::string& path, QColor colour, bool flag) {
        ResourceFork fork;
        // The 32 and 16 pixel pictures share one colour, so a test reads the same answer whichever
        // size gets used. A failing ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(fork.Add(kIconFamilyType, kCustomIconResource, std::nullopt,
                           EncodeIconFamily({Solid(32, colour), Solid(16, colour)})),
                  noErr);
        AppleDouble ad;
        // The picture goes into the fork either way, which makes the flag the only difference
        // between the two variants.
        ad.setFinderFlags(flag ? kHasCustomIcon : 0);
        ad.resourceFork = fork.Serialize();
        ASSERT_EQ(WriteSidecar(path, ad), noErr);
    }
};

TEST_F(IconsTest, EverySystemIconTypeResolvesAndHasABundledFallback) {
    for (const char* type : {"APPL", "fldr", "docu", "ilht", "hdsk", "tfav", "thom", "clps", "gnet",
                             "desk", "FNDR", "idsk"}) {
        // Each code serves twice, as the OSType to look up and as the name of the bundled picture:
        // "fldr" is also :/icons/fldr.svg.
        SCOPED_TRACE(type);
        IconRef icon = System(FourCCFromString(type));
        ASSERT_FALSE(icon.isNull());
        QImage img = IconPixmap(icon, 16, kTransformNone).toImage();
        ASSERT_EQ(img.size(), QSize(16, 16));
        // A fully transparent image counts as grey, so both conditions together catch a blank
        // result, while a monochrome icon with an opaque centre still passes.
        EXPECT_FALSE(img.allGray() && img.pixelColor(8, 8).alpha() == 0) << "an empty picture";
        // The fallback drawn here is there and renders, for desktops without a theme.
        QIcon fallback(QStringLiteral(":/icons/%1.svg").arg(QString::fromLatin1(type)));
        // Loaded straight from the Qt resources and not through GetIconRef, so an installed icon
        // theme cannot hide a missing file.
        EXPECT_FALSE(fallback.pixmap(16, 16).isNull());
    }
    IconRef none;
    // An unknown type under the system creator is an error and gets no generic icon in its place;
    // the reference stays null.
    EXPECT_EQ(GetIconRef(kSystemIconsCreator, FourCC("zzzz"), none), noSuchIconErr);
    EXPECT_TRUE(none.isNull());
}

TEST_F(IconsTest, RegisteredIconsComeFirstUntilUnregistered) {
    // The steps below take one creator and type pair through registering, replacing, a refused
    // replacement and removal, and each relies on the state the one before it left.
    auto red = EncodeIconFamily({Solid(32, Qt::red)});
    IconRef icon;
    ASSERT_EQ(RegisterIconRefFromIconFamily(FourCC("ZQKO"), FourCC("meic"), red, icon), noErr);
    EXPECT_EQ(CentreColour(icon), QColor(Qt::red));
    IconRef again;
    ASSERT_EQ(GetIconRef(FourCC("ZQKO"), FourCC("meic"), again), noErr);
    EXPECT_EQ(CentreColour(again), QColor(Qt::red));

    // Registering again replaces; a family Qt cannot read registers nothing.
    ASSERT_EQ(RegisterIconRefFromIconFamily(FourCC("ZQKO"), FourCC("meic"),
                                            EncodeIconFamily({Solid(32, Qt::blue)}), icon),
              noErr);
    // The declared length of 12 matches the 12 bytes given, but only 4 follow the header, too few
    // for the 8-byte header of an element. The refusal therefore comes from the lack of a readable
    // picture and not from a wrong total.
    std::vector<uint8_t> junk = {'i', 'c', 'n', 's', 0, 0, 0, 12, 1, 2, 3, 4};
    EXPECT_EQ(RegisterIconRefFromIconFamily(FourCC("ZQKO"), FourCC("meic"), junk, icon), paramErr);
    // The refused family must leave the earlier registration alone, so the pair still answers with
    // blue.
    ASSERT_EQ(GetIconRef(FourCC("ZQKO"), FourCC("meic"), again), noErr);
    EXPECT_EQ(CentreColour(again), QColor(Qt::blue));

    EXPECT_EQ(UnregisterIconRef(FourCC("ZQKO"), FourCC("meic")), noErr);
    EXPECT_EQ(GetIconRef(FourCC("ZQKO"), FourCC("meic"), again), noSuchIconErr);
    // A second removal finds nothing left and says so, which also shows that the replacement did
    // not stack a second entry under the pair.
    EXPECT_EQ(UnregisterIconRef(FourCC("ZQKO"), FourCC("meic")), noSuchIconErr);

    // From an icon file on disk.
    FSSpec spec;
    // The spec is filled in even though the result is fnfErr, and the write on the next line
    // relies on that to create the file.
    ASSERT_EQ(FSSpecFromPath(Path("icon.icns"), spec), fnfErr); // not made yet
    ASSERT_EQ(WriteIconFile(red, spec), noErr);
    ASSERT_EQ(RegisterIconRefFromIconFile(FourCC("ZQKO"), FourCC("DESK"), spec, icon), noErr);
    EXPECT_EQ(CentreColour(icon), QColor(Qt::red));
    FSSpec missing;
    ASSERT_EQ(FSSpecFromPath(Path("missing.icns"), missing), fnfErr);
    EXPECT_EQ(RegisterIconRefFromIconFile(FourCC("ZQKO"), FourCC("DESK"), missing, icon), fnfErr);
    // Takes the pair out of the registry so that a later test in the same process does not find
    // it.
    UnregisterIconRef(FourCC("ZQKO"), FourCC("DESK"));
}

TEST_F(IconsTest, ACustomIconInTheResourceForkWinsWhenItsFlagIsSet) {
    std::string doc = writeFile(tempHome.home() / "notes.txt", "hello").string();
    // Looked up before any sidecar exists, as the reference for the ordinary icon. Copies of a
    // QIcon share their cache key, so equal keys below mean the same icon and not just a similar
    // one.
    IconRef plain = IconOf(doc);
    ASSERT_FALSE(plain.isNull());

    GiveCustomIcon(doc, QColor(0, 200, 0), /*flag=*/false);
    EXPECT_EQ(IconOf(doc).icon().cacheKey(), plain.icon().cacheKey()) << "flag not set";

    // Nothing flushes the caches between the two lookups, so the new flag has to show at once
    // although path and file kind are unchanged.
    GiveCustomIcon(doc, QColor(0, 200, 0), /*flag=*/true);
    EXPECT_EQ(CentreColour(IconOf(doc)), QColor(0, 200, 0));
    FSSpec spec;
    ASSERT_EQ(FSSpecFromPath(doc, spec), noErr);
    IconRef bySpec;
    ASSERT_EQ(GetIconRefFromFile(spec, bySpec), noErr);
    EXPECT_EQ(CentreColour(bySpec), QColor(0, 200, 0));

    // A folder's custom icon lives in its "Icon\r" file.
    std::filesystem::create_directories(tempHome.home() / "Box");
    std::string box = (tempHome.home() / "Box").string();
    writeFile(tempHome.home() / "Box" / "Icon\r", "");
    // Two colours tell the sources apart: (200, 0, 200) comes from the file inside the folder,
    // while (1, 2, 3) would mean that the fork beside the folder itself had been read.
    GiveCustomIcon(box + "/Icon\r", QColor(200, 0, 200), true);
    GiveCustomIcon(box, QColor(1, 2, 3), true); // the folder's own flag; its fork is unused
    EXPECT_EQ(CentreColour(IconOf(box)), QColor(200, 0, 200));

    // A damaged sidecar costs the custom icon, nothing more.
    writeFile(SidecarPath(doc), "not an AppleDouble file");
    // IconOf also checks for noErr, so the unreadable sidecar must not turn into a lookup error.
    EXPECT_EQ(IconOf(doc).icon().cacheKey(), plain.icon().cacheKey());
}

TEST_F(IconsTest, FileIconsFollowTheKindOfObject) {
    std::filesystem::create_directories(tempHome.home() / "Folder");
    // The directory is empty, so its .app ending alone has to make it an application.
    std::filesystem::create_directories(tempHome.home() / "Tool.app");
    std::string tool = writeFile(tempHome.home() / "runme", "#!/bin/sh\n").string();
    ::chmod(tool.c_str(), 0755);
    std::string a = writeFile(tempHome.home() / "a.txt", "a").string();
    std::string b = writeFile(tempHome.home() / "b.txt", "b").string();
    // With no content to look at, the type can only come from the name.
    std::string png = writeFile(tempHome.home() / "c.png", "").string();

    auto key = [](const IconRef& i) { return i.icon().cacheKey(); };
    EXPECT_EQ(key(IconOf(Path("Folder"))), key(System(kGenericFolderIcon)));
    EXPECT_EQ(key(IconOf(Path("Tool.app"))), key(System(kGenericApplicationIcon)));
    EXPECT_EQ(key(IconOf(tool)), key(System(kGenericApplicationIcon)));
    EXPECT_EQ(key(IconOf(tempHome.home().string())), key(System(kToolbarHomeIcon)));
    EXPECT_EQ(key(IconOf("/")), key(System(kGenericHardDiskIcon)));
    std::filesystem::create_directories(tempHome.home() / "Desktop"); // the default XDG place
    EXPECT_EQ(key(IconOf(Path("Desktop"))), key(System(kToolbarDesktopFolderIcon)));
    // One lookup per kind: files of a kind share one icon.
    EXPECT_EQ(key(IconOf(a)), key(IconOf(b)));
    EXPECT_NE(key(IconOf(a)), key(IconOf(png)));
    EXPECT_NE(key(IconOf(a)), key(IconOf(Path("Folder"))));

    IconRef missing;
    EXPECT_EQ(GetIconRefFromPath(Path("nothing-here"), missing), fnfErr);
    EXPECT_TRUE(missing.isNull());
    // The link itself exists although its target does not, so it gets an icon where the bare
    // missing path gives fnfErr.
    std::filesystem::create_symlink(Path("nothing-here"), Path("dangling"));
    EXPECT_FALSE(IconOf(Path("dangling")).isNull());
}

// The icon of a listed file is kept by name; a name that tells no type still needs the file's
// own execute bits, wherever the name was seen first.
TEST_F(IconsTest, ListedFilesOfOneNameAreToldApartByTheirExecuteBits) {
    namespace fs = std::filesystem;
    fs::create_directories(tempHome.home() / "bin");
    fs::create_directories(tempHome.home() / "notes");
    const std::string program = writeFile(tempHome.home() / "bin" / "runme", "#!/bin/sh\n");
    ::chmod(program.c_str(), 0755);
    const std::string plain = writeFile(tempHome.home() / "notes" / "runme", "text");
    // The three flags stay false in every call, so results can differ only through the path and
    // the file behind it.
    auto listed = [](const std::string& path) {
        IconRef icon;
        EXPECT_EQ(GetIconRefForListedEntry(path, false, false, false, icon), noErr) << path;
        return icon.icon().cacheKey();
    };
    const auto app = System(kGenericApplicationIcon).icon().cacheKey();
    // Both files are called "runme". A cache keyed on the name alone would hand the icon of the
    // plain file, asked for first, to the program as well.
    for (int round = 0; round < 2; ++round) { // the second round is answered from the cache
        EXPECT_NE(listed(plain), app);
        EXPECT_EQ(listed(program), app);
    }
    // Starting empty with the order reversed covers the opposite mistake, the plain file
    // inheriting the application icon.
    FlushIconCaches();
    EXPECT_EQ(listed(program), app); // seen first as a program this time
    EXPECT_NE(listed(plain), app);
    // Names with a type keep it: two text files share one icon, a picture has another.
    const std::string a = writeFile(tempHome.home() / "notes" / "a.txt", "a");
    const std::string b = writeFile(tempHome.home() / "bin" / "b.txt", "b");
    const std::string png = writeFile(tempHome.home() / "notes" / "c.png", "");
    EXPECT_EQ(listed(a), listed(b));
    EXPECT_NE(listed(a), listed(png));
}

TEST_F(IconsTest, DesktopEntriesShowTheirOwnIcon) {
    QImage orange = Solid(48, QColor(255, 128, 0));
    std::string image = (tempHome.home() / "orange.png").string();
    ASSERT_TRUE(orange.save(QString::fromStdString(image)));
    std::string entry =
        writeFile(tempHome.home() / "tool.desktop",
                  "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\nIcon=" + image + "\n")
            .string();
    ::chmod(entry.c_str(), 0755); // trusted: executable and the user's own
    EXPECT_EQ(CentreColour(IconOf(entry)), QColor(255, 128, 0));
    // The same entry that is not trusted is a document, whatever icon it names.
    std::string poser = writeFile(tempHome.home() / "poser.desktop", readFile(entry)).string();
    EXPECT_NE(CentreColour(IconOf(poser)), QColor(255, 128, 0));

    std::string noIcon = writeFile(tempHome.home() / "bare.desktop",
                                   "[Desktop Entry]\nType=Application\nName=Bare\nExec=true\n")
                             .string();
    ::chmod(noIcon.c_str(), 0755);
    EXPECT_EQ(IconOf(noIcon).icon().cacheKey(), System(kGenericApplicationIcon).icon().cacheKey());
    std::string badIcon =
        writeFile(tempHome.home() / "bad.desktop",
                  "[Desktop Entry]\nType=Application\nName=Bad\nIcon=no-such-icon-anywhere\n")
            .string();
    ::chmod(badIcon.c_str(), 0755);
    // An icon name that leads nowhere ends at the same generic application icon as an entry with
    // no Icon line.
    EXPECT_EQ(IconOf(badIcon).icon().cacheKey(), System(kGenericApplicationIcon).icon().cacheKey());
}

// Location files of every form show the location icon, in a listing too; a file only named
// like one does not.
TEST_F(IconsTest, LocationFilesShowTheLocationIcon) {
    const auto location = System(kInternetLocationHTTPIcon).icon().cacheKey();
    auto listed = [](const std::string& path) {
        IconRef icon;
        EXPECT_EQ(GetIconRefForListedEntry(path, false, false, false, icon), noErr) << path;
        return icon.icon().cacheKey();
    };
    // The Icon line names a file that is never created, and the entry is not made executable;
    // neither may keep the location icon from showing.
    const std::string link = writeFile(tempHome.home() / "site.desktop",
                                       "[Desktop Entry]\nType=Link\nURL=https://example.org/\n"
                                       "Icon=" +
                                           (tempHome.home() / "nothing.png").string() + "\n");
    const std::string shortcut =
        writeFile(tempHome.home() / "Site.url", "[InternetShortcut]\nURL=https://example.org/\n");
    const std::string webloc = writeFile(
        tempHome.home() / "Site.webloc",
        "<plist><dict><key>URL</key><string>https://example.org/</string></dict></plist>");
    // Has the ending of a shortcut but not its [InternetShortcut] section, so the content has to
    // be checked as well as the name.
    const std::string liar = writeFile(tempHome.home() / "notes.url", "plain text");
    for (const std::string& path : {link, shortcut, webloc}) {
        EXPECT_EQ(IconOf(path).icon().cacheKey(), location) << path;
        EXPECT_EQ(listed(path), location) << path;
    }
    EXPECT_NE(listed(liar), location);
}

TEST_F(IconsTest, TransformsDimAndDarkenTheIcon) {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(Solid(32, QColor(40, 160, 240))));
    IconRef ref(icon);
    auto plot = [&](IconTransformType t) {
        // The canvas is 8 pixels wider than the icon's box, which leaves a margin of 4 on each
        // side: (2, 2) lies outside the box and (20, 20) at its centre.
        QImage canvas(40, 40, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        EXPECT_EQ(PlotIconRef(p, QRect(4, 4, 32, 32), kAlignNone, t, ref), noErr);
        // The return value is made before the destructor of p would run, so painting has to be
        // ended by hand first.
        p.end();
        return canvas;
    };
    QImage none = plot(kTransformNone), disabled = plot(kTransformDisabled),
           selected = plot(kTransformSelected);
    EXPECT_EQ(none.pixelColor(20, 20), QColor(40, 160, 240));
    EXPECT_EQ(none.pixelColor(2, 2), QColor(Qt::white)) << "drawn inside its box only";
    EXPECT_NE(disabled.pixelColor(20, 20), none.pixelColor(20, 20));
    QColor s = selected.pixelColor(20, 20);
    EXPECT_LT(s.red() + s.green() + s.blue(), 40 + 160 + 240) << "selected is darker";
    EXPECT_GT(s.blue(), s.red()) << "and keeps its hue";

    // Transparent parts stay transparent when selected.
    QImage holed = Solid(32, QColor(40, 160, 240));
    // One clear corner pixel is enough: darkening by filling the whole square would give it some
    // alpha.
    holed.setPixelColor(0, 0, Qt::transparent);
    QImage sel =
        IconPixmap(IconRef(QIcon(QPixmap::fromImage(holed))), 32, kTransformSelected).toImage();
    EXPECT_EQ(sel.pixelColor(0, 0).alpha(), 0);

    QImage canvas(8, 8, QImage::Format_ARGB32);
    QPainter p(&canvas);
    EXPECT_EQ(PlotIconRef(p, QRect(0, 0, 8, 8), kAlignNone, kTransformNone, IconRef()),
              invalidIconRefErr);
}

} // namespace
