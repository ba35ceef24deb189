// FindFolder: where each special folder lives, creating it on request, and the XDG settings
// that move the user's folders.

#include "support/temp_home.h"
#include "toolbox/files/files.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace toolbox;
using velquin::testing::HomeTest;
using velquin::testing::writeFile;

namespace {

// Turns the volume and directory ID from FindFolder back into a path, so that tests can compare
// names. A failed lookup is reported without ending the test, and the path is returned as it
// stands.
std::string PathOf(int16_t v, int32_t dirID) {
    std::string path;
    EXPECT_EQ(PathFromDirID(v, dirID, path), noErr);
    return path;
}

class FoldersTest : public HomeTest {};

// The user's own folders: missing at first, made with their parents on request.
TEST_F(FoldersTest, UserFoldersAreFoundOnlyOnceCreated) {
    const fs::path home = tempHome.home();
    struct Case {
        OSType type;
        fs::path expected;
    } cases[] = {
        {kPreferencesFolderType, home / ".config/velquin"},
        {kDesktopFolderType, home / "Desktop"},
        {kFavoritesFolderType, home / ".local/share/velquin/Favorites"},
        {kMenuIconFolderType, home / ".local/share/velquin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FourCCToString(c.type));
        // FolderPath gives the location whether or not the folder exists, so it can be checked
        // before anything has been created.
        EXPECT_EQ(FolderPath(c.type), c.expected.string());
        int16_t v = 0;
        int32_t dirID = 0;
        // The condition is needed because rows affect each other: creating Favorites also creates
        // its parent .local/share/velquin, which is the folder the last row expects and so finds
        // already there.
        if (!fs::exists(c.expected)) {
            EXPECT_EQ(FindFolder(kOnSystemDisk, c.type, kDontCreateFolder, v, dirID), fnfErr);
            EXPECT_FALSE(fs::exists(c.expected));
        }
        ASSERT_EQ(FindFolder(kOnSystemDisk, c.type, kCreateFolder, v, dirID), noErr);
        EXPECT_TRUE(fs::is_directory(c.expected));
        EXPECT_EQ(PathOf(v, dirID), c.expected.string());
        int16_t v2 = 0;
        int32_t dirID2 = 0;
        // Asking again without permission to create, and through the user domain instead of the
        // system disk, must give the same volume and directory ID pair.
        ASSERT_EQ(FindFolder(kUserDomain, c.type, kDontCreateFolder, v2, dirID2), noErr);
        EXPECT_EQ(std::make_pair(v2, dirID2), std::make_pair(v, dirID));
    }
    struct stat st {};
    ASSERT_EQ(stat(FolderPath(kPreferencesFolderType).c_str(), &st), 0);
    // The mask drops the file type bits. The preferences folder must be open to its owner alone,
    // whatever the default mode would have been.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(FoldersTest, HomeAndUsersFolders) {
    int16_t v = 0;
    int32_t dirID = 0;
    ASSERT_EQ(FindFolder(kOnSystemDisk, kCurrentUserFolderType, kDontCreateFolder, v, dirID),
              noErr);
    EXPECT_EQ(PathOf(v, dirID), tempHome.home().string());
    ASSERT_EQ(FindFolder(kOnSystemDisk, kUsersFolderType, kDontCreateFolder, v, dirID), noErr);
    EXPECT_EQ(PathOf(v, dirID), tempHome.root().string());
    // These two lie outside the temporary home and may be missing on the machine, so only their
    // computed paths are compared and FindFolder is not asked.
    EXPECT_EQ(FolderPath(kApplicationsFolderType), "/usr/share/applications");
    EXPECT_EQ(FolderPath(kDeveloperApplicationsFolderType), "/Developer/Applications");
}

TEST_F(FoldersTest, SystemFoldersAreNeverCreated) {
    // The test expects fnfErr and an absent folder, which can hold only where /Developer does not
    // exist beforehand.
    if (fs::exists("/Developer")) GTEST_SKIP() << "/Developer exists on this machine";
    int16_t v = 0;
    int32_t dirID = 0;
    // kCreateFolder is passed on purpose: for a folder outside the user's own it must not lead to
    // creation.
    EXPECT_EQ(FindFolder(kOnSystemDisk, kDeveloperApplicationsFolderType, kCreateFolder, v, dirID),
              fnfErr);
    EXPECT_FALSE(fs::exists("/Developer"));
}

TEST_F(FoldersTest, UnknownFolderTypeOrVolume) {
    int16_t v = 0;
    int32_t dirID = 0;
    // Permission to create does not help an unknown type, as there is no path to create;
    // FolderPath shows the same by returning an empty string.
    EXPECT_EQ(FindFolder(kOnSystemDisk, FourCC("zzzz"), kCreateFolder, v, dirID), fnfErr);
    EXPECT_EQ(FolderPath(FourCC("zzzz")), "");
    // Here the type is valid and the volume number is not, and the error is the same.
    EXPECT_EQ(FindFolder(-5, kPreferencesFolderType, kCreateFolder, v, dirID), fnfErr);
}

// Empty or relative XDG variables are ignored; absolute ones move the folders.
TEST_F(FoldersTest, XdgVariables) {
    const std::string home = tempHome.home().string();
    const std::string custom = (tempHome.root() / "elsewhere").string();
    // Each row sets variable to value and expects the folder of the given type at expected. The
    // value ending in a slash must not yield a doubled one: custom + "/" still gives custom +
    // "/velquin".
    struct Case {
        const char* variable;
        std::string value;
        OSType type;
        std::string expected;
    } cases[] = {
        {"XDG_CONFIG_HOME", "", kPreferencesFolderType, home + "/.config/velquin"},
        {"XDG_CONFIG_HOME", "relative/conf", kPreferencesFolderType, home + "/.config/velquin"},
        {"XDG_CONFIG_HOME", custom + "/", kPreferencesFolderType, custom + "/velquin"},
        {"XDG_DATA_HOME", "", kFavoritesFolderType, home + "/.local/share/velquin/Favorites"},
        {"XDG_DATA_HOME", "data", kMenuIconFolderType, home + "/.local/share/velquin"},
        {"XDG_DATA_HOME", custom, kFavoritesFolderType, custom + "/velquin/Favorites"},
        {"XDG_DATA_HOME", custom, kMenuIconFolderType, custom + "/velquin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        // Values stay set from row to row, so each row overwrites the variable its folder type
        // depends on. As the expected path changes between rows, the environment has to be read at
        // each call and not cached.
        setenv(c.variable, c.value.c_str(), 1);
        EXPECT_EQ(FolderPath(c.type), c.expected);
        int16_t v = 0;
        int32_t dirID = 0;
        // The custom location does not exist at first, so creating the folder there also has to
        // make the missing parents.
        ASSERT_EQ(FindFolder(kOnSystemDisk, c.type, kCreateFolder, v, dirID), noErr);
        EXPECT_EQ(PathOf(v, dirID), c.expected);
    }
}

TEST_F(FoldersTest, DesktopFollowsUserDirs) {
    // $HOME inside the quoted value has to be expanded to the temporary home. The folder is never
    // created, as only its path is asked for.
    writeFile(tempHome.configHome() / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(FolderPath(kDesktopFolderType), (tempHome.home() / "Schreibtisch").string());
}

TEST_F(FoldersTest, CreationFailsWhereAFileStands) {
    // A regular file takes the exact name of the preferences folder, so creation cannot succeed.
    // The call must report an error, and the file must still be there afterwards and not be
    // replaced by a folder.
    writeFile(tempHome.configHome() / "velquin", "not a folder");
    int16_t v = 0;
    int32_t dirID = 0;
    EXPECT_NE(FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, v, dirID), noErr);
    EXPECT_TRUE(fs::is_regular_file(tempHome.configHome() / "velquin"));
}

} // namespace
