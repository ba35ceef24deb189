// The File Manager on real files: specifications and directory IDs, folder listings, data
// forks, atomic replacement, deletion, Finder information and the lock flag.

#include "support/disk_full.h"
#include "support/temp_home.h"
#include "toolbox/files/appledouble.h"
#include "toolbox/files/files.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace toolbox;
using velquin::testing::HomeTest;
using velquin::testing::readFile;
using velquin::testing::writeFile;

namespace {

// Gives each test a "work" folder below the temporary home, and helpers that turn paths into
// specifications, directory IDs and name lists. The helpers check with EXPECT, so a failed lookup
// is recorded but the test carries on with whatever value came back.
class FilesTest : public HomeTest {
protected:
    fs::path dir() const { return tempHome.home() / "work"; }
    void SetUp() override { fs::create_directories(dir()); }

    // Passing fnfErr as the expected result is how tests get a specification for a file that is
    // not there yet, since that error still fills it in.
    FSSpec Spec(const fs::path& p, OSErr expected = noErr) {
        FSSpec spec;
        EXPECT_EQ(FSSpecFromPath(p.string(), spec), expected) << p;
        return spec;
    }
    std::pair<int16_t, int32_t> Dir(const fs::path& p) {
        int16_t v = 0;
        int32_t id = 0;
        EXPECT_EQ(DirIDFromPath(p.string(), v, id), noErr) << p;
        return {v, id};
    }
    // Keeps the order ListFolder gives, so comparing the result checks the sorting as well as the
    // contents.
    std::vector<std::string> Names(const fs::path& folder) {
        auto [v, id] = Dir(folder);
        std::vector<FolderEntry> entries;
        EXPECT_EQ(ListFolder(v, id, entries), noErr);
        std::vector<std::string> names;
        for (const FolderEntry& e : entries)
            names.push_back(e.name);
        return names;
    }
    // Finds temporary files by their name prefix, directly in the work folder only. An empty
    // result after a replacement means none were left behind.
    std::vector<std::string> TempLeftovers() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir()))
            if (e.path().filename().string().rfind(".velquin-", 0) == 0)
                out.push_back(e.path().filename());
        return out;
    }
};

// ---- Specifications and paths ----------------------------------------------------------------

TEST_F(FilesTest, PathsRoundTripThroughSpecifications) {
    // The last name is 255 bytes, the longest a specification takes. The others show that blanks,
    // quotes, newlines, colons and multi-byte characters pass through unchanged.
    const std::string names[] = {
        "plain",           "with blanks in it",   "quote\"s and 'apostrophes'",
        "new\nline",       "ünïcødé ✓ 日本",      "colon:name",
        "trailing space ", std::string(255, 'x'),
    };
    auto [v, id] = Dir(dir());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        writeFile(dir() / name, "data");
        FSSpec spec = Spec(dir() / name);
        EXPECT_EQ(spec.vRefNum, v);
        EXPECT_EQ(spec.parID, id);
        EXPECT_EQ(spec.name.view(), name);
        std::string back;
        ASSERT_EQ(PathFromFSSpec(spec, back), noErr);
        EXPECT_EQ(back, (dir() / name).string());
        // The same file reached by directory ID and name must compare equal to the one reached by
        // path.
        FSSpec made;
        ASSERT_EQ(FSMakeFSSpec(v, id, name, made), noErr);
        EXPECT_EQ(made, spec);
    }
    // Lexical clean-up of the path.
    EXPECT_EQ(Spec(dir().string() + "//./plain/"), Spec(dir() / "plain"));
    // No "sub" exists here, so the dot-dot has to be resolved on the text alone, without asking
    // the disk.
    EXPECT_EQ(Spec(dir().string() + "/sub/../plain"), Spec(dir() / "plain"));
}

