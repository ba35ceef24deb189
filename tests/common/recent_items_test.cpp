/*
 * Checks the list of recently used items, both as bytes and as the "Velquin Recent" file under a
 * temporary home folder. The stored form is a plain run of length-prefixed alias records, newest
 * first and without a count. SaveRecentFolder resolves and rewrites that list at each save, which
 * is where duplicates, dead records and outdated aliases are dealt with. The tests write through
 * it or plant raw bytes, then look at the names the records resolve to.
 */
#include "common/prefs_files.h"

#include "common_test_support.h"

#include "toolbox/files/aliases.h"

using namespace common;
using namespace common_test;
using namespace toolbox;
using velquin::testing::HomeTest;
using velquin::testing::readFile;
using velquin::testing::writeFile;

namespace {

// Builds the stored form by hand, a four-byte big-endian length and then the payload, so that
// expected bytes do not depend on the serialiser under test.
std::string Record(const std::string& payload) {
    const uint32_t n = uint32_t(payload.size());
    std::string out{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return out + payload;
}

} // namespace

// With no count to go by, the reader goes on while more than four bytes remain, that is, more than
// a bare length field. A zero-length record is therefore returned when something follows it, but
// not when it is the last thing in the file. A record whose length exceeds the bytes left, such as
// 5 announced and 3 present, ends the list without an error.
TEST(RecentBytes, ReadingStopsWhenFourBytesOrFewerRemain) {
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t max;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {"empty", "", 20, {}},
        {"four bytes", std::string("\0\0\0\0", 4), 20, {}},
        {"zero-length record then nothing", Record("") + Record("ab"), 20, {"", "ab"}},
        {"one-byte record", Record("a"), 20, {"a"}},
        {"trailing four bytes ignored", Record("abc") + std::string("\0\0\0\1", 4), 20, {"abc"}},
        {"record cut short is dropped", Record("abc") + Record("defgh").substr(0, 7), 20, {"abc"}},
        {"huge length", "\xFF\xFF\xFF\xFF" + std::string(10, 'x'), 20, {}},
        {"first records only", Record("1") + Record("2") + Record("3"), 2, {"1", "2"}},
        {"none wanted", Record("1"), 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<AliasHandle> parsed = ParseRecentRecords(Bytes(c.bytes), c.max);
        std::vector<std::string> got;
        for (const auto& r : parsed)
            got.push_back(Str(r));
        EXPECT_EQ(got, c.records) << c.what;
    }
    // The serialiser does write a final empty record, though reading these bytes back would give
    // just "abc".
    const std::vector<AliasHandle> records{Bytes("abc"), Bytes("")};
    EXPECT_EQ(Str(SerializeRecentRecords(records)), Record("abc") + Record(""));
}

class RecentItems : public HomeTest {
protected:
    std::filesystem::path Prefs() const { return tempHome.preferences() / "Velquin Recent"; }

    // Resolves the first count records and gives their names (unresolvable ones as "?").
    std::vector<std::string> Names(int count = 20) {
        // Resolving may update the records, but these are copies in memory: calling this helper
        // leaves the file as it was.
        RecentRead read = ReadRecentRecords(count);
        std::vector<std::string> names;
        for (AliasHandle& record : read.records) {
            FSSpec target;
            bool changed = false;
            OSErr err =
                ResolveAliasWithMountFlags(nullptr, record, target, changed, kResolveAliasFileNoUI);
            names.push_back(err == noErr ? target.name.str() : "?");
        }
        return names;
    }
};

TEST_F(RecentItems, MissingOrEmptyFileIsAnEmptyList) {
    RecentRead read = ReadRecentRecords(10);
    EXPECT_EQ(read.err, fnfErr);
    EXPECT_TRUE(read.records.empty());
    writeFile(Prefs(), "");
    read = ReadRecentRecords(10);
    EXPECT_EQ(read.err, noErr);
    EXPECT_TRUE(read.records.empty());
}

TEST_F(RecentItems, NewestFirstWithoutDuplicates) {
    const FSSpec a = MakeFile(tempHome.home() / "A.txt");
    const FSSpec b = MakeFolder(tempHome.home() / "B");
    const FSSpec c = MakeFile(tempHome.home() / "C.app");
    // Saving a a second time must move it to the front, giving A, C, B instead of four entries.
    for (const FSSpec& spec : {a, b, c, a})
        ASSERT_EQ(SaveRecentFolder(spec), noErr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A.txt", "C.app", "B"}));

    // The file is a preferences file.
    FSSpec spec;
    FInfo info;
    ASSERT_EQ(FSSpecFromPath(Prefs().string(), spec), noErr);
    ASSERT_EQ(FSpGetFInfo(spec, info), noErr);
    EXPECT_EQ(info.fdCreator, FourCC("ZQKO"));
    EXPECT_EQ(info.fdType, FourCC("pref"));

    EXPECT_EQ(Names(2), (std::vector<std::string>{"A.txt", "C.app"}));
    // A negative count is accepted and means no records.
    EXPECT_TRUE(ReadRecentRecords(-1).records.empty());
}

TEST_F(RecentItems, KeepsTheTwentyMostRecent) {
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(SaveRecentFolder(MakeFile(tempHome.home() / ("f" + std::to_string(i)))), noErr);
    std::vector<std::string> expected;
    for (int i = 24; i >= 5; --i)
        expected.push_back("f" + std::to_string(i));
    // Asking for 100 shows that the limit applies to what is stored: of 25 saves, f24 down to f5
    // remain and f0 to f4 are gone.
    EXPECT_EQ(Names(100), expected);
    EXPECT_EQ(Names(5), std::vector<std::string>(expected.begin(), expected.begin() + 5));
}

// Reading and saving treat bad records differently. A read returns the garbage record and the one
// for the deleted B, both as "?", and leaves out just the one cut short. The next save keeps what
// still resolves, so C and A remain.
TEST_F(RecentItems, DeadAndDamagedRecordsAreDroppedAtTheNextSave) {
    const FSSpec a = MakeFile(tempHome.home() / "A");
    const FSSpec b = MakeFile(tempHome.home() / "B");
    ASSERT_EQ(SaveRecentFolder(a), noErr);
    ASSERT_EQ(SaveRecentFolder(b), noErr);
    std::filesystem::remove(tempHome.home() / "B");
    // A garbage record in front and a record cut short at the end.
    writeFile(Prefs(), Record("garbage alias") + readFile(Prefs()) + Record("cut").substr(0, 6));
    EXPECT_EQ(Names(), (std::vector<std::string>{"?", "?", "A"}));

    const FSSpec c = MakeFolder(tempHome.home() / "C");
    ASSERT_EQ(SaveRecentFolder(c), noErr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"C", "A"}));
}

