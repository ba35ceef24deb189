/*
 * Checks the item lists kept in preference files, from the bytes up to whole files under a
 * temporary home folder. An item is the raw bytes of an alias record, and an empty one is a
 * separator. The byte tests pair SerializeItemList with ParseItemList, which keeps the intact
 * front of a damaged list and flags the damage. The file tests then take lists through
 * WriteItemList, ReadItemList and ResolveItem, and check that failed writes and concurrent reads
 * meet a complete list. A small table that maps commands to module numbers is covered first.
 */
#include "common/pref_lock.h"
#include "common/prefs_files.h"

#include "common_test_support.h"

#include "toolbox/files/aliases.h"
#include "toolbox/files/appledouble.h"

#include <QLoggingCategory>
#include <QStringList>

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

using namespace common;
using namespace common_test;
using namespace toolbox;
using velquin::testing::HomeTest;
using velquin::testing::readFile;
using velquin::testing::writeFile;

namespace {

// The bytes are stored as given and need not form a real alias, which is enough for tests that
// never resolve the item.
ItemData Item(const std::string& bytes) {
    return ItemData{Bytes(bytes)};
}
// A separator has no marker of its own: it is a record of length zero, so it takes just the four
// bytes of its length field in a file.
const ItemData kSeparator{};

// A refusal by the serialiser is recorded as a test failure here, so callers can use the result
// directly as expected bytes.
std::string Serialized(const std::vector<ItemData>& items) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(SerializeItemList(items, out));
    return Str(out);
}

} // namespace

// Several commands lead to one module, and some differ just in the case of a letter: "LMOD" and
// "LmOD" both give 1, while "lmod" is unknown. Unknown commands, and the code 0, give 0, which is
// not a module number.
TEST(ModuleTable, CommandsSelectModulesCaseSensitively) {
    const std::pair<const char*, int16_t> cases[] = {
        {"LMOD", 1}, {"LmOD", 1}, {"WMOD", 2}, {"FMOD", 3}, {"fmoD", 3}, {"5MOD", 4}, {"BMOD", 4},
        {"6MOD", 5}, {"DMOD", 5}, {"4MOD", 6}, {"BUI1", 7}, {"8MOD", 8}, {"9MOD", 8}, {"7MOD", 9},
        {"7mOD", 9}, {"lmod", 0}, {"FMoD", 0}, {"7mod", 0}, {"SAVE", 0},
    };
    for (auto [command, module] : cases)
        EXPECT_EQ(ModuleForCommand(FourCCFromString(command)), module) << command;
    EXPECT_EQ(ModuleForCommand(0), 0);
}

TEST(ModuleTable, StoredModuleOutsideRangeFallsBackToFirst) {
    // The values sit just outside both ends of the range 1 to 9, with -1 and the largest int16_t
    // beyond them.
    for (int16_t m : {int16_t(-1), int16_t(0), int16_t(10), int16_t(32767)})
        EXPECT_EQ(ValidModuleOrDefault(m), 1) << m;
    for (int16_t m = 1; m <= 9; ++m)
        EXPECT_EQ(ValidModuleOrDefault(m), m);
    EXPECT_EQ(ModuleByNumber(9)->fileName, "Browse Volumes Settings");
    // Unlike ValidModuleOrDefault, the lookup does not fall back to module 1, so its callers have
    // to handle a null pointer.
    EXPECT_EQ(ModuleByNumber(10), nullptr);
}

// Numbers are big-endian: a two-byte count, then for each item a four-byte length and its bytes.
// The 258-byte alias makes the byte order visible, since 258 is 0x0102 and its length field reads
// 00 00 01 02. Each case is also parsed back, so both directions are held to the same bytes.
TEST(ItemListBytes, SerializesCountThenLengthPrefixedRecords) {
    const std::string zero4("\0\0\0\0", 4);
    struct Case {
        const char* what;
        std::vector<ItemData> items;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty list", {}, std::string("\0\0", 2)},
        {"separators only",
         {kSeparator, kSeparator, kSeparator},
         std::string("\0\3", 2) + zero4 + zero4 + zero4},
        {"alias, separator, alias",
         {Item("abc"), kSeparator, Item(std::string(258, 'z'))},
         std::string("\0\3", 2) + std::string("\0\0\0\3abc", 7) + zero4 +
             std::string("\0\0\x01\x02", 4) + std::string(258, 'z')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Serialized(c.items), c.bytes) << c.what;
        ParsedItemList parsed = ParseItemList(Bytes(c.bytes));
        EXPECT_EQ(parsed.items, c.items) << c.what;
        EXPECT_FALSE(parsed.damaged) << c.what;
    }
}