TEST_F(FilesTest, MakeFSSpecCases) {
    writeFile(dir() / "file", "x");
    fs::create_directories(dir() / "gone");
    auto [v, id] = Dir(dir());
    // The ID has to be taken while the folder still exists; removing the folder afterwards leaves
    // an ID that leads nowhere.
    auto [gv, goneID] = Dir(dir() / "gone");
    fs::remove(dir() / "gone");

    struct Case {
        const char* what;
        int32_t dirID;
        std::string name;
        OSErr expected;
    } cases[] = {
        {"existing file", id, "file", noErr},
        {"missing file in an existing folder", id, "new file", fnfErr},
        {"folder that is gone", goneID, "file", dirNFErr},
        {"unknown directory ID", 999999, "file", dirNFErr},
        {"name with a slash", id, "a/b", bdNamErr},
        {"dot-dot", id, "..", bdNamErr},
        {"name of 256 bytes", id, std::string(256, 'n'), bdNamErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FSSpec spec;
        ASSERT_EQ(FSMakeFSSpec(v, c.dirID, c.name, spec), c.expected);
        // A missing file still gives a complete specification; after the other errors the contents
        // are not looked at.
        if (c.expected == noErr || c.expected == fnfErr) {
            EXPECT_EQ(spec, (FSSpec{v, id, Str255(c.name)}));
        }
    }

    // The FSSpec of a missing file is usable: creating through it makes the file.
    FSSpec fresh;
    ASSERT_EQ(FSMakeFSSpec(v, id, "new file", fresh), fnfErr);
    ASSERT_EQ(FSpCreate(fresh, FourCC("ZQKO"), FourCC("pref"), smSystemScript), noErr);
    EXPECT_TRUE(fs::exists(dir() / "new file"));
    // Empty name: the folder itself.
    FSSpec self;
    ASSERT_EQ(FSMakeFSSpec(v, id, "", self), noErr);
    // The folder is described as an item of its parent, so the name is "work" and not empty.
    EXPECT_EQ(self, Spec(dir()));
    EXPECT_EQ(self.name.view(), "work");
    // A path whose folder is missing.
    FSSpec spec;
    // Here it is the parent "no" that is missing, which is a different error from a missing last
    // component in an existing folder.
    EXPECT_EQ(FSSpecFromPath((dir() / "no/such").string(), spec), dirNFErr);
    EXPECT_EQ(FSSpecFromPath("relative", spec), paramErr);
}

TEST_F(FilesTest, DirectoryIDsFollowRenamesSeenThroughAListing) {
    fs::create_directories(dir() / "old");
    auto [v, id] = Dir(dir() / "old");
    // IDs of ordinary folders lie above the one reserved for the root directory.
    EXPECT_GT(id, fsRtDirID);
    EXPECT_EQ(Dir(dir() / "old").second, id); // same folder, same ID

    fs::rename(dir() / "old", dir() / "new");
    std::string path;
    EXPECT_EQ(PathFromDirID(v, id, path), dirNFErr); // not seen at its new place yet

    // A listing of the parent sees it again.
    auto [pv, parent] = Dir(dir());
    CatalogInfo info;
    // The renamed folder is the only item in the work folder, so it must be at index 1. Reading it
    // there ties the known ID to the new path.
    ASSERT_EQ(FSGetCatalogInfoByIndex(pv, parent, 1, info), noErr);
    EXPECT_EQ(info.name.view(), "new");
    EXPECT_EQ(info.nodeID, id);
    ASSERT_EQ(PathFromDirID(v, id, path), noErr);
    EXPECT_EQ(path, (dir() / "new").string());

    fs::remove(dir() / "new");
    EXPECT_EQ(PathFromDirID(v, id, path), dirNFErr);
}

TEST(PathHelpers, NormalFormLeafAndParent) {
    // Only whole components "." and ".." are special, so "..b", "c." and "..." stay as they are.
    // Going up from the root stays at the root, and a path that is not absolute gives an empty
    // string.
    const std::pair<const char*, const char*> normal[] = {
        {"/", "/"},
        {"/a/b", "/a/b"},
        {"/a/b/", "/a/b"},
        {"//a//b", "/a/b"},
        {"/a/./b", "/a/b"},
        {"/a/b/.", "/a/b"},
        {"/a/b/..", "/a"},
        {"/a/../..", "/"},
        {"/..", "/"},
        {"/.hidden", "/.hidden"},
        {"/a/..b", "/a/..b"},
        {"/a/.b/c.", "/a/.b/c."},
        {"/a/...", "/a/..."},
        {"relative/a", ""},
        {"", ""},
    };
    for (auto [in, out] : normal)
        EXPECT_EQ(NormalizePath(in), out) << in;
    EXPECT_EQ(PathLeaf("/a/b/"), "b");
    EXPECT_EQ(PathLeaf("/"), "");
    EXPECT_EQ(PathParent("/a/b"), "/a");
    EXPECT_EQ(PathParent("/a"), "/");
    // A name without a slash belongs to the current directory.
    EXPECT_EQ(PathParent("name"), ".");
}

// Names over 255 bytes (some network and FUSE file systems give them; local ones cannot hold
// them, so no folder here can show one) never become an FSSpec that names something else: a
// listing leaves them out, and making an FSSpec of one fails instead of cutting it.
TEST_F(FilesTest, NamesLongerThan255BytesAreRefusedNeverCut) {
    const std::string fits(255, 'a');
    const std::string tooLong(256, 'a');
    EXPECT_TRUE(FitsAnFSSpec(fits));
    EXPECT_FALSE(FitsAnFSSpec(tooLong));
    // A run of lone 0xE9 bytes is not valid UTF-8, and it has to be refused as well.
    EXPECT_FALSE(FitsAnFSSpec(std::string(300, '\xE9')));

    const std::string folder = (tempHome.home()).string();
    FSSpec spec;
    // Both ways to a specification, by path and by directory ID with name, must refuse the name,
    // or a cut version could slip in through one of them.
    EXPECT_EQ(FSSpecFromPath(folder + "/" + tooLong, spec), bdNamErr);
    int16_t v = 0;
    int32_t dirID = 0;
    ASSERT_EQ(DirIDFromPath(folder, v, dirID), noErr);
    EXPECT_EQ(FSMakeFSSpec(v, dirID, tooLong, spec), bdNamErr);
    writeFile(tempHome.home() / fits, "x"); // the longest name a local folder holds
    EXPECT_EQ(FSMakeFSSpec(v, dirID, fits, spec), noErr);
    EXPECT_EQ(spec.name.view(), fits);
}

// ---- Lookup scopes -----------------------------------------------------------------------------

TEST_F(FilesTest, ALookupScopeRemembersUntilItClosesOrTheFileManagerChangesSomething) {
    fs::create_directories(dir() / "folder");
    const std::string file = writeFile(dir() / "folder" / "file", "x");
    FSSpec spec = Spec(file);
    std::string path;
    struct stat st {};
    {
        // The two lookups that follow are made inside the scope so that it has answers to remember
        // when the disk changes.
        LookupScope scope;
        ASSERT_EQ(PathFromFSSpec(spec, path), noErr);
        ASSERT_TRUE(LookAt(file, st));
        // Changed behind the File Manager's back: the scope still answers from what it saw.
        fs::remove(file);
        fs::rename(dir() / "folder", dir() / "moved");
        // A different folder now holds the old path. The specification carries the ID of the moved
        // one, which matters as soon as the scope forgets.
        fs::create_directories(dir() / "folder");
        EXPECT_TRUE(LookAt(file, st));
        EXPECT_EQ(PathFromFSSpec(spec, path), noErr);
        // A change through the File Manager forgets it all.
        FSSpec other = Spec(dir() / "new", fnfErr);
        // The new file has nothing to do with the remembered one, yet creating it drops every
        // answer, not just those for its own path.
        ASSERT_EQ(FSpCreate(other, FourCC("ttxt"), FourCC("TEXT"), 0), noErr);
        EXPECT_FALSE(LookAt(file, st));
        // Checked straight after the lookup, because later system calls may overwrite errno.
        EXPECT_EQ(errno, ENOENT);
        EXPECT_EQ(PathFromFSSpec(spec, path), dirNFErr); // another folder stands there now
    }
    // Without a scope every question looks at the disk.
    writeFile(dir() / "folder" / "file", "x");
    EXPECT_TRUE(LookAt(file, st));
    // Removed without the File Manager knowing; with no scope open, the next lookup must notice
    // anyway.
    fs::remove(file);
    EXPECT_FALSE(LookAt(file, st));
}

TEST_F(FilesTest, SidecarsAreFoundWhetherLookedForOneByOneOrReadWithTheirFolder) {
    // A small folder is read once after a few questions; a folder too large to read for this
    // is asked one sidecar at a time. Both must give the same answers.
    for (int entries : {12, 2100}) {
        SCOPED_TRACE(entries);
        const fs::path folder = dir() / ("f" + std::to_string(entries));
        fs::create_directories(folder);
        for (int i = 0; i < entries; ++i)
            writeFile(folder / ("n" + std::to_string(i)), "");
        // Every third file gets a sidecar. With 12 entries these are n0, n3, n6 and n9, so the
        // folder holds 16 files; with 2100 entries there are 700 sidecars.
        for (int i = 0; i < entries; i += 3)
            writeFile(folder / ("._n" + std::to_string(i)), "");
        // Opened only after the files are written directly to disk, since the scope would not
        // learn of such changes.
        LookupScope scope;
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(HasSidecar((folder / ("n" + std::to_string(i))).string()), i % 3 == 0) << i;
        EXPECT_FALSE(HasSidecar((folder / "absent").string()));
        // A sidecar written through the File Manager is seen at once.
        AppleDouble ad;
        // n1 had no sidecar in the round above, because 1 is not a multiple of 3, so its answer
        // has to change from false to true within the same scope.
        ASSERT_EQ(WriteSidecar((folder / "n1").string(), ad), noErr);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(HasSidecar((folder / ("n" + std::to_string(i))).string()),
                      i % 3 == 0 || i == 1)
                << i;
    }
    // The root has no name and no folder around it in which a sidecar could stand.
    EXPECT_FALSE(HasSidecar("/"));
}

TEST_F(FilesTest, FolderCreation) {
    FSSpec spec = Spec(dir() / "made", fnfErr);
    int32_t id = 0;
    ASSERT_EQ(FSpDirCreate(spec, smSystemScript, id), noErr);
    EXPECT_TRUE(fs::is_directory(dir() / "made"));
    EXPECT_EQ(Dir(dir() / "made").second, id);
    // The same id variable goes into this failing call and is used again below, so it must still
    // name the folder afterwards.
    EXPECT_EQ(FSpDirCreate(spec, smSystemScript, id), dupFNErr);
    // Creating inside it through its ID.
    FSSpec inner;
    ASSERT_EQ(FSMakeFSSpec(spec.vRefNum, id, "inner", inner), fnfErr);
    ASSERT_EQ(FSpCreate(inner, 0, 0, smSystemScript), noErr);
    EXPECT_TRUE(fs::is_regular_file(dir() / "made/inner"));
}

// ---- Listings ----------------------------------------------------------------------------------

TEST_F(FilesTest, ListingOrderHidesSidecarsAndMarksInvisibleNames) {
    // "._x" is a sidecar without a file and must be left out like any other, while ".hidden stuff"
    // is an ordinary dot name despite how it begins.
    for (const char* name : {"b", "A", "a", "B", "._x", "Z10", "z2", ".hidden stuff", "ä"})
        writeFile(dir() / name, "");
    writeFile(dir() / "._b", "sidecar");
    fs::create_directories(dir() / "Folder");
    fs::create_symlink(dir() / "Folder", dir() / "link to folder");
    // The first line ends in CR LF, so the CR has to be removed before "z2" can match. The blank
    // line and the name without a file must do no harm.
    writeFile(dir() / ".hidden", "z2\r\nFolder\n\nnot there\n");

    // Case decides only between names that are otherwise equal, so "A" comes just before "a".
    // Digits are compared one by one and not as numbers, which puts "Z10" ahead of "z2".
    const std::vector<std::string> expected = {
        ".hidden", ".hidden stuff",  "A",   "a", "ä", "B", "b",
        "Folder",  "link to folder", "Z10", "z2"};
    EXPECT_EQ(Names(dir()), expected);

    auto [v, id] = Dir(dir());
    std::vector<FolderEntry> entries;
    ASSERT_EQ(ListFolder(v, id, entries), noErr);
    for (const FolderEntry& e : entries) {
        SCOPED_TRACE(e.name);
        bool invisible = e.name[0] == '.' || e.name == "z2" || e.name == "Folder";
        EXPECT_EQ(e.isInvisible, invisible);
        // The link points at a folder but is not followed, so it counts as a symlink and not as a
        // folder.
        EXPECT_EQ(e.isFolder, e.name == "Folder");
        EXPECT_EQ(e.isSymlink, e.name == "link to folder");
    }

    // Entries by index come in the same order, and the folder's valence counts them.
    for (uint32_t i = 1; i <= expected.size(); ++i) {
        CatalogInfo info;
        ASSERT_EQ(FSGetCatalogInfoByIndex(v, id, i, info), noErr);
        EXPECT_EQ(info.name.view(), expected[i - 1]);
        EXPECT_EQ(info.parentDirID, id);
        EXPECT_EQ((info.finderFlags & kIsInvisible) != 0, entries[i - 1].isInvisible);
    }
    CatalogInfo past;
    // Indexes run from 1 to the number of entries: one past the end means no such item, whereas 0
    // is a bad parameter.
    EXPECT_EQ(FSGetCatalogInfoByIndex(v, id, uint32_t(expected.size() + 1), past), fnfErr);
    EXPECT_EQ(FSGetCatalogInfoByIndex(v, id, 0, past), paramErr);
    CatalogInfo self;
    ASSERT_EQ(FSGetCatalogInfo(Spec(dir()), self), noErr);
    // The eleven entries include the invisible ones; only sidecars are left out of the count.
    EXPECT_EQ(self.valence, expected.size());
    EXPECT_EQ(self.nodeID, id);
}

// Reading a folder again with its earlier listing gives exactly the order a fresh read gives,
// whatever changed in between: new names before, between and after the known ones, twins in
// case and accents, names gone, and an earlier listing sharing nothing or everything.
TEST_F(FilesTest, AnEarlierListingNeverChangesTheOrder) {
    auto [v, id] = Dir(dir());
    // Lists the folder with an optional earlier listing as a hint. v and id are copied by name
    // because they are structured bindings, which a lambda cannot capture directly before C++20.
    auto list = [&, v = v, id = id](const std::vector<FolderEntry>* earlier) {
        std::vector<FolderEntry> entries;
        EXPECT_EQ(ListFolder(v, id, entries, earlier), noErr);
        std::vector<std::string> names;
        for (const FolderEntry& e : entries)
            names.push_back(e.name);
        return names;
    };
    auto listEntries = [&, v = v, id = id] {
        std::vector<FolderEntry> entries;
        EXPECT_EQ(ListFolder(v, id, entries), noErr);
        return entries;
    };
    for (const char* name : {"b", "d", "Fig 2", "fig 10", "ö", "x-ray", "Zebra", ".dot", "mañana"})
        writeFile(dir() / name, "");
    // Never refreshed, so it drifts further from the folder with each round of changes below.
    const std::vector<FolderEntry> before = listEntries();

    struct Change {
        std::vector<const char*> add, remove;
    };
    // The changes add up: each round starts from the folder the round before left behind.
    const Change changes[] = {
        {{"a", "c", "zz", "B", "D"}, {}},        // before, between, after; case twins
        {{"o", "Ö", "manana", "0", "_"}, {"d"}}, // accent twins, digits, punctuation
        {{}, {"b", "Zebra"}},                    // only names gone
        {{"e"}, {}},
    };
    for (const Change& change : changes) {
        for (const char* name : change.add)
            writeFile(dir() / name, "");
        for (const char* name : change.remove)
            fs::remove(dir() / name);
        // A read without any hint is the reference, so the test does not have to spell out the
        // sorting rules.
        const std::vector<std::string> fresh = list(nullptr);
        EXPECT_EQ(list(&before), fresh);
        // The opposite extreme to the stale listing: every name in it is still there and nothing
        // is new.
        const std::vector<FolderEntry> now = listEntries();
        EXPECT_EQ(list(&now), fresh);
    }
    // Many new names among many known ones, in a generated mix.
    std::vector<FolderEntry> earlier = listEntries();
    // 7919 shares no factor with 1000, so the 300 numbers are all different and arrive unsorted:
    // 0, 919, 838 and so on. A third of the names start with a small letter, which mixes the two
    // spellings.
    for (int i = 0; i < 300; ++i)
        writeFile(
            dir() / (std::string(i % 3 ? "Item " : "item ") + std::to_string(i * 7919 % 1000)), "");
    const std::vector<std::string> fresh = list(nullptr);
    EXPECT_EQ(list(&earlier), fresh);
    earlier = listEntries();
    // The accented names have to be merged among the plain ones; "ítem 0", for example, is an
    // accent twin of "item 0".
    for (int i = 0; i < 50; ++i)
        writeFile(dir() / ("ítem " + std::to_string(i * 31 % 997)), "");
    EXPECT_EQ(list(&earlier), list(nullptr));
    // Neither name is in the folder, so this hint shares nothing with what is read.
    const std::vector<FolderEntry> unrelated = {{"q"}, {"r"}};
    EXPECT_EQ(list(&unrelated), list(nullptr));
}

TEST_F(FilesTest, LaterIndexesComeFromTheFirstRead) {
    writeFile(dir() / "one", "");
    writeFile(dir() / "two", "");
    auto [v, id] = Dir(dir());
    CatalogInfo info;
    // Asking for index 1 reads the folder, and the later indexes are answered from that reading.
    ASSERT_EQ(FSGetCatalogInfoByIndex(v, id, 1, info), noErr);
    // "three" sorts between "one" and "two", so a fresh read moves "two" from index 2 to index 3.
    writeFile(dir() / "three", "");
    EXPECT_EQ(FSGetCatalogInfoByIndex(v, id, 3, info), fnfErr); // not in the first read
    ASSERT_EQ(FSGetCatalogInfoByIndex(v, id, 1, info), noErr);  // reads afresh
    ASSERT_EQ(FSGetCatalogInfoByIndex(v, id, 3, info), noErr);
    EXPECT_EQ(info.name.view(), "two");
    ASSERT_EQ(FSGetCatalogInfoByIndex(v, id, 2, info), noErr);
    EXPECT_EQ(info.name.view(), "three");
}

TEST_F(FilesTest, CatalogInfoOfFilesFoldersAndLinks) {
    FSSpec doc = Spec(dir() / "doc", fnfErr);
    ASSERT_EQ(FSpCreate(doc, FourCC("ZQKO"), FourCC("pref"), smSystemScript), noErr);
    // Rewrites only the data. Type and creator are kept in the sidecar, so they must still be
    // reported, together with the new length of 5.
    writeFile(dir() / "doc", "12345");
    fs::create_directories(dir() / "sub/inner");
    writeFile(dir() / "sub/file", "");
    writeFile(dir() / "sub/._file", "sidecar");
    writeFile(dir() / "plain", "");
    fs::create_symlink(dir() / "sub", dir() / "alias");

    CatalogInfo info;
    ASSERT_EQ(FSGetCatalogInfo(doc, info), noErr);
    EXPECT_FALSE(info.isFolder);
    EXPECT_EQ(info.fileType, FourCC("pref"));
    EXPECT_EQ(info.fileCreator, FourCC("ZQKO"));
    EXPECT_EQ(info.dataLength, 5u);
    EXPECT_FALSE(info.isLocked);

    ASSERT_EQ(FSGetCatalogInfo(Spec(dir() / "plain"), info), noErr);
    // Zero stands for no type or creator; a file without a sidecar is not an error.
    EXPECT_EQ(info.fileType, 0u);
    EXPECT_EQ(info.fileCreator, 0u);

    ASSERT_EQ(FSGetCatalogInfo(Spec(dir() / "sub"), info), noErr);
    EXPECT_TRUE(info.isFolder);
    EXPECT_EQ(info.valence, 2u); // "inner" and "file"; the sidecar does not count
    EXPECT_EQ(info.nodeID, Dir(dir() / "sub").second);

    ASSERT_EQ(FSGetCatalogInfo(Spec(dir() / "alias"), info), noErr);
    // The link itself is described, not the folder it points at.
    EXPECT_FALSE(info.isFolder);
    EXPECT_TRUE(info.isSymlink);

    EXPECT_EQ(FSGetCatalogInfo(Spec(dir() / "missing", fnfErr), info), fnfErr);
}

// ---- Data forks --------------------------------------------------------------------------------

TEST_F(FilesTest, DataForkReadWriteAndEndOfFile) {
    FSSpec spec = Spec(dir() / "data", fnfErr);
    int16_t ref = 0;
    // Opening never creates a file, not even for writing.
    EXPECT_EQ(FSpOpenDF(spec, fsRdWrPerm, ref), fnfErr);
    ASSERT_EQ(FSpCreate(spec, 0, 0, smSystemScript), noErr);
    EXPECT_EQ(FSpCreate(spec, 0, 0, smSystemScript), dupFNErr);
    EXPECT_FALSE(fs::exists(dir() / "._data")); // no Finder info to keep

    ASSERT_EQ(FSpOpenDF(spec, fsRdWrPerm, ref), noErr);
    EXPECT_GT(ref, 0);
    // Holds the number of bytes wanted before a call and the number actually moved after it, so it
    // is set again before each transfer.
    int32_t count = 10;
    ASSERT_EQ(FSWrite(ref, count, "0123456789"), noErr);
    EXPECT_EQ(count, 10);
    int32_t eof = 0;
    ASSERT_EQ(GetEOF(ref, eof), noErr);
    EXPECT_EQ(eof, 10);

    char buf[32] = {};
    ASSERT_EQ(SetFPos(ref, 6), noErr);
    count = 8;
    EXPECT_EQ(FSRead(ref, count, buf), eofErr); // only four bytes left
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(buf, 4), "6789");
    // The file ends at 10, so 11 lies beyond it. A negative position gets an error of its own.
    EXPECT_EQ(SetFPos(ref, 11), eofErr);
    EXPECT_EQ(SetFPos(ref, -1), posErr);

    ASSERT_EQ(SetEOF(ref, 3), noErr); // truncates, and the mark follows
    // Starts at a value no mark can have, so a call that stored nothing would be noticed.
    int32_t pos = -1;
    ASSERT_EQ(GetFPos(ref, pos), noErr);
    EXPECT_EQ(pos, 3);
    ASSERT_EQ(SetEOF(ref, 5), noErr); // extends with zeros
    ASSERT_EQ(FSClose(ref), noErr);
    // The length is given because the string contains NULs, which would otherwise end it after
    // "012".
    EXPECT_EQ(readFile(dir() / "data"), std::string("012\0\0", 5));

    // A closed or unknown reference number.
    count = 1;
    EXPECT_EQ(FSRead(ref, count, buf), rfNumErr);
    EXPECT_EQ(FSClose(ref), rfNumErr);
    // Zero is never a valid reference number, which fits the positive one checked after opening.
    EXPECT_EQ(FSClose(0), rfNumErr);
    EXPECT_EQ(GetEOF(-3, eof), rfNumErr);

    // Read-only access refuses writes; a folder has no data fork.
    ASSERT_EQ(FSpOpenDF(spec, fsRdPerm, ref), noErr);
    count = 1;
    EXPECT_EQ(FSWrite(ref, count, "x"), wrPermErr);
    // Changing the length counts as writing too, so it needs the same permission.
    EXPECT_EQ(SetEOF(ref, 0), wrPermErr);
    ASSERT_EQ(FSClose(ref), noErr);
    EXPECT_EQ(FSpOpenDF(Spec(dir()), fsRdPerm, ref), fnfErr);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ReadDataFork(spec, bytes), noErr);
    EXPECT_EQ(bytes.size(), 5u);
}

