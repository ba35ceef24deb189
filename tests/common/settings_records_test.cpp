/*
 * Checks how settings become bytes and come back, how defaults are laid under them, and what ends
 * up on disk. Some tests work on records in memory; the fixture tests use a temporary home and
 * compare the raw files. The twelve-entry custom table and the extension record share one 20-byte
 * data file, while the four-byte records are kept in a pref resource, apart from any item list in
 * the data fork. Reading applies the defaults before stored data, so a failed read still leaves a
 * filled record.
 */
#include "common/prefs_files.h"

#include "common_test_support.h"

#include "toolbox/files/appledouble.h"
#include "toolbox/files/resources.h"

using namespace common;
using namespace common_test;
using namespace toolbox;
using velquin::testing::HomeTest;
using velquin::testing::readFile;
using velquin::testing::writeFile;

namespace {

// Entry 11 is 0 only because most tests start from a zeroed table: SetBrowseDefaults leaves that
// entry alone, as the length test shows with 0x33.
const CustomPref kDefaultCustom{1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 0};

// 20 bytes in which every value differs from its default, reserved bytes included.
const std::string kFile("\x00\x00\x00\x00\x01\x00\x00\x00\x01\x00\x01\x5A"
                        "\x00\x00\x00\x07\x01\x02\x03\x04",
                        20);

// Gives the serialized bytes as a string, so they compare directly with kFile and with the result
// of readFile.
std::string BrowseBytes(const CustomPref& c, const ExtendPref& e) {
    const auto bytes = SerializeBrowseSettings(c, e);
    return std::string(bytes.begin(), bytes.end());
}

// AppleDouble keeps the resource fork in a neighbouring file with the prefix ._ in its name, so
// the fork of Velquin Setting is in ._Velquin Setting in the same folder.
std::filesystem::path Sidecar(const std::filesystem::path& file) {
    return file.parent_path() / ("._" + file.filename().string());
}

} // namespace

// Up to 12 bytes fill the leading custom entries, and exactly 20 bytes fill both records. The
// other lengths tried here, such as 13 or 24, count for nothing, not even for their first 12
// bytes.
TEST(BrowseSettingsBytes, LengthDecidesWhatIsRead) {
    struct Case {
        std::size_t length;
        std::size_t customFromFile; // leading gCustomPref entries taken from the file
        bool extendFromFile;
    };
    // The lengths lie on both sides of each limit: 11, 12, 13 and 19, 20, 21. Length 5 is a
    // partial fill, where entries 0 to 4 come from the file and the rest keep their defaults.
    const Case cases[] = {{0, 0, false},  {5, 5, false},  {11, 11, false}, {12, 12, false},
                          {13, 0, false}, {16, 0, false}, {19, 0, false},  {20, 12, true},
                          {21, 0, false}, {24, 0, false}};
    for (const Case& c : cases) {
        // kFile has 20 bytes, so four more are appended for substr to cut the 21- and 24-byte
        // cases from.
        std::string bytes = (kFile + std::string(4, '\x01')).substr(0, c.length);
        CustomPref custom{};
        custom[11] = 0x33; // held in memory: only a file that covers it may change it
        ExtendPref extend;
        // The nines stand for reserved bytes already in memory. SetBrowseDefaults must leave them,
        // and only the 20-byte case may replace them.
        extend.reserved = {9, 9, 9, 9};
        SetBrowseDefaults(custom, extend);
        ApplyBrowseSettings(Bytes(bytes), custom, extend);

        // The expectation is built in layers: defaults, then the entry held in memory, then as
        // many file bytes as the length grants. At 12 bytes the loop reaches entry 11 and 0x33
        // gives way to 0x5A.
        CustomPref expectCustom = kDefaultCustom;
        expectCustom[11] = 0x33;
        for (std::size_t i = 0; i < c.customFromFile; ++i)
            expectCustom[i] = uint8_t(kFile[i]);
        ExtendPref expectExtend;
        expectExtend.reserved = {9, 9, 9, 9};
        // Bytes 12 and 13 are the first two fields, 14 and 15 the count with its high byte first,
        // so 00 07 is 7, and 16 to 19 the reserved bytes.
        if (c.extendFromFile) expectExtend = ExtendPref{0, 0, 7, {1, 2, 3, 4}};
        EXPECT_EQ(custom, expectCustom) << c.length << " bytes";
        EXPECT_EQ(extend, expectExtend) << c.length << " bytes";
    }
}

