/*
 * Checks one twelve-byte preferences record, first as bytes in memory, then as the "Velquin Keys"
 * file under a temporary home folder. Two readers share that record: the full one yields a
 * KeyRecord, the menu's one just three of its flags, so several tests run both over the same data.
 * The file tests add missing, overlong and unwritable files.
 */
#include "common/prefs_files.h"

#include "common_test_support.h"

using namespace common;
using namespace common_test;
using namespace toolbox;
using velquin::testing::HomeTest;
using velquin::testing::readFile;
using velquin::testing::writeFile;

namespace {

// A full file whose values all differ from the defaults; the second byte of each flag slot is
// 9 so that reading it by mistake shows.
const std::string kFull("\x00\x06\x00\x09\x00\x09\x00\x09\x00\x09\x01\x09", 12);

KeyRecord Key(int16_t module, uint8_t icons, uint8_t running, uint8_t reveals, uint8_t f4,
              uint8_t f5) {
    return KeyRecord{module, icons, running, reveals, f4, f5};
}

} // namespace

// Slots are two bytes each: a big-endian module number, then five flags, each read from the first
// byte of its slot. An even length up to 12 fills the slots it holds and leaves the rest at their
// defaults: 4 bytes give module 6 and icons 0, the other flags staying 1, 1, 1, 0. An odd or
// greater length gives defaults throughout.
TEST(GeneralPrefsBytes, EachReaderTakesTheSlotsItsLengthHolds) {
    const KeyRecord defaults;
    struct Case {
        std::size_t length;
        KeyRecord editor;
        MenuKeyRec menu;
    };
    const Case cases[] = {
        {0, defaults, {1, 1, 1}},
        {1, defaults, {1, 1, 1}},
        {2, Key(6, 1, 1, 1, 1, 0), {1, 1, 1}},
        {3, defaults, {1, 1, 1}},
        {4, Key(6, 0, 1, 1, 1, 0), {0, 1, 1}},
        {5, defaults, {1, 1, 1}},
        {6, Key(6, 0, 0, 1, 1, 0), {0, 0, 1}},
        {7, defaults, {1, 1, 1}},
        {8, Key(6, 0, 0, 0, 1, 0), {0, 0, 0}},
        {10, Key(6, 0, 0, 0, 0, 0), {0, 0, 0}},
        {11, defaults, {1, 1, 1}},
        {12, Key(6, 0, 0, 0, 0, 1), {0, 0, 0}},
        {13, defaults, {1, 1, 1}},
        {14, defaults, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        // The padding gives the 13 and 14 byte cases their real length; substr alone would stop at
        // 12 and yield a valid record.
        std::string bytes = (kFull + std::string(4, '\x00')).substr(0, c.length);
        EXPECT_EQ(ParseKeyRecord(Bytes(bytes)), c.editor) << c.length << " bytes";
        EXPECT_EQ(ParseMenuKeyRec(Bytes(bytes)), c.menu) << c.length << " bytes";
    }
}

// The second byte of the icons slot repeats the running flag, and that of the running slot repeats
// reveals: icons 1, running 0, reveals 1 become 01 00, 00 01. Module -2 is stored as FF FE.
TEST(GeneralPrefsBytes, WriterFillsSixSlots) {
    struct Case {
        KeyRecord key;
        std::string bytes;
    };
    const Case cases[] = {
        {Key(2, 1, 1, 1, 1, 0),
         std::string("\x00\x02\x01\x01\x01\x01\x01\x00\x01\x00\x00\x00", 12)},
        {Key(1, 1, 0, 1, 1, 0),
         std::string("\x00\x01\x01\x00\x00\x01\x01\x00\x01\x00\x00\x00", 12)},
        {Key(-2, 0, 1, 0, 0, 1),
         std::string("\xFF\xFE\x00\x01\x01\x00\x00\x00\x00\x00\x01\x00", 12)},
    };
    for (const Case& c : cases) {
        const auto bytes = SerializeKeyRecord(c.key);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
        EXPECT_EQ(ParseKeyRecord(bytes), c.key);
    }
}

using GeneralPrefsFile = HomeTest;

TEST_F(GeneralPrefsFile, NoFileGivesDefaultsAndWriteCreatesTwelveBytes) {
    // Starting from values unlike the defaults shows that a failed read still overwrites its
    // argument.
    KeyRecord key = Key(5, 0, 0, 0, 0, 1);
    EXPECT_EQ(ReadGeneralPreference(key), fnfErr);
    EXPECT_EQ(key, KeyRecord());
    MenuKeyRec keyRec{0, 0, 0};
    EXPECT_EQ(ReadMenuKeyRec(keyRec), fnfErr);
    EXPECT_EQ(keyRec, (MenuKeyRec{1, 1, 1}));
    EXPECT_FALSE(Exists(tempHome.preferences()));

    // The Preferences folder of a new user does not exist yet: the first write makes it.
    ASSERT_EQ(WriteGeneralPreference(key), noErr);
    const auto path = tempHome.preferences() / "Velquin Keys";
    // The failed read above reset key, so these are the defaults in stored form.
    EXPECT_EQ(readFile(path), std::string("\x00\x01\x01\x01\x01\x01\x01\x00\x01\x00\x00\x00", 12));
    FSSpec spec;
    FInfo info;
    ASSERT_EQ(FSSpecFromPath(path.string(), spec), noErr);
    ASSERT_EQ(FSpGetFInfo(spec, info), noErr);
    EXPECT_EQ(info.fdCreator, FourCC("ZQKO"));
    EXPECT_EQ(info.fdType, FourCC("pref"));

    key.showRunningApps = 0;
    key.module = 8;
    ASSERT_EQ(WriteGeneralPreference(key), noErr);
    KeyRecord back;
    EXPECT_EQ(ReadGeneralPreference(back), noErr);
    EXPECT_EQ(back, key);
    EXPECT_EQ(ReadMenuKeyRec(keyRec), noErr);
    EXPECT_EQ(keyRec, (MenuKeyRec{1, 0, 1}));
}

TEST_F(GeneralPrefsFile, FileLongerThanTwelveBytesIsIgnoredWhole) {
    // The readers look at 12 bytes at most; the fork's whole length must still decide.
    writeFile(tempHome.preferences() / "Velquin Keys", kFull + std::string(8, '\x00'));
    KeyRecord key;
    // An overlong file is not an error to the caller: the defaults come with noErr.
    EXPECT_EQ(ReadGeneralPreference(key), noErr);
    EXPECT_EQ(key, KeyRecord());
    MenuKeyRec keyRec{};
    ReadMenuKeyRec(keyRec);
    EXPECT_EQ(keyRec, (MenuKeyRec{1, 1, 1}));

    // Eight bytes end after the reveals slot, so f4 and f5 take their defaults, 1 and 0.
    writeFile(tempHome.preferences() / "Velquin Keys", kFull.substr(0, 8));
    EXPECT_EQ(ReadGeneralPreference(key), noErr);
    EXPECT_EQ(key, Key(6, 0, 0, 0, 1, 0));
}

TEST_F(GeneralPrefsFile, FailedWriteKeepsTheOldFile) {
    ASSERT_EQ(WriteGeneralPreference(Key(3, 1, 1, 1, 1, 0)), noErr);
    const auto path = tempHome.preferences() / "Velquin Keys";
    const std::string before = readFile(path);
    {
        FileSizeCap cap(4);
        EXPECT_NE(WriteGeneralPreference(Key(4, 0, 0, 0, 0, 0)), noErr);
    }
    EXPECT_EQ(readFile(path), before);

    std::filesystem::remove_all(tempHome.preferences());
    writeFile(tempHome.preferences(), "a file where the folder should be");
    EXPECT_NE(WriteGeneralPreference(KeyRecord()), noErr);
    KeyRecord key = Key(5, 0, 0, 0, 0, 1);
    EXPECT_NE(ReadGeneralPreference(key), noErr);
    EXPECT_EQ(key, KeyRecord());
}