TEST_F(FilesTest, LockedFilesRefuseWritingAndDeletion) {
    writeFile(dir() / "locked", "keep");
    FSSpec spec = Spec(dir() / "locked");
    ASSERT_EQ(FSpSetFLock(spec), noErr);
    // The lock is kept in the file's mode: every write bit is gone, the owner's included, leaving
    // 0444.
    EXPECT_EQ(fs::status(dir() / "locked").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    CatalogInfo info;
    ASSERT_EQ(FSGetCatalogInfo(spec, info), noErr);
    EXPECT_TRUE(info.isLocked);

    int16_t ref = 0;
    // Asking for write access outright fails at the open, unlike the "whatever is allowed"
    // permission further down.
    EXPECT_EQ(FSpOpenDF(spec, fsRdWrPerm, ref), permErr);
    EXPECT_EQ(FSpOpenDF(spec, fsWrPerm, ref), permErr);
    ASSERT_EQ(FSpOpenDF(spec, fsCurPerm, ref), noErr); // falls back to reading
    int32_t count = 1;
    EXPECT_EQ(FSWrite(ref, count, "x"), wrPermErr);
    ASSERT_EQ(FSClose(ref), noErr);
    const uint8_t data[] = {'n', 'e', 'w'};
    EXPECT_EQ(ReplaceDataForkAtomically(spec, data, 0, 0), permErr);
    // On POSIX, removing or renaming a file depends on the permissions of its folder, not its own.
    // The lock therefore has to be checked explicitly, both here and in the replacement above.
    EXPECT_EQ(FSpDelete(spec), fLckdErr);
    EXPECT_EQ(readFile(dir() / "locked"), "keep");

    ASSERT_EQ(FSpRstFLock(spec), noErr);
    // Only the owner's write bit has to come back; what happens to those of group and others is
    // left open.
    EXPECT_TRUE((fs::status(dir() / "locked").permissions() & fs::perms::owner_write) !=
                fs::perms::none);
    ASSERT_EQ(FSGetCatalogInfo(spec, info), noErr);
    EXPECT_FALSE(info.isLocked);
    EXPECT_EQ(FSpSetFLock(Spec(dir() / "missing", fnfErr)), fnfErr);
}

// ---- Atomic replacement ------------------------------------------------------------------------

TEST_F(FilesTest, ReplaceKeepsSidecarAndPermissions) {
    const fs::path file = dir() / "Velquin Setting";
    const uint8_t first[] = {1, 2, 3};
    FSSpec spec = Spec(file, fnfErr);
    // No file exists yet, so the replacement creates one and gives it this type and creator.
    ASSERT_EQ(ReplaceDataForkAtomically(spec, first, FourCC("ZQKO"), FourCC("pref")), noErr);
    EXPECT_EQ(readFile(file), "\x01\x02\x03");
    auto ad = ReadSidecar(file.string());
    // Has to stop the test on failure, because the result is dereferenced from here on.
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->fileCreator(), FourCC("ZQKO"));
    EXPECT_EQ(ad->fileType(), FourCC("pref"));

    // A resource fork in the sidecar and the file's mode survive a replacement.
    ad->resourceFork = {9, 9, 9};
    ASSERT_EQ(WriteSidecar(file.string(), *ad), noErr);
    const std::string sidecarBefore = readFile(dir() / "._Velquin Setting");
    // An unusual mode, so that it can only survive by being carried over from the old file and not
    // by matching the default for new ones.
    fs::permissions(file, fs::perms(0640));
    const uint8_t second[] = {4, 5};
    // The type and creator differ on purpose: for a file that already exists they must be ignored,
    // which the unchanged sidecar proves.
    ASSERT_EQ(ReplaceDataForkAtomically(Spec(file), second, FourCC("XXXX"), FourCC("YYYY")), noErr);
    EXPECT_EQ(readFile(file), "\x04\x05");
    EXPECT_EQ(readFile(dir() / "._Velquin Setting"), sidecarBefore);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_TRUE(TempLeftovers().empty());

    // A link is kept; the file it points at gets the data.
    fs::create_symlink(file, dir() / "link");
    const uint8_t third[] = {7};
    // A rename onto the link's own path would put a plain file in its place, so the link has to be
    // resolved before the new data is moved in.
    ASSERT_EQ(ReplaceDataForkAtomically(Spec(dir() / "link"), third, 0, 0), noErr);
    EXPECT_TRUE(fs::is_symlink(dir() / "link"));
    EXPECT_EQ(readFile(file), "\x07");
}