// The announced count and lengths are checked against the bytes really there. A length of 10 with
// three bytes left yields no item, while a count of 2 with one whole record yields that record and
// the damaged flag. An empty file counts as an empty list, but a single byte is damage because the
// count itself is incomplete. Surplus bytes after the announced records are ignored without the
// flag.
TEST(ItemListBytes, DamagedInputEndsTheListWhereTheDataEnds) {
    const std::string rec3("\0\0\0\3abc", 7);
    std::string over100("\0\xC8", 2); // 200 announced, 150 separators present
    for (int i = 0; i < 150; ++i)
        over100 += std::string(4, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t items;
        bool damaged;
    };
    const Case cases[] = {
        {"empty file", "", 0, false},
        {"one byte", std::string("\0", 1), 0, true},
        {"negative count", "\xFF\xFF" + rec3, 0, true},
        {"count -32768", std::string("\x80\0", 2) + rec3, 0, true},
        {"count larger than the records", std::string("\0\2", 2) + rec3, 1, true},
        {"cut inside a length", std::string("\0\2", 2) + rec3 + std::string("\0\0", 2), 1, true},
        {"record runs past the end", std::string("\0\1\0\0\0\x0A", 6) + "abc", 0, true},
        {"negative length", std::string("\0\1", 2) + "\xFF\xFF\xFF\xFF" + "abc", 0, true},
        {"huge length", std::string("\0\1", 2) + "\x7F\xFF\xFF\xFF" + "abc", 0, true},
        {"count over the table's capacity", over100, kItemTableCapacity, true},
        {"bytes after the last record", std::string("\0\1", 2) + rec3 + "junk", 1, false},
    };
    // Size and flag are checked separately because a damaged list may still carry usable items.
    for (const Case& c : cases) {
        ParsedItemList parsed = ParseItemList(Bytes(c.bytes));
        EXPECT_EQ(parsed.items.size(), c.items) << c.what;
        EXPECT_EQ(parsed.damaged, c.damaged) << c.what;
    }
    // What was read intact is exactly what the file holds.
    ParsedItemList partial = ParseItemList(Bytes(std::string("\0\2", 2) + rec3));
    ASSERT_EQ(partial.items.size(), 1u);
    EXPECT_EQ(Str(partial.items[0].alias), "abc");
}

TEST(ItemListBytes, AnyBytesParseToAPrefixOfThemselves) {
    // Whatever the bytes, the readers take records only from them, in order: what they return
    // serialises back to the bytes they consumed.
    std::mt19937 random(20261216);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes(random() % 200);
        // About three bytes in four are below 8, which keeps many lengths short enough to fit.
        // Evenly spread bytes would nearly always announce a record far longer than the buffer,
        // and the loop would seldom get past the first one.
        for (auto& b : bytes)
            b = uint8_t(random() % 4 == 0 ? random() : random() % 8);
        if (bytes.size() >= 2 && round % 2) bytes[0] = 0; // mostly small counts

        ParsedItemList list = ParseItemList(bytes);
        EXPECT_LE(list.items.size(), kItemTableCapacity);
        std::vector<uint8_t> again;
        ASSERT_TRUE(SerializeItemList(list.items, again));
        // Two cases cannot be compared this way. A damaged list is written back with the number of
        // items found, not the number announced, and an empty input becomes the two bytes of a
        // zero count.
        if (!list.damaged && !bytes.empty()) {
            ASSERT_LE(again.size(), bytes.size());
            EXPECT_TRUE(std::equal(again.begin(), again.end(), bytes.begin())) << round;
        }
        // Records of a damaged list are still the bytes that follow each length.
        std::size_t pos = 2;
        for (const ItemData& item : list.items) {
            ASSERT_LE(pos + 4 + item.alias.size(), bytes.size());
            EXPECT_TRUE(std::equal(item.alias.begin(), item.alias.end(), bytes.begin() + pos + 4));
            pos += 4 + item.alias.size();
        }

        // The recent list has no count in front, so the same bytes are read here as records from
        // offset 0, and the result must again match the start of the input.
        std::vector<AliasHandle> recent = ParseRecentRecords(bytes, kMaxRecentItems);
        EXPECT_LE(recent.size(), kMaxRecentItems);
        const std::vector<uint8_t> recentAgain = SerializeRecentRecords(recent);
        ASSERT_LE(recentAgain.size(), bytes.size());
        EXPECT_TRUE(std::equal(recentAgain.begin(), recentAgain.end(), bytes.begin())) << round;
    }
}

