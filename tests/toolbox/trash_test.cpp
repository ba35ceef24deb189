// The Trash (GIO's freedesktop Trash) and the writer of a folder's .hidden list.

#include "support/fake_file_services.h"
#include "support/temp_home.h"

#include "toolbox/files/hidden_list.h"
#include "toolbox/files/trash.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using velquin::testing::readFile;
using velquin::testing::writeFile;

// The fake file services live as long as the fixture. The cases that trash something first check
// trashIsThisTests, as the items would otherwise land in another test's folder; the .hidden cases
// trash nothing and need no such check.
class TrashTest : public velquin::testing::HomeTest {
protected:
    velquin::testing::FakeFileServices fakeFiles;
    // GIO's Trash for the home volume. GLib reads XDG_DATA_HOME once per process: a case
    // that trashes runs only in a process of its own (as ctest runs each case).
    static fs::path trash() { return fs::path(g_get_user_data_dir()) / "Trash"; }
    bool trashIsThisTests() const { return fs::path(g_get_user_data_dir()) == tempHome.dataHome(); }
    // Uses EXPECT_EQ because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns one. On failure the test goes on with the specification as it is.
    static toolbox::FSSpec specOf(const fs::path& p) {
        toolbox::FSSpec spec;
        EXPECT_EQ(toolbox::FSSpecFromPath(p.string(), spec), toolbox::noErr) << p;
        return spec;
    }
};

TEST_F(TrashTest, AFileGoesToTheTrashWithItsSidecarAndCanBeRestoredFromThere) {
    if (!trashIsThisTests()) GTEST_SKIP() << "GLib kept an earlier test's XDG_DATA_HOME";
    // The blank in the name is there for the check of the info file below, where it must appear as
    // %20.
    const fs::path file = writeFile(tempHome.home() / "notes b.txt", "data");
    writeFile(tempHome.home() / "._notes b.txt", "sidecar");
    ASSERT_EQ(toolbox::FSpMoveToTrash(specOf(file)), toolbox::noErr);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(tempHome.home() / "._notes b.txt"));
    EXPECT_EQ(readFile(trash() / "files/notes b.txt"), "data");
    EXPECT_EQ(readFile(trash() / "files/._notes b.txt"), "sidecar");
    // The info file records where the item came from, which is what a restore goes by. The home's
    // path is expected unencoded, so it must hold no character that needs encoding.
    const std::string info = readFile(trash() / "info/notes b.txt.trashinfo");
    EXPECT_NE(info.find("Path=" + (tempHome.home() / "notes%20b.txt").string()), std::string::npos)
        << info;
}

TEST_F(TrashTest, WhatMustStayStays) {
    if (!trashIsThisTests()) GTEST_SKIP() << "GLib kept an earlier test's XDG_DATA_HOME";
    const fs::path full = tempHome.home() / "Full";
    writeFile(full / "inside", "x");
    const fs::path locked = writeFile(tempHome.home() / "locked", "x");
    ::chmod(locked.c_str(), 0444);
    // A folder with a real item inside is busy, and a file without write permission (0444) counts
    // as locked. Both must be refused before anything is moved.
    EXPECT_EQ(toolbox::FSpMoveToTrash(specOf(full)), toolbox::fBsyErr);
    EXPECT_EQ(toolbox::FSpMoveToTrash(specOf(locked)), toolbox::fLckdErr);
    EXPECT_TRUE(fs::exists(full / "inside"));
    EXPECT_TRUE(fs::exists(locked));
    // A folder holding only sidecars counts as empty.
    const fs::path onlySidecar = tempHome.home() / "Only";
    writeFile(onlySidecar / "._gone", "x");
    EXPECT_EQ(toolbox::FSpMoveToTrash(specOf(onlySidecar)), toolbox::noErr);
    EXPECT_TRUE(fs::exists(trash() / "files/Only/._gone"));
}

// Runs each row as one call of SetListedInHidden for the name doc and compares the whole file byte
// for byte. Added lines end in a newline and lines of other names keep their own endings: "a\r\nb"
// first gets the newline missing after b, then "doc\n". On removal a line matches with "\r\n",
// with "\n" or with no ending, so "a\ndoc\r\nb\ndoc" becomes "a\nb\n".
TEST_F(TrashTest, TheHiddenListGainsAndLosesOneNameAndKeepsTheRest) {
    struct Case {
        const char* what;
        const char* before; // null: no .hidden
        bool hide;
        const char* after; // null: no .hidden
    };
    const Case cases[] = {
        {"listed in a new file", nullptr, true, "doc\n"},
        {"appended after a last line without newline", "a\r\nb", true, "a\r\nb\ndoc\n"},
        {"already listed: untouched", "doc\nx", true, "doc\nx"},
        {"every line naming it goes, the others stay", "a\ndoc\r\nb\ndoc", false, "a\nb\n"},
        {"not listed and no file: none made", nullptr, false, nullptr},
        {"a longer name is another name", "doc2\n", false, "doc2\n"},
    };
    const fs::path folder = tempHome.home();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one folder, so the last row's file must go, or a null before would not
        // mean that there is none.
        fs::remove(folder / ".hidden");
        if (c.before) writeFile(folder / ".hidden", c.before);
        EXPECT_EQ(toolbox::SetListedInHidden(folder.string(), "doc", c.hide), toolbox::noErr);
        ASSERT_EQ(fs::exists(folder / ".hidden"), c.after != nullptr);
        if (c.after) {
            EXPECT_EQ(readFile(folder / ".hidden"), c.after);
        }
    }
    // A line break inside a name would make two entries of it, a and b, so such a name is refused.
    EXPECT_EQ(toolbox::SetListedInHidden(folder.string(), "a\nb", true), toolbox::bdNamErr);
}

TEST_F(TrashTest, AHiddenListThatIsNoFileIsLeftAlone) {
    const fs::path folder = tempHome.home();
    // Opening a FIFO for reading blocks until a writer comes, and there is none here: a version
    // that opened it plainly would hang.
    ASSERT_EQ(::mkfifo((folder / ".hidden").c_str(), 0644), 0);
    EXPECT_EQ(toolbox::SetListedInHidden(folder.string(), "doc", true), toolbox::paramErr);
    EXPECT_TRUE(fs::is_fifo(folder / ".hidden"));
    // Frees the name for the link that follows.
    fs::remove(folder / ".hidden");
    writeFile(folder / "elsewhere", "outside\n");
    fs::create_symlink(folder / "elsewhere", folder / ".hidden");
    EXPECT_EQ(toolbox::SetListedInHidden(folder.string(), "doc", true), toolbox::paramErr);
    // Writing through the link would have added doc to a file outside the list, so the target must
    // be unchanged.
    EXPECT_EQ(readFile(folder / "elsewhere"), "outside\n");
}

} // namespace