TEST_F(FilesTest, FailedReplaceLeavesTheOldFile) {
    const fs::path file = dir() / "list";
    writeFile(file, "old contents");
    FSSpec spec = Spec(file);

    // The write runs out of room part way (the file-size limit stands in for a full disk).
    std::vector<uint8_t> big(64 * 1024, 'n');
    // Declared outside the block so that only the replacement runs under the size limit, and the
    // checks run after it.
    OSErr err = noErr;
    {
        // The 64 KiB of data is far above the 4096 bytes allowed, so the write starts and then
        // fails part way.
        velquin::testing::FileSizeCap diskFull(4096);
        err = ReplaceDataForkAtomically(spec, big, 0, 0);
    }
    EXPECT_EQ(err, dskFulErr);
    EXPECT_EQ(readFile(file), "old contents");
    EXPECT_TRUE(TempLeftovers().empty());

    // The folder is gone and a regular file stands in its place.
    fs::create_directories(dir() / "sub");
    // Must be made while "sub" is still a folder; afterwards making it would already fail.
    FSSpec inSub = Spec(dir() / "sub" / "f", fnfErr);
    fs::remove(dir() / "sub");
    writeFile(dir() / "sub", "a file now");
    EXPECT_EQ(ReplaceDataForkAtomically(inSub, big, 0, 0), dirNFErr);
    EXPECT_EQ(readFile(dir() / "sub"), "a file now");

    // A folder nobody may create files in.
    FSSpec inProc;
    // Looking a name up in /proc works like anywhere else, so the missing file is reported
    // normally. Creating one there fails even for root, whom ordinary permission bits would not
    // stop.
    ASSERT_EQ(FSSpecFromPath("/proc/velquin-test-file", inProc), fnfErr);
    // Which error comes back is left open; it only must not be success.
    EXPECT_NE(ReplaceDataForkAtomically(inProc, big, 0, 0), noErr);
    EXPECT_FALSE(fs::exists("/proc/velquin-test-file"));
}