TEST_F(RecentItems, RenamedFolderStaysOneRecordStoredUpToDate) {
    const FSSpec folder = MakeFolder(tempHome.home() / "Old");
    const FSSpec other = MakeFile(tempHome.home() / "Other");
    ASSERT_EQ(SaveRecentFolder(folder), noErr);
    ASSERT_EQ(SaveRecentFolder(other), noErr);
    // The stored alias still describes the old name, yet it resolves to the renamed folder; until
    // the next save the file keeps the old record.
    std::filesystem::rename(tempHome.home() / "Old", tempHome.home() / "Renamed folder");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Other", "Renamed folder"}));

    // Another opening rewrites the list with the folder's record brought up to date.
    const FSSpec third = MakeFile(tempHome.home() / "Third");
    ASSERT_EQ(SaveRecentFolder(third), noErr);
    RecentRead read = ReadRecentRecords(20);
    // Third was saved last and Other before it, so the folder's record is at index 2.
    ASSERT_EQ(read.records.size(), 3u);
    FSSpec target;
    // Starts as true so that the check below depends on the resolve clearing it.
    bool changed = true;
    ASSERT_EQ(ResolveAliasWithMountFlags(nullptr, read.records[2], target, changed,
                                         kResolveAliasFileNoUI),
              noErr);
    EXPECT_EQ(target.name.str(), "Renamed folder");
    EXPECT_FALSE(changed) << "the stored record should be the updated one";
    // Its length field matches the updated record.
    const std::string bytes = readFile(Prefs());
    // Each record takes four bytes more than its alias, and nothing else is in the file, so a
    // wrong length field would make the sums differ.
    std::size_t total = 0;
    for (const auto& r : read.records)
        total += 4 + r.size();
    EXPECT_EQ(bytes.size(), total);

    // Opening the renamed folder again moves its record to the front instead of adding one.
    FSSpec renamed;
    ASSERT_EQ(FSSpecFromPath((tempHome.home() / "Renamed folder").string(), renamed), noErr);
    ASSERT_EQ(SaveRecentFolder(renamed), noErr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Renamed folder", "Third", "Other"}));
}

TEST_F(RecentItems, FailedWriteKeepsTheOldList) {
    ASSERT_EQ(SaveRecentFolder(MakeFile(tempHome.home() / "A")), noErr);
    const std::string before = readFile(Prefs());
    const FSSpec b = MakeFile(tempHome.home() / "B");
    {
        // Two bytes beyond the old size cannot hold a second record, whose length field alone
        // takes four.
        FileSizeCap cap(before.size() + 2);
        EXPECT_NE(SaveRecentFolder(b), noErr);
    }
    EXPECT_EQ(readFile(Prefs()), before);

    // The spec is made while the file exists and then outlives it, so the save fails over the
    // missing object and not over the disk.
    const FSSpec gone = MakeFile(tempHome.home() / "Gone");
    std::filesystem::remove(tempHome.home() / "Gone");
    EXPECT_NE(SaveRecentFolder(gone), noErr) << "an object that is not there is not recorded";
    EXPECT_EQ(readFile(Prefs()), before);
}
