/*
 * Checks what the Launch Services calls report about items laid out in a temporary home: their
 * kind flags, their extension and their display name. Each test first writes its files to disk,
 * since the answers depend on content, permission bits and place as well as on the name. It then
 * queries them by path, or through an FSSpec that FSSpecFromPath has filled. The display name also
 * depends on Qt's default locale, which is shared by the whole process, so the test that changes
 * it keeps the old value and puts it back.
 */
#include "toolbox/desktop/launch_services.h"

#include "support/temp_home.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace toolbox;
using velquin::testing::writeFile;
namespace fs = std::filesystem;

namespace {

class LaunchServicesTest : public velquin::testing::HomeTest {
protected:
    fs::path dir() const { return tempHome.home() / "items"; }

    // Writes the file first, then adds the owner and group execute bits; perm_options::add keeps
    // the read and write bits that are already there.
    fs::path executable(const std::string& name, const std::string& content) {
        auto path = writeFile(dir() / name, content);
        fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec, fs::perm_options::add);
        return path;
    }
};

} // namespace

TEST_F(LaunchServicesTest, BasicFlagsByKindOfObject) {
    executable("editor.desktop", "[Desktop Entry]\nType=Application\nName=Ed\nExec=ed\n");
    writeFile(dir() / "site.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=http://x/\n");
    writeFile(dir() / "broken.desktop", "\x01\x02 not an entry");
    executable("script.sh", "#!/bin/sh\nexit 0\n");
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \x7f escape. The result is 64 bytes long: the 4-byte magic and 60 zeros.
    executable("binary", std::string("\x7f"
                                     "ELF",
                                     4) +
                             std::string(60, '\0'));
    // A data file on a file system that marks everything executable is not a program.
    executable("photo.jpg", "\xff\xd8\xff\xe0 jpeg data");
    writeFile(dir() / "notes.txt", "text");
    writeFile(dir() / ".hidden-notes", "text");
    fs::create_directories(dir() / "Folder");
    // An empty directory: the .app suffix alone has to yield the package and application flags.
    fs::create_directories(dir() / "Tool.app");
    fs::create_directories(dir() / "app"); // the suffix needs the dot
    // The target is an executable script, yet the expected flags describe the link itself, so the
    // lookup must not follow it.
    fs::create_symlink(dir() / "script.sh", dir() / "link-to-script");

    constexpr LSItemInfoFlags plain = kLSItemInfoIsPlainFile;
    struct Case {
        const char* name;
        LSItemInfoFlags flags;
    };
    // The flags are compared for equality, so a surplus flag fails a case just as a missing one
    // does.
    const Case cases[] = {
        {"editor.desktop", plain | kLSItemInfoIsApplication},
        {"site.desktop", plain},
        {"broken.desktop", plain},
        {"script.sh", plain | kLSItemInfoIsApplication},
        {"binary", plain | kLSItemInfoIsApplication},
        {"photo.jpg", plain},
        {"notes.txt", plain},
        {".hidden-notes", plain | kLSItemInfoIsInvisible},
        {"Folder", kLSItemInfoIsContainer},
        {"Tool.app", kLSItemInfoIsContainer | kLSItemInfoIsPackage | kLSItemInfoIsApplication},
        {"app", kLSItemInfoIsContainer},
        {"link-to-script", kLSItemInfoIsAliasFile | kLSItemInfoIsSymlink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LSItemInfoRecord info;
        ASSERT_EQ(LSCopyItemInfoForPath((dir() / c.name).string(), kLSRequestBasicFlagsOnly, info),
                  noErr);
        EXPECT_EQ(info.flags, c.flags);
    }

    LSItemInfoRecord info;
    EXPECT_EQ(LSCopyItemInfoForPath((dir() / "missing").string(), kLSRequestAllInfo, info), fnfErr);
    EXPECT_EQ(info.flags, 0u);
    // The root directory is the one item here that must also carry the volume flag.
    ASSERT_EQ(LSCopyItemInfoForPath("/", kLSRequestBasicFlagsOnly, info), noErr);
    EXPECT_EQ(info.flags, kLSItemInfoIsContainer | kLSItemInfoIsVolume);
}

TEST_F(LaunchServicesTest, ByFSSpecWithExtension) {
    // Written without the execute bit, unlike editor.desktop in the test above; its place under
    // applications in the data home is what makes it an application.
    auto entry = writeFile(tempHome.dataHome() / "applications/editor.desktop",
                           "[Desktop Entry]\nType=Application\nName=Ed\n");
    FSSpec spec;
    ASSERT_EQ(FSSpecFromPath(entry.string(), spec), noErr);
    LSItemInfoRecord info;
    ASSERT_EQ(LSCopyItemInfoForRef(spec, kLSRequestBasicFlagsOnly | kLSRequestExtension, info),
              noErr);
    EXPECT_EQ(info.flags, kLSItemInfoIsPlainFile | kLSItemInfoIsApplication);
    // The extension comes back without its dot.
    EXPECT_EQ(info.extension, "desktop");
}

TEST_F(LaunchServicesTest, DisplayNameIsTheLocalisedNameOfADesktopEntry) {
    // A default-constructed QLocale copies the current default, which makes this the value to
    // restore.
    const QLocale saved;
    executable("org.example.Files.desktop",
               "[Desktop Entry]\nType=Application\nName=Files\nName[fr]=Fichiers\n");
    executable("nameless.desktop", "[Desktop Entry]\nType=Application\n");
    writeFile(dir() / "Report.pdf", "%PDF");

    struct Case {
        const char* locale;
        const char* file;
        const char* expected;
    };
    // fr_FR has to match Name[fr] by its language part, en_US finds no entry of its own and takes
    // the plain Name, and without any Name the file name is shown.
    const Case cases[] = {
        {"fr_FR", "org.example.Files.desktop", "Fichiers"},
        {"en_US", "org.example.Files.desktop", "Files"},
        {"fr_FR", "nameless.desktop", "nameless.desktop"},
        {"fr_FR", "Report.pdf", "Report.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.file);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        std::string name;
        EXPECT_EQ(LSCopyDisplayNameForPath((dir() / c.file).string(), name), noErr);
        EXPECT_EQ(name, c.expected);
    }

    // By FSSpec: the display name changes, the FSSpec's own name does not.
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    FSSpec spec;
    ASSERT_EQ(FSSpecFromPath((dir() / "org.example.Files.desktop").string(), spec), noErr);
    std::string name;
    EXPECT_EQ(LSCopyDisplayNameForRef(spec, name), noErr);
    EXPECT_EQ(name, "Fichiers");
    EXPECT_EQ(spec.name, "org.example.Files.desktop");
    QLocale::setDefault(saved);

    EXPECT_EQ(LSCopyDisplayNameForPath((dir() / "missing.desktop").string(), name), fnfErr);
}