// ---- Deletion ----------------------------------------------------------------------------------

TEST_F(FilesTest, DeleteRemovesSidecarsAndOnlyEmptyFolders) {
    FSSpec file = Spec(dir() / "file", fnfErr);
    ASSERT_EQ(FSpCreate(file, FourCC("ZQKO"), FourCC("pref"), smSystemScript), noErr);
    // Makes sure there is a sidecar to remove, otherwise its absence after the deletion would
    // prove nothing.
    ASSERT_TRUE(fs::exists(dir() / "._file"));
    ASSERT_EQ(FSpDelete(file), noErr);
    EXPECT_FALSE(fs::exists(dir() / "file"));
    EXPECT_FALSE(fs::exists(dir() / "._file"));
    EXPECT_EQ(FSpDelete(file), fnfErr);

    fs::create_directories(dir() / "full");
    writeFile(dir() / "full/item", "");
    EXPECT_EQ(FSpDelete(Spec(dir() / "full")), fBsyErr);
    EXPECT_TRUE(fs::exists(dir() / "full/item"));

    // A folder holding only orphaned sidecars counts as empty.
    fs::create_directories(dir() / "empty");
    // Listings do not show this file, so the folder looks empty, yet the system will not remove a
    // folder that still contains it. The sidecar has to be deleted first.
    writeFile(dir() / "empty/._orphan", "");
    ASSERT_EQ(FSpDelete(Spec(dir() / "empty")), noErr);
    EXPECT_FALSE(fs::exists(dir() / "empty"));

    // An alias file goes, its target stays.
    fs::create_symlink(dir() / "full", dir() / "alias");
    // The target is a folder with something in it, so following the link would end in fBsyErr.
    ASSERT_EQ(FSpDelete(Spec(dir() / "alias")), noErr);
    EXPECT_FALSE(fs::is_symlink(dir() / "alias"));
    EXPECT_TRUE(fs::exists(dir() / "full/item"));
}