TEST(ItemListBytes, RefusesListsItCannotStore) {
    // The old content of out shows that a refused list leaves the caller's buffer as it was.
    std::vector<uint8_t> out = Bytes("unchanged");
    std::vector<ItemData> tooMany(32768);
    EXPECT_FALSE(SerializeItemList(tooMany, out));
    EXPECT_EQ(Str(out), "unchanged");
    // The count is a signed 16-bit number, so 32767 items are the most that fit. With separators
    // alone that makes 2 + 4 * 32767 = 131070 bytes, and the earlier content of out is replaced,
    // not extended.
    tooMany.pop_back();
    EXPECT_TRUE(SerializeItemList(tooMany, out));
    EXPECT_EQ(out.size(), 2u + 4u * 32767u);
}

using ItemListFile = HomeTest;

// Callers can tell the cases apart by err alone: a missing folder or file gives fnfErr, an
// existing empty file gives noErr. In each case the list is empty.
TEST_F(ItemListFile, MissingFolderFileAndEmptyForkAreEmptyLists) {
    ItemListRead read = ReadItemList("Velquin Setting");
    EXPECT_EQ(read.err, fnfErr);
    EXPECT_TRUE(read.items.empty());
    EXPECT_FALSE(Exists(tempHome.preferences())) << "reading must create nothing";

    std::filesystem::create_directories(tempHome.preferences());
    read = ReadItemList("Velquin Setting");
    EXPECT_EQ(read.err, fnfErr);
    EXPECT_FALSE(Exists(tempHome.preferences() / "Velquin Setting"));

    writeFile(tempHome.preferences() / "Velquin Setting", "");
    read = ReadItemList("Velquin Setting");
    EXPECT_EQ(read.err, noErr);
    EXPECT_TRUE(read.items.empty());
    EXPECT_FALSE(read.damaged);
}

// A list read only up to its damage says so in the category of the shared files, once that is
// switched on, and is quiet before.
TEST_F(ItemListFile, AListReadUpToItsDamageSaysSoWhenWarningsAreOn) {
    // Static, because a message handler is a plain function pointer and its lambda therefore
    // cannot capture a local variable. It outlives the test, so it is emptied first in case the
    // test runs again in the same process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type == QtWarningMsg && QByteArray(context.category) == "velquin.common")
                warnings << text;
        });
    // Two items promised, one there.
    std::string bytes = Serialized({Item("one")});
    // This is the low byte of the big-endian count; the record that follows stays whole, so one
    // item is still readable.
    bytes[1] = 2;
    writeFile(tempHome.preferences() / "Velquin Setting", bytes);

    EXPECT_TRUE(ReadItemList("Velquin Setting").damaged);
    EXPECT_TRUE(warnings.isEmpty()) << "quiet by default";
    QLoggingCategory::setFilterRules(QStringLiteral("velquin.common.warning=true"));
    EXPECT_EQ(ReadItemList("Velquin Setting").items.size(), 1u);
    // The filter rules and the handler are put back before the assertions below, since a failing
    // ASSERT leaves the test at once and would pass the changed logging on to later tests.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("Velquin Setting")))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("damaged"))) << warnings[0].toStdString();
}

TEST_F(ItemListFile, WriteCreatesPrefFileWithExactBytesAndReadsBack) {
    const std::vector<ItemData> items{Item("first"), kSeparator, Item("third")};
    ASSERT_EQ(WriteItemList("Open Folder Setting", items), noErr);

    const auto path = tempHome.preferences() / "Open Folder Setting";
    EXPECT_EQ(readFile(path), Serialized(items));
    FSSpec spec;
    ASSERT_EQ(FSSpecFromPath(path.string(), spec), noErr);
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(spec, info), noErr);
    EXPECT_EQ(info.fdCreator, FourCC("ZQKO"));
    EXPECT_EQ(info.fdType, FourCC("pref"));

    ItemListRead read = ReadItemList("Open Folder Setting");
    EXPECT_EQ(read.err, noErr);
    EXPECT_EQ(read.items, items);

    // Writing an empty list does not remove the file or leave it at zero bytes: it holds a count
    // of 0.
    ASSERT_EQ(WriteItemList("Open Folder Setting", {}), noErr);
    EXPECT_EQ(readFile(path), std::string("\0\0", 2));
}