// Parsing and serializing must cancel out, which exposes a field read from one offset and written
// to another.
TEST(BrowseSettingsBytes, SerializeIsTheFileLayout) {
    CustomPref custom{};
    ExtendPref extend;
    ApplyBrowseSettings(Bytes(kFile), custom, extend);
    EXPECT_EQ(BrowseBytes(custom, extend), kFile);

    // The count is signed and 16 bits wide: -2 is 0xFFFE and is written as FF FE. substr(12) skips
    // the custom table.
    ExtendPref negative{1, 1, -2, {}};
    EXPECT_EQ(BrowseBytes(kDefaultCustom, negative).substr(12),
              std::string("\x01\x01\xFF\xFE\0\0\0\0", 8));
}

using BrowseSettingsFile = HomeTest;

TEST_F(BrowseSettingsFile, MissingFileGivesDefaultsAndFirstSaveWritesTwentyBytes) {
    CustomPref custom{};
    // Starts with values unlike the defaults, so the comparison below proves that the read has set
    // them.
    ExtendPref extend{0, 0, 0, {}};
    EXPECT_EQ(ReadCustomPref(custom, extend), fnfErr);
    EXPECT_EQ(custom, kDefaultCustom);
    EXPECT_EQ(extend, ExtendPref());

    extend.recentCount = 15;
    ASSERT_EQ(SaveCustomPref(custom, extend), noErr);
    const auto path = tempHome.preferences() / "Browse Volumes Setting";
    // The explicit length is needed because the literal contains zero bytes, where a plain C
    // string would end. Count 15 lands in bytes 14 and 15 as 00 0F.
    EXPECT_EQ(readFile(path), std::string("\1\1\1\1\0\1\1\1\0\1\0\0\1\1\0\x0F\0\0\0\0", 20));
}

// A save writes all 20 bytes out of the two records, so a value dropped or adjusted while reading
// would be lost on disk as well.
TEST_F(BrowseSettingsFile, ReservedBytesAndOddCountSurviveAReadWriteCycle) {
    const auto path = tempHome.preferences() / "Browse Volumes Setting";
    writeFile(path, kFile);
    CustomPref custom{};
    ExtendPref extend;
    ASSERT_EQ(ReadCustomPref(custom, extend), noErr);
    EXPECT_EQ(extend.recentCount, 7);
    custom[0] = 1; // one change in a sheet
    ASSERT_EQ(SaveCustomPref(custom, extend), noErr);
    std::string expected = kFile;
    expected[0] = '\x01';
    EXPECT_EQ(readFile(path), expected);
}

TEST_F(BrowseSettingsFile, ShortOrIgnoredFileIsReplacedByTwentyBytes) {
    const auto path = tempHome.preferences() / "Browse Volumes Setting";
    for (std::size_t length : {12u, 16u, 24u}) {
        writeFile(path, std::string(length, '\x00'));
        CustomPref custom{};
        ExtendPref extend;
        // noErr tells that the file could be read, not that its contents were used: the 16- and
        // 24-byte files are ignored and still give noErr.
        ASSERT_EQ(ReadCustomPref(custom, extend), noErr);
        ASSERT_EQ(SaveCustomPref(custom, extend), noErr);
        const std::string written = readFile(path);
        ASSERT_EQ(written.size(), 20u) << length;
        // A 12-byte file filled gCustomPref; the others were ignored.
        const std::string head =
            length == 12 ? std::string(12, '\0') : BrowseBytes(kDefaultCustom, {}).substr(0, 12);
        EXPECT_EQ(written.substr(0, 12), head) << length;
        // None of the three lengths is 20, so the extension part is at its defaults each time: 1,
        // 1, a count of 10 as 00 0A, and four zeros.
        EXPECT_EQ(written.substr(12), std::string("\1\1\0\x0A\0\0\0\0", 8)) << length;
    }
}