// ---- Finder information ------------------------------------------------------------------------

TEST_F(FilesTest, FinderInfoRoundTrip) {
    writeFile(dir() / "KRV_Menu.icns", "icns");
    FSSpec spec = Spec(dir() / "KRV_Menu.icns");
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(spec, info), noErr);
    EXPECT_EQ(info.fdType, 0u);
    EXPECT_EQ(info.fdFlags, 0u);

    // The fields are type, creator, flags, vertical and horizontal position, and folder. The
    // negative position checks that the sign survives being stored.
    FInfo set{FourCC("pref"), FourCC("ZQKO"), uint16_t(kIsInvisible | kHasCustomIcon), -5, 300, 2};
    ASSERT_EQ(FSpSetFInfo(spec, set), noErr);
    FInfo got;
    ASSERT_EQ(FSpGetFInfo(spec, got), noErr);
    EXPECT_EQ(got.fdType, set.fdType);
    EXPECT_EQ(got.fdCreator, set.fdCreator);
    EXPECT_EQ(got.fdFlags, set.fdFlags);
    EXPECT_EQ(got.fdLocationV, -5);
    EXPECT_EQ(got.fdLocationH, 300);
    EXPECT_EQ(got.fdFldr, 2);
    CatalogInfo cat;
    ASSERT_EQ(FSGetCatalogInfo(spec, cat), noErr);
    // The catalog must report the same flags as the Finder information call, since both describe
    // the same file.
    EXPECT_EQ(cat.finderFlags, set.fdFlags);

    // Dot names and .hidden entries are invisible without any sidecar.
    writeFile(dir() / ".dotfile", "");
    writeFile(dir() / "listed", "");
    writeFile(dir() / ".hidden", "listed\n");
    for (const char* name : {".dotfile", "listed"}) {
        ASSERT_EQ(FSpGetFInfo(Spec(dir() / name), got), noErr);
        // The flag comes from the name or the .hidden list alone, so it is the only one set.
        EXPECT_EQ(got.fdFlags, kIsInvisible) << name;
    }

    FSSpec missing = Spec(dir() / "missing", fnfErr);
    EXPECT_EQ(FSpGetFInfo(missing, got), fnfErr);
    EXPECT_EQ(FSpSetFInfo(missing, set), fnfErr);
    // Storing information for a missing file must fail before anything is written, or it would
    // leave a sidecar without a file.
    EXPECT_FALSE(fs::exists(dir() / "._missing"));
}

TEST_F(FilesTest, DamagedSidecarIsNeverOverwritten) {
    writeFile(dir() / "file", "");
    writeFile(dir() / "._file", "not an AppleDouble file");
    FSSpec spec = Spec(dir() / "file");
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(spec, info), noErr); // what the file system alone tells
    EXPECT_EQ(info.fdType, 0u);
    // Bytes that cannot be read as AppleDouble may still be someone's data, so the call has to
    // fail and not start a new sidecar over them.
    EXPECT_NE(FSpSetFInfo(spec, FInfo{FourCC("TEXT"), FourCC("ttxt")}), noErr);
    EXPECT_EQ(readFile(dir() / "._file"), "not an AppleDouble file");
}

} // namespace