TEST_F(ItemListFile, UnresolvableItemsAreSavedBackUnchanged) {
    const FSSpec live = MakeFile(tempHome.home() / "Live.txt");
    AliasHandle liveAlias;
    ASSERT_EQ(NewAlias(nullptr, live, liveAlias), noErr);
    // The alias has to be made while the file exists; removing the file afterwards gives a
    // well-formed record whose target is gone.
    const FSSpec gone = MakeFile(tempHome.home() / "Gone.txt");
    AliasHandle goneAlias;
    ASSERT_EQ(NewAlias(nullptr, gone, goneAlias), noErr);
    std::filesystem::remove(tempHome.home() / "Gone.txt");

    const std::vector<ItemData> stored{ItemData{goneAlias}, ItemData{liveAlias},
                                       Item("not an alias record at all"), kSeparator};
    ASSERT_EQ(WriteItemList("Velquin Setting", stored), noErr);
    const std::string before = readFile(tempHome.preferences() / "Velquin Setting");

    ItemListRead read = ReadItemList("Velquin Setting");
    ASSERT_EQ(read.items.size(), 4u);
    FSSpec target;
    // Set to true beforehand, so the check below proves that a failed resolve clears it.
    bool changed = true;
    EXPECT_NE(ResolveItem(read.items[0], target, changed), noErr);
    EXPECT_FALSE(changed);
    EXPECT_EQ(ResolveItem(read.items[1], target, changed), noErr);
    EXPECT_EQ(target, live);
    EXPECT_NE(ResolveItem(read.items[2], target, changed), noErr);
    // A separator has nothing to resolve and is reported as paramErr, so code that walks a list
    // must expect an error for it.
    EXPECT_EQ(ResolveItem(read.items[3], target, changed), paramErr);
    EXPECT_EQ(read.items, stored) << "resolving must not alter what the user stored";

    Str63 name;
    // The name comes from the record itself, so a dead item can still be shown to the user by
    // name.
    EXPECT_EQ(RecordedItemName(read.items[0], name), noErr);
    EXPECT_EQ(name.str(), "Gone.txt");

    ASSERT_EQ(WriteItemList("Velquin Setting", read.items), noErr);
    EXPECT_EQ(readFile(tempHome.preferences() / "Velquin Setting"), before);
}

// Resolving may replace the alias inside the item it is given. Here the folder is renamed,
// ResolveItem reports the change and updates read.items[0], and the next write must compute the
// length field from the new record. A stale length would shift or cut whatever is read after it.
TEST_F(ItemListFile, UpdatedAliasIsWrittenWithItsNewLength) {
    const FSSpec folder = MakeFolder(tempHome.home() / "Projects");
    AliasHandle alias;
    ASSERT_EQ(NewAlias(nullptr, folder, alias), noErr);
    ASSERT_EQ(WriteItemList("Open Folder Setting", std::vector<ItemData>{ItemData{alias}}), noErr);
    std::filesystem::rename(tempHome.home() / "Projects",
                            tempHome.home() / "Projects with a much longer name");

    ItemListRead read = ReadItemList("Open Folder Setting");
    ASSERT_EQ(read.items.size(), 1u);
    FSSpec target;
    bool changed = false;
    ASSERT_EQ(ResolveItem(read.items[0], target, changed), noErr);
    EXPECT_TRUE(changed);
    EXPECT_EQ(target.name.str(), "Projects with a much longer name");
    EXPECT_NE(read.items[0].alias, alias);

    ASSERT_EQ(WriteItemList("Open Folder Setting", read.items), noErr);
    ItemListRead again = ReadItemList("Open Folder Setting");
    ASSERT_EQ(again.items.size(), 1u);
    EXPECT_EQ(again.items[0].alias, read.items[0].alias);
    const std::string bytes = readFile(tempHome.preferences() / "Open Folder Setting");
    // One item: two bytes of count, four of length, then the alias.
    EXPECT_EQ(bytes.size(), 2 + 4 + read.items[0].alias.size());
    ASSERT_EQ(ResolveItem(again.items[0], target, changed), noErr);
    EXPECT_FALSE(changed) << "the stored record is the updated one";
}