TEST_F(BrowseSettingsFile, FailedSaveKeepsTheOldFile) {
    const auto path = tempHome.preferences() / "Browse Volumes Setting";
    writeFile(path, kFile);
    {
        // Ten bytes are fewer than the 20 to be written, so the save cannot complete. It has to
        // report that and leave the former contents whole.
        FileSizeCap cap(10);
        EXPECT_NE(SaveCustomPref(kDefaultCustom, ExtendPref()), noErr);
    }
    EXPECT_EQ(readFile(path), kFile);
}

// Launch, MenuExtra and Favorites set bits and keep the others: for Launch, 0x03 | 0xFC gives
// 0xFF. Folder also clears bits 1 and 2, so 0x07 becomes 0xF9 and not 0xFF. Custom ignores what
// was there and ends as CF 00 00 00 from both starting records.
TEST(SettingsDefaultRules, EachRecordGetsItsOwnRuleBeforeReading) {
    struct Case {
        SettingsKind kind;
        SettingsRecord before;
        SettingsRecord after;
    };
    const Case cases[] = {
        {SettingsKind::Launch, {0x00, 0, 0, 0}, {0xFC, 0, 0, 0}},
        {SettingsKind::Launch, {0x03, 1, 2, 3}, {0xFF, 1, 2, 3}},
        {SettingsKind::MenuExtra, {0x00, 0, 0, 0}, {0xFE, 0, 0, 0}},
        {SettingsKind::MenuExtra, {0x01, 5, 0, 0}, {0xFF, 5, 0, 0}},
        {SettingsKind::Folder, {0x00, 0, 0, 0}, {0xF8, 0, 0, 0}},
        {SettingsKind::Folder, {0x07, 0, 0, 9}, {0xF9, 0, 0, 9}},
        {SettingsKind::Favorites, {0x00, 0, 0, 0}, {0x80, 0, 0, 0}},
        {SettingsKind::Favorites, {0x41, 0, 7, 0}, {0xC1, 0, 7, 0}},
        {SettingsKind::Custom, {0x00, 0, 0, 0}, {0xCF, 0, 0, 0}},
        {SettingsKind::Custom, {0x3F, 1, 2, 3}, {0xCF, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SettingsRecord record = c.before;
        ApplySettingsDefaultRule(c.kind, record);
        EXPECT_EQ(record, c.after) << int(c.kind) << " from " << int(c.before[0]);
    }
}

using SettingsResource = HomeTest;

// The record is absent in three ways: no file, no resource fork, no pref resource. Each read
// returns an error after the default rule has run on the record in memory, so 0x01 comes back as
// 0xFF.
TEST_F(SettingsResource, MissingFileForkOrResourceLeavesTheDefaults) {
    SettingsRecord record{0x01, 0, 0, 0};
    EXPECT_NE(ReadMenuExtraPreferences(record), noErr);
    EXPECT_EQ(record, (SettingsRecord{0xFF, 0, 0, 0}));

    // A module file with only a data fork.
    ASSERT_EQ(WriteItemList("Velquin Menu Setting", {}), noErr);
    record = {0x00, 0, 0, 0};
    EXPECT_NE(ReadMenuExtraPreferences(record), noErr);
    EXPECT_EQ(record, (SettingsRecord{0xFE, 0, 0, 0}));

    // A resource fork with resources of other types only.
    const auto path = tempHome.preferences() / "Favorites Items Setting";
    FSSpec spec = MakeFile(path, "");
    ASSERT_EQ(FSpCreateResFile(spec, FourCC("ZQKO"), FourCC("pref"), smSystemScript), noErr);
    int16_t ref = FSpOpenResFile(spec, fsRdWrPerm);
    ASSERT_GT(ref, 0);
    // Makes this fork the current one, which is where AddResource puts its data and where
    // Get1Resource looks further down.
    UseResFile(ref);
    AddResource({1, 2, 3}, FourCC("STR "), 1, "other");
    CloseResFile(ref);
    record = {0x00, 0, 0, 0};
    EXPECT_NE(ReadFavPreferences(record), noErr);
    EXPECT_EQ(record, (SettingsRecord{0x80, 0, 0, 0}));

    // Writing keeps the other resource.
    ASSERT_EQ(SaveFavPref({0x00, 0xAA, 0xBB, 0xCC}), noErr);
    ref = FSpOpenResFile(spec, fsRdPerm);
    ASSERT_GT(ref, 0);
    UseResFile(ref);
    auto other = Get1Resource(FourCC("STR "), 1);
    auto pref = Get1Resource(FourCC("pref"), 1);
    // Closed before the assertions, because a failing ASSERT returns at once and would leave the
    // fork open.
    CloseResFile(ref);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(*other, (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_TRUE(pref.has_value());
    // The first byte is still the 0x00 passed in: saving does not apply the default rule, which
    // would have made it 0x80.
    EXPECT_EQ(*pref, (std::vector<uint8_t>{0x00, 0xAA, 0xBB, 0xCC}));
}

TEST_F(SettingsResource, EveryRecordRoundTripsWithItsReservedBytes) {
    struct Case {
        const char* file;
        OSErr (*save)(const SettingsRecord&);
        OSErr (*read)(SettingsRecord&);
    };
    const Case cases[] = {
        {"Velquin Setting", SaveLaunchPref, ReadLaunchPref},
        {"Velquin Menu Setting", WriteMenuExtraPreferences, ReadMenuExtraPreferences},
        {"Open Folder Setting", SaveFolderPref, ReadFolderPref},
        {"Favorites Items Setting", SaveFavPref, ReadFavPreferences},
    };
    // With these bits clear, a default rule applied after the stored data would show: Launch would
    // turn 0x01 into 0xFD.
    const SettingsRecord stored{0x01, 0xDE, 0xAD, 0x7F}; // option bits all off
    for (const Case& c : cases) {
        ASSERT_EQ(c.save(stored), noErr) << c.file;
        SettingsRecord record{};
        EXPECT_EQ(c.read(record), noErr) << c.file;
        EXPECT_EQ(record, stored) << c.file;
        EXPECT_TRUE(Exists(tempHome.preferences() / c.file));
        EXPECT_EQ(readFile(tempHome.preferences() / c.file), "") << "data fork stays empty";
    }
    // One pair of functions serves both files, which are told apart by the name passed in.
    for (const char* file : {"Move Items Setting", "Make Alias Setting"}) {
        ASSERT_EQ(SaveMoveItemsPref(file, {0x10, 1, 2, 3}), noErr);
        SettingsRecord record{};
        EXPECT_EQ(ReadMoveItemsPref(file, record), noErr);
        EXPECT_EQ(record, (SettingsRecord{0x10, 1, 2, 3}));
    }
    SettingsRecord other{};
    EXPECT_EQ(ReadMoveItemsPref("Make Alias Setting", other), noErr);
    EXPECT_EQ(ReadMoveItemsPref("Move Items Setting", other), noErr);

    // The file is created as a preferences file.
    FSSpec spec;
    FInfo info;
    ASSERT_EQ(FSSpecFromPath((tempHome.preferences() / "Velquin Setting").string(), spec), noErr);
    ASSERT_EQ(FSpGetFInfo(spec, info), noErr);
    EXPECT_EQ(info.fdCreator, FourCC("ZQKO"));
    EXPECT_EQ(info.fdType, FourCC("pref"));
}

// The list and the record share a file name but not a fork. Whole-file snapshots, taken before
// each write, show that neither writer changes the other's part.
TEST_F(SettingsResource, DataAndResourceForkAreWrittenIndependently) {
    const auto path = tempHome.preferences() / "Velquin Setting";
    const std::vector<ItemData> items{ItemData{Bytes("some alias")}, ItemData{}};
    ASSERT_EQ(WriteItemList("Velquin Setting", items), noErr);
    const std::string data = readFile(path);

    ASSERT_EQ(SaveLaunchPref({0xA8, 1, 2, 3}), noErr);
    EXPECT_EQ(readFile(path), data) << "writing the settings resource changed the list";
    ASSERT_TRUE(Exists(Sidecar(path)));
    const std::string sidecar = readFile(Sidecar(path));

    ASSERT_EQ(WriteItemList("Velquin Setting", std::vector<ItemData>{ItemData{Bytes("new")}}),
              noErr);
    EXPECT_EQ(readFile(Sidecar(path)), sidecar) << "saving the list changed the resource fork";
    SettingsRecord record{};
    EXPECT_EQ(ReadLaunchPref(record), noErr);
    EXPECT_EQ(record, (SettingsRecord{0xA8, 1, 2, 3}));

    // Writing the record again replaces it and keeps the list.
    const std::string data2 = readFile(path);
    ASSERT_EQ(SaveLaunchPref({0x04, 1, 2, 3}), noErr);
    EXPECT_EQ(readFile(path), data2);
    EXPECT_EQ(ReadLaunchPref(record), noErr);
    EXPECT_EQ(record, (SettingsRecord{0x04, 1, 2, 3}));

    // A write that cannot finish leaves both forks as they were.
    const std::string sidecar2 = readFile(Sidecar(path));
    {
        // An AppleDouble header alone takes 26 bytes, so no sidecar fits under a cap of 16.
        FileSizeCap cap(16);
        EXPECT_NE(SaveLaunchPref({0xFC, 0, 0, 0}), noErr);
    }
    EXPECT_EQ(readFile(Sidecar(path)), sidecar2);
    EXPECT_EQ(readFile(path), data2);
    EXPECT_EQ(ReadLaunchPref(record), noErr);
    EXPECT_EQ(record, (SettingsRecord{0x04, 1, 2, 3}));
}

// A fork that cannot be parsed is not treated like a missing one. Reading still yields the
// defaults, but writing fails too, and the sidecar stays the same byte for byte.
TEST_F(SettingsResource, DamagedResourceForkIsNeitherTrustedNorOverwritten) {
    const auto path = tempHome.preferences() / "Velquin Menu Setting";
    MakeFile(path, "");
    // The sidecar itself is well formed, with the usual type and creator, so the errors below come
    // from the contents of the fork alone.
    AppleDouble ad;
    ad.setFileType(FourCC("pref"));
    ad.setFileCreator(FourCC("ZQKO"));
    ad.resourceFork = Bytes(std::string(300, '\xEE')); // not a resource fork
    ASSERT_EQ(WriteSidecar(path.string(), ad), noErr);
    const std::string sidecar = readFile(Sidecar(path));

    SettingsRecord record{0x00, 0, 0, 0};
    EXPECT_NE(ReadMenuExtraPreferences(record), noErr);
    EXPECT_EQ(record, (SettingsRecord{0xFE, 0, 0, 0}));
    EXPECT_NE(WriteMenuExtraPreferences({0x80, 0, 0, 0}), noErr);
    EXPECT_EQ(readFile(Sidecar(path)), sidecar);
}

TEST_F(SettingsResource, WriteIntoUnusablePreferencesFolderFails) {
    std::filesystem::create_directories(tempHome.configHome());
    // A plain file occupies the name of the preferences folder, so the folder can be neither
    // created nor entered, whatever rights the test runs with.
    writeFile(tempHome.preferences(), "not a folder");
    EXPECT_NE(SaveFavPref({0x80, 0, 0, 0}), noErr);
    EXPECT_EQ(readFile(tempHome.preferences()), "not a folder");
}

using RecentClear = HomeTest;

// The missing file is tried twice, first without the preferences folder and then with it. Both
// give fnfErr, and clearing must not create the file in either case.
TEST_F(RecentClear, EmptiesAnExistingFileAndCreatesNothing) {
    EXPECT_EQ(ClearRecentPref(), fnfErr);
    EXPECT_FALSE(Exists(tempHome.preferences() / "Velquin Recent"));
    std::filesystem::create_directories(tempHome.preferences());
    EXPECT_EQ(ClearRecentPref(), fnfErr);
    EXPECT_FALSE(Exists(tempHome.preferences() / "Velquin Recent"));

    writeFile(tempHome.preferences() / "Velquin Recent", std::string("\0\0\0\3abc", 7));
    EXPECT_EQ(ClearRecentPref(), noErr);
    EXPECT_TRUE(Exists(tempHome.preferences() / "Velquin Recent"));
    EXPECT_EQ(readFile(tempHome.preferences() / "Velquin Recent"), "");
}