TEST_F(ItemListFile, FailedWriteKeepsTheOldListAndReportsTheError) {
    const std::vector<ItemData> old{Item("old one"), kSeparator};
    ASSERT_EQ(WriteItemList("Velquin Setting", old), noErr);
    const auto path = tempHome.preferences() / "Velquin Setting";
    const std::string before = readFile(path);

    {
        FileSizeCap cap(8); // a full disk after 8 bytes
        // This list needs 2 + 104 + 8 = 114 bytes, well over the cap, so the write cannot
        // complete.
        const std::vector<ItemData> bigger{Item(std::string(100, 'n')), Item("more")};
        EXPECT_NE(WriteItemList("Velquin Setting", bigger), noErr);
    }
    EXPECT_EQ(readFile(path), before);
    // A failed write must also clean up after itself. The "._" name is the AppleDouble companion
    // of the list file and may remain.
    for (const auto& entry : std::filesystem::directory_iterator(tempHome.preferences())) {
        const std::string name = entry.path().filename().string();
        // The shared lock file stays, by design; no temporary file may.
        EXPECT_TRUE(name == "Velquin Setting" || name == "._Velquin Setting" ||
                    name == common::kPrefsLockFile)
            << "left behind: " << name;
    }

    // A locked file is not replaced either.
    FSSpec spec;
    ASSERT_EQ(FSSpecFromPath(path.string(), spec), noErr);
    ASSERT_EQ(FSpSetFLock(spec), noErr);
    EXPECT_NE(WriteItemList("Velquin Setting", std::vector<ItemData>{}), noErr);
    EXPECT_EQ(readFile(path), before);
}

TEST_F(ItemListFile, WriteIntoUnusablePreferencesFolderFails) {
    // The Preferences folder's path is taken by a regular file: nothing can be created there.
    std::filesystem::create_directories(tempHome.configHome());
    writeFile(tempHome.preferences(), "not a folder");
    EXPECT_NE(WriteItemList("Velquin Setting", std::vector<ItemData>{Item("a")}), noErr);
    EXPECT_EQ(readFile(tempHome.preferences()), "not a folder");
    EXPECT_NE(ReadItemList("Velquin Setting").err, noErr);
}

// One thread keeps reading the raw file while this one replaces it in turn with two lists of
// different content and size, 3010 and 20162 bytes. A mixture would parse as damaged or match
// neither list. A moment without the file counts as torn too, since a failed open gives an empty
// list.
TEST_F(ItemListFile, ReadersSeeTheOldOrTheNewListNeverAPart) {
    const std::vector<ItemData> a{Item(std::string(3000, 'a')), kSeparator};
    std::vector<ItemData> b;
    for (int i = 0; i < 40; ++i)
        b.push_back(Item(std::string(500, char('A' + i % 26))));
    ASSERT_EQ(WriteItemList("Velquin Setting", a), noErr);
    const auto path = tempHome.preferences() / "Velquin Setting";

    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, torn{0};
    std::thread reader([&] {
        while (!done) {
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            ParsedItemList parsed = ParseItemList(bytes);
            if (parsed.damaged || (parsed.items != a && parsed.items != b)) ++torn;
            ++reads;
        }
    });
    // The writes start once the reader is reading, and go on until it has read during them
    // too: on a fast disk a hundred writes can be over before the reader's thread first runs.
    while (reads == 0)
        std::this_thread::yield();
    const int readsBefore = reads;
    // Failures are counted instead of asserted inside the loop: an ASSERT would return with the
    // thread still joinable, and destroying it would then end the whole process.
    int failedWrites = 0;
    // At least 100 writes are made, then more until 20 reads have taken place meanwhile. The limit
    // of 20000 keeps a stalled reader from holding the test forever. The first write is b because
    // the file already holds a.
    for (int i = 0; i < 100 || (reads - readsBefore < 20 && i < 20000); ++i)
        if (WriteItemList("Velquin Setting", i % 2 ? a : b) != noErr) ++failedWrites;
    done = true;
    reader.join();
    EXPECT_EQ(failedWrites, 0);
    EXPECT_GE(reads - readsBefore, 20);
    EXPECT_EQ(torn.load(), 0);
}
