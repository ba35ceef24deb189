/*
 * Checks how AppleDouble sidecars, the "._" files that hold Finder info and a resource fork beside
 * a file, are parsed, written and named. Small builders assemble big-endian images by hand, so
 * reader and writer are held against known bytes and not just against each other. Parse fills an
 * AppleDouble, a test may change its fields or otherEntries, and Serialize lays it out again with
 * Finder info first, kept entries in the middle and the fork last. The later tests go through
 * WriteSidecar and ReadSidecar on real files in a temporary home and look at contents, modes,
 * error codes and leftovers.
 */
#include "toolbox/files/appledouble.h"

#include "be_bytes.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace toolbox;
using namespace toolbox::literals;
using velquin::testing::BeBytes;
using velquin::testing::ReadBe16;
using velquin::testing::ReadBe32;
namespace fs = std::filesystem;

namespace {

// Stands right behind the 16-byte fork header, so it starts at byte 16 of the placeholder fork.
const std::string kBlankTag = "This resource fork intentionally left blank";

// Builds the 32 bytes of basic Finder info: 4 for the type, 4 for the creator, 2 for the flags and
// 22 zeros. Both strings must be exactly four characters, or the offsets the tests compute from
// this size shift.
std::vector<uint8_t> FinderInfoBytes(const std::string& type, const std::string& creator,
                                     uint16_t flags) {
    return BeBytes().str(type).str(creator).u16(flags).zeros(22).v;
}

// The 286-byte fork the kernel puts in a new "._" file.
std::vector<uint8_t> BlankPlaceholderFork() {
    BeBytes b;
    // The header gives data offset 256, map offset 256, data length 0 and map length 30. With no
    // data, the map starts where the data would, and the fork ends at 256 + 30 = 286.
    b.u32(256).u32(256).u32(0).u32(30).str(kBlankTag).padTo(256);
    // The map opens with a copy of the header (16 bytes), then 8 zero bytes, then the type list
    // offset 28 and name list offset 30, both counted from the map's start. The final 0xFFFF is
    // the type count minus one, which means no types: 16 + 8 + 6 = 30 bytes.
    b.u32(256).u32(256).u32(0).u32(30).zeros(4 + 2 + 2).u16(28).u16(30).u16(0xFFFF);
    return b.v;
}

// A sidecar in the shape the macOS kernel writes: 4096 bytes, Finder info entry carrying the
// extended-attribute area with one attribute, the blank fork at the end.
std::vector<uint8_t> KernelDefaultSidecar() {
    BeBytes b;
    // Magic, version, a 16-byte filler and the entry count make 26 bytes. The filler text needs
    // its trailing spaces to fill all 16.
    b.u32(0x00051607).u32(0x00020000).str("Mac OS X        ").u16(2);
    // Two 12-byte descriptors follow the header, so data starts at 26 + 24 = 50. The Finder info
    // entry is 4096 - 50 - 286 = 3760 bytes long and runs up to 3810, where the fork begins.
    b.u32(9).u32(50).u32(4096 - 50 - 286);
    b.u32(2).u32(4096 - 286).u32(286);
    b.bytes(FinderInfoBytes("TEXT", "ttxt", 0x0400));
    // Finder info ends at 50 + 32 = 82, and two more bytes bring the attribute header to 84 =
    // 0x54, a multiple of four.
    b.zeros(2); // pad
    // ATTR header at 0x54; one entry at 0x78 ("com.apple.test" + NUL = 15 -> 11 + 15 = 26,
    // padded to 28), its value "hello" at 0x94.
    b.u32(0x41545452).u32(0x1234).u32(0x94 + 5).u32(0x94).u32(5).zeros(12).u16(0).u16(1);
    // Value offset, value length, flags and name length come first, then the name. The length 15
    // counts the NUL. The offset 0x94 is measured from the start of the file, not of the entry,
    // which is why it must change when the entry moves.
    b.u32(0x94).u32(5).u16(0).u8(15).str("com.apple.test").u8(0).zeros(2);
    b.str("hello");
    b.padTo(4096 - 286);
    b.bytes(BlankPlaceholderFork());
    return b.v;
}

} // namespace

// Pins the written layout to absolute offsets, once without and once with a kept entry, so a
// change in entry order or descriptor size shows up as a named field.
TEST(AppleDoubleWrite, LayoutMatchesThePublishedFields) {
    AppleDouble ad;
    ad.setFileType("pref"_4cc);
    ad.setFileCreator("ZQKO"_4cc);
    ad.setFinderFlags(0x4400);
    ad.resourceFork = {'R', 'S', 'R', 'C'};
    const auto plain = ad.Serialize();
    // The third descriptor moves all data by 12 bytes: Finder info goes from 50 to 26 + 3 * 12 =
    // 62, the five name bytes to 94 and the fork to 99, for a total of 103.
    ad.otherEntries.push_back({3, {'n', 'a', 'm', 'e', '!'}});
    const auto withEntry = ad.Serialize();

    struct Field {
        const std::vector<uint8_t>* bytes;
        size_t offset;
        size_t size; // 2 or 4
        uint32_t expected;
        const char* what;
    };
    // Offsets below 0x1A lie in the header, and descriptors follow at 0x1A, 0x26 and 0x32. The
    // same offset can mean different things in the two files: 0x32 is the file type in plain, but
    // the third descriptor's ID in withEntry.
    const Field fields[] = {
        {&plain, 0x00, 4, 0x00051607, "magic"},
        {&plain, 0x04, 4, 0x00020000, "version"},
        {&plain, 0x18, 2, 2, "entry count"},
        {&plain, 0x1A, 4, 9, "first entry is Finder info"},
        {&plain, 0x1E, 4, 0x32, "Finder info offset"},
        {&plain, 0x22, 4, 32, "Finder info length"},
        {&plain, 0x26, 4, 2, "last entry is the resource fork"},
        {&plain, 0x2A, 4, 0x52, "resource fork offset"},
        {&plain, 0x2E, 4, 4, "resource fork length"},
        {&plain, 0x32, 4, "pref"_4cc, "fdType"},
        {&plain, 0x36, 4, "ZQKO"_4cc, "fdCreator"},
        {&plain, 0x3A, 2, 0x4400, "fdFlags"},
        {&plain, 0x52, 4, "RSRC"_4cc, "fork bytes"},
        {&withEntry, 0x18, 2, 3, "entry count"},
        {&withEntry, 0x1A, 4, 9, "Finder info first"},
        {&withEntry, 0x1E, 4, 62, "Finder info after three descriptors"},
        {&withEntry, 0x26, 4, 3, "kept entry in the middle"},
        {&withEntry, 0x2A, 4, 94, "kept entry offset"},
        {&withEntry, 0x2E, 4, 5, "kept entry length"},
        {&withEntry, 0x32, 4, 2, "resource fork last"},
        {&withEntry, 0x36, 4, 99, "resource fork offset"},
        {&withEntry, 0x3A, 4, 4, "resource fork length"},
    };
    EXPECT_EQ(plain.size(), 0x52u + 4);
    EXPECT_EQ(std::string(plain.begin() + 8, plain.begin() + 24), "Mac OS X        ");
    EXPECT_EQ(withEntry.size(), 103u);
    for (const auto& f : fields) {
        const uint32_t got =
            f.size == 4 ? ReadBe32(*f.bytes, f.offset) : ReadBe16(*f.bytes, f.offset);
        EXPECT_EQ(got, f.expected) << f.what << " at " << f.offset;
    }
}

// Even an empty AppleDouble writes both descriptors and the 32 Finder info bytes, which gives 50 +
// 32 = 82 = 0x52. The empty fork's offset is then the end of the file with length 0, so a reader
// must accept an offset equal to the file size.
TEST(AppleDoubleWrite, NoForkIsAZeroLengthEntryAtTheEnd) {
    AppleDouble ad;
    const auto bytes = ad.Serialize();
    ASSERT_EQ(bytes.size(), 0x52u);
    EXPECT_EQ(ReadBe32(bytes, 0x2A), 0x52u);
    EXPECT_EQ(ReadBe32(bytes, 0x2E), 0u);
}

TEST(AppleDoubleRead, KernelDefaultFileWithAttributesAndBlankFork) {
    const auto file = KernelDefaultSidecar();
    AppleDouble ad;
    ASSERT_EQ(AppleDouble::Parse(file, ad), noErr);
    EXPECT_EQ(ad.fileType(), "TEXT"_4cc);
    EXPECT_EQ(ad.fileCreator(), "ttxt"_4cc);
    EXPECT_EQ(ad.finderFlags(), 0x0400);
    EXPECT_TRUE(ad.resourceFork.empty()) << "the left-blank fork means no fork";
    EXPECT_TRUE(ad.otherEntries.empty());
    // What follows the 32 basic bytes is kept whole, the two pad bytes and the unused tail
    // included: 82 up to 3810, or 3728 bytes.
    EXPECT_EQ(ad.finderInfoExtra, std::vector<uint8_t>(file.begin() + 82, file.begin() + 3810));

    // Rewritten in place: everything up to the fork is the same, the fork entry is empty.
    const auto again = ad.Serialize();
    ASSERT_EQ(again.size(), 3810u);
    std::vector<uint8_t> expected(file.begin(), file.begin() + 3810);
    // The fork descriptor is the second one, at 0x26, so its length sits at 0x26 + 8 = 0x2E. Its
    // offset stays 3810, now the end of the file.
    expected[0x2E] = expected[0x2F] = expected[0x30] = expected[0x31] = 0; // fork length
    EXPECT_EQ(again, expected);
}

// Attribute offsets count from the start of the file, so Serialize has to shift them by as much as
// the Finder info entry moves, here from 50 to 62.
TEST(AppleDoubleRead, AttributeOffsetsFollowTheFinderInfoEntryWhenItMoves) {
    AppleDouble ad;
    ASSERT_EQ(AppleDouble::Parse(KernelDefaultSidecar(), ad), noErr);
    ad.otherEntries.push_back({8, std::vector<uint8_t>(16, 0x80)}); // 12 more descriptor bytes
    const auto moved = ad.Serialize();
    ASSERT_EQ(ReadBe32(moved, 0x1E), 62u);
    // The attribute header now starts at 96: the entry at 62, 32 basic bytes and 2 of padding.
    const size_t attr = 62 + 32 + 2;
    EXPECT_EQ(ReadBe32(moved, attr), 0x41545452u);
    EXPECT_EQ(ReadBe32(moved, attr + 8), 0x94u + 12 + 5) << "total_size";
    EXPECT_EQ(ReadBe32(moved, attr + 12), 0x94u + 12) << "data_start";
    // The header takes 36 bytes, so this is the first field of the first attribute entry, its
    // value offset. It has to be 148 + 12 = 160, and the five bytes found there have to be the
    // value itself.
    const uint32_t valueAt = ReadBe32(moved, attr + 36);
    EXPECT_EQ(valueAt, 0x94u + 12);
    EXPECT_EQ(std::string(moved.begin() + valueAt, moved.begin() + valueAt + 5), "hello");

    // Read back from the moved place, the area is the same as first read.
    AppleDouble back;
    ASSERT_EQ(AppleDouble::Parse(moved, back), noErr);
    // Equality needs Parse to undo the shift: the offsets read at position 62 must come out as
    // they were read at position 50, or each rewrite would count the move again.
    EXPECT_EQ(back, ad);
}

TEST(AppleDoubleRead, AttributeOffsetsOutsideTheEntryAreLeftAsTheyAre) {
    auto file = KernelDefaultSidecar();
    // Sets the attribute's value offset to 0x2000 = 8192, big-endian, well beyond the entry's end
    // at 3810.
    file[0x78] = 0x00, file[0x79] = 0x00, file[0x7A] = 0x20, file[0x7B] = 0x00; // past the entry
    AppleDouble ad;
    ASSERT_EQ(AppleDouble::Parse(file, ad), noErr);
    ad.otherEntries.push_back({8, std::vector<uint8_t>(16, 0x80)});
    const auto moved = ad.Serialize();
    // Each offset is judged by itself: the one outside the entry keeps 0x2000, while data_start
    // goes from 148 to 160.
    EXPECT_EQ(ReadBe32(moved, 62 + 32 + 2 + 36), 0x2000u);
    EXPECT_EQ(ReadBe32(moved, 62 + 32 + 2 + 12), 0x94u + 12) << "the others still move";
    // Written again after reading back, the bytes are the same.
    AppleDouble back;
    ASSERT_EQ(AppleDouble::Parse(moved, back), noErr);
    // Compares bytes, so the untouched offset must survive reading and writing at the new place
    // without being shifted either way.
    EXPECT_EQ(back.Serialize(), moved);
}

// Reads a layout that Serialize would not produce, then checks that a change to the flags leaves
// the fork and the kept entries intact although their offsets change.
TEST(AppleDoubleRead, EntriesInAnyOrderAndUnknownEntriesSurviveARewrite) {
    const auto fork = std::vector<uint8_t>{1, 2, 3, 4, 5, 6};
    const auto name = std::vector<uint8_t>{'R', 'e', 'p', 'o', 'r', 't'};
    const auto netatalk = std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF};
    // Fork first, then a name entry, a private entry and the Finder info, with a gap.
    BeBytes b;
    b.u32(0x00051607).u32(0x00020000).zeros(16).u16(4);
    // Four descriptors end at 26 + 48 = 74. From there the fork takes 74 to 80, the name 80 to 86
    // and the private entry 86 to 90. Three unused bytes follow, so Finder info starts at 93.
    const uint32_t data = 26 + 4 * 12;
    b.u32(2).u32(data).u32(6);
    b.u32(3).u32(data + 6).u32(6);
    b.u32(0x80444556).u32(data + 12).u32(4);
    b.u32(9).u32(data + 16 + 3).u32(32);
    b.bytes(fork).bytes(name).bytes(netatalk).zeros(3).bytes(FinderInfoBytes("APPL", "ZQKL", 0));

    AppleDouble ad;
    ASSERT_EQ(AppleDouble::Parse(b.v, ad), noErr);
    EXPECT_EQ(ad.fileType(), "APPL"_4cc);
    EXPECT_EQ(ad.fileCreator(), "ZQKL"_4cc);
    EXPECT_EQ(ad.resourceFork, fork);
    ASSERT_EQ(ad.otherEntries.size(), 2u);
    // Kept entries stay in the order of their descriptors, with the ID and the bytes unchanged.
    EXPECT_EQ(ad.otherEntries[0], (AppleDouble::Entry{3, name}));
    EXPECT_EQ(ad.otherEntries[1], (AppleDouble::Entry{0x80444556, netatalk}));

    ad.setFinderFlags(0x4000);
    const auto rewritten = ad.Serialize();
    // Descriptors: 9, 3, 0x80444556, 2; each kept entry's bytes where its descriptor says.
    ASSERT_EQ(ReadBe16(rewritten, 24), 4u);
    const uint32_t ids[] = {9, 3, 0x80444556, 2};
    // The null slot stands for Finder info, whose flags were just changed; the accessors on the
    // file read back cover it instead.
    const std::vector<uint8_t>* contents[] = {nullptr, &name, &netatalk, &fork};
    for (size_t i = 0; i < 4; ++i) {
        const size_t d = 26 + i * 12;
        EXPECT_EQ(ReadBe32(rewritten, d), ids[i]);
        if (!contents[i]) continue;
        const uint32_t off = ReadBe32(rewritten, d + 4), len = ReadBe32(rewritten, d + 8);
        EXPECT_EQ(std::vector<uint8_t>(rewritten.begin() + off, rewritten.begin() + off + len),
                  *contents[i]);
    }
    AppleDouble back;
    ASSERT_EQ(AppleDouble::Parse(rewritten, back), noErr);
    EXPECT_EQ(back, ad);
    EXPECT_EQ(back.finderFlags(), 0x4000);
}

// The entry holds 8 bytes from 38 = 26 + 12, enough for type and creator. The flags lie beyond its
// end and read as 0, with no error.
TEST(AppleDoubleRead, ShortFinderInfoIsReadAsFarAsItGoes) {
    BeBytes b;
    b.u32(0x00051607).u32(0x00020000).zeros(16).u16(1).u32(9).u32(38).u32(8).str("TEXTttxt");
    AppleDouble ad;
    ASSERT_EQ(AppleDouble::Parse(b.v, ad), noErr);
    EXPECT_EQ(ad.fileType(), "TEXT"_4cc);
    EXPECT_EQ(ad.fileCreator(), "ttxt"_4cc);
    EXPECT_EQ(ad.finderFlags(), 0);
}

TEST(AppleDoubleRead, DamagedFilesAreRejected) {
    auto header = [](uint32_t magic, uint32_t version, uint16_t count) {
        BeBytes b;
        b.u32(magic).u32(version).str("Mac OS X        ").u16(count);
        return b;
    };
    // Builds a valid header and the given descriptors, then adds dataSize zero bytes. Data
    // therefore starts at 38 with one entry and at 50 with two, which the cases below count on.
    auto withEntries = [&](std::vector<std::array<uint32_t, 3>> entries, size_t dataSize) {
        BeBytes b = header(0x00051607, 0x00020000, uint16_t(entries.size()));
        for (auto& e : entries)
            b.u32(e[0]).u32(e[1]).u32(e[2]);
        return b.zeros(dataSize).v;
    };
    // One byte less than the 26-byte header.
    auto shortHeader = header(0x00051607, 0x00020000, 0).v;
    shortHeader.pop_back();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case breaks one rule. The file with one entry and 32 data bytes is 70 long, so 38 + 33
    // = 71 is one too many. 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, so a sum taken in that
    // width would look in range. Offset 1000 fails even with length 0, and offset 30 lies inside
    // the table that ends at 38.
    const Case cases[] = {
        {"empty", {}},
        {"shorter than the header", shortHeader},
        {"wrong magic", header(0x00051608, 0x00020000, 0).zeros(1).v},
        {"AppleSingle", header(0x00051600, 0x00020000, 0).zeros(1).v},
        {"version 1", header(0x00051607, 0x00010000, 0).zeros(1).v},
        {"entry table past the end", header(0x00051607, 0x00020000, 2).zeros(12).v},
        {"absurd count", header(0x00051607, 0x00020000, 0xFFFF).zeros(64).v},
        {"entry past the end", withEntries({{9, 38, 33}}, 32)},
        {"offset + length overflows", withEntries({{2, 0xFFFFFFF0u, 0x20}}, 32)},
        {"offset past the end", withEntries({{2, 1000, 0}}, 32)},
        {"zero entry ID", withEntries({{0, 38, 4}}, 32)},
        {"entry inside the descriptor table", withEntries({{2, 30, 4}}, 32)},
        {"two Finder info entries", withEntries({{9, 50, 32}, {9, 50, 32}}, 32)},
        {"two resource forks", withEntries({{2, 50, 4}, {2, 54, 4}}, 8)},
    };
    for (const auto& c : cases) {
        AppleDouble ad;
        // Gives the output something to lose, so that clearing it or filling it in part before the
        // error would be noticed.
        ad.otherEntries.push_back({77, {1}});
        const AppleDouble before = ad;
        EXPECT_EQ(AppleDouble::Parse(c.bytes, ad), paramErr) << c.what;
        EXPECT_EQ(ad, before) << c.what << ": output touched on failure";
    }
}

// Tries each prefix length from 0 to one byte short of the full size, so cuts fall inside the
// header, the descriptor table and the entries' data.
TEST(AppleDoubleRead, EveryTruncationOfAValidFileFailsCleanly) {
    AppleDouble small;
    small.setFileType("pref"_4cc);
    small.resourceFork = {9, 8, 7};
    small.otherEntries.push_back({3, {'x'}});
    for (const auto& file : {KernelDefaultSidecar(), small.Serialize()}) {
        AppleDouble ad;
        ASSERT_EQ(AppleDouble::Parse(file, ad), noErr);
        // The last entry reaches the end of the file, so every shorter prefix is damaged.
        for (size_t n = 0; n < file.size(); ++n) {
            AppleDouble cut;
            EXPECT_EQ(AppleDouble::Parse(std::span(file.data(), n), cut), paramErr) << n;
        }
    }
}

TEST(SidecarNames, PathAndRecognition) {
    // A trailing slash is dropped before the prefix is added to the last component. The root has
    // no name to prefix and gives an empty path.
    const std::pair<std::string, std::string> paths[] = {
        {"/a/b", "/a/._b"},       {"/a/b/", "/a/._b"}, {"/file", "/._file"},
        {"rel/x y", "rel/._x y"}, {"/", ""},
    };
    for (const auto& [in, out] : paths)
        EXPECT_EQ(SidecarPath(in), out) << in;
    EXPECT_TRUE(IsSidecarName("._Velquin Setting"));
    // The prefix alone is enough to count as a sidecar name, and it must stand at the very start.
    EXPECT_TRUE(IsSidecarName("._"));
    EXPECT_FALSE(IsSidecarName(".hidden"));
    EXPECT_FALSE(IsSidecarName("_._"));
}

// The two helpers just form the paths of a file and its sidecar in the temporary home; a test
// creates what it needs itself.
class SidecarFiles : public velquin::testing::HomeTest {
protected:
    fs::path file() const { return tempHome.home() / "Notes"; }
    fs::path sidecar() const { return tempHome.home() / "._Notes"; }
};

TEST_F(SidecarFiles, CreatedOnFirstWriteAndReadBack) {
    velquin::testing::writeFile(file(), "data fork");
    // Starts at a value that is neither success nor an error tested here, so the check below
    // proves that ReadSidecar sets it. A missing sidecar gives no value but noErr, which tells it
    // apart from a damaged one.
    OSErr err = 1;
    EXPECT_FALSE(ReadSidecar(file()).has_value());
    EXPECT_FALSE(ReadSidecar(file(), &err).has_value());
    EXPECT_EQ(err, noErr);

    AppleDouble ad;
    ad.setFileType("TEXT"_4cc);
    ad.resourceFork = {1, 2, 3};
    ASSERT_EQ(WriteSidecar(file(), ad), noErr);
    EXPECT_EQ(velquin::testing::readFile(sidecar()).size(), ad.Serialize().size());
    const auto back = ReadSidecar(file(), &err);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(err, noErr);
    EXPECT_EQ(*back, ad);
    EXPECT_EQ(velquin::testing::readFile(file()), "data fork");

    // A rewrite leaves no temporary file behind.
    ad.setFileCreator("ttxt"_4cc);
    ASSERT_EQ(WriteSidecar(file(), ad), noErr);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tempHome.home()))
        names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"._Notes", "Notes"}));
    EXPECT_EQ(ReadSidecar(file())->fileCreator(), "ttxt"_4cc);
}

// A sidecar's mode comes from the file it describes (a link followed), read and write bits
// only: never a link's 0777, never bits left on an old sidecar.
TEST_F(SidecarFiles, TheModeComesFromTheDescribedFileMaskedToReadAndWrite) {
    velquin::testing::writeFile(file(), "data fork");
    const fs::path link = tempHome.home() / "Link";
    fs::create_symlink(file(), link);
    const fs::path linkSidecar = tempHome.home() / "._Link";
    struct Case {
        const char* what;
        fs::path path, sidecar;
        mode_t fileMode, oldSidecarMode, expected;
    };
    // Expected modes are the file's mode & 0666: 0755 becomes 0644, while 0600 and 0640 stay. An
    // oldSidecarMode of 0 means that no sidecar exists before the write.
    const Case cases[] = {
        {"a private file", file(), sidecar(), 0600, 0, 0600},
        {"a program", file(), sidecar(), 0755, 0, 0644},
        {"an old sidecar with setuid and execute bits", file(), sidecar(), 0640, 04777, 0640},
        {"a link to a private file", link, linkSidecar, 0600, 0, 0600},
        {"a link over an old sidecar", link, linkSidecar, 0644, 06755, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share paths, so a sidecar left by the previous case would otherwise decide
        // whether this one starts with an old file.
        fs::remove(c.sidecar);
        if (c.oldSidecarMode) {
            ASSERT_EQ(WriteSidecar(c.path, AppleDouble()), noErr);
            // Set with chmod after the write, since the special and execute bits have to be on the
            // old sidecar before it is replaced.
            ASSERT_EQ(::chmod(c.sidecar.c_str(), c.oldSidecarMode), 0);
        }
        // Changes the real file, also in the link cases, where the written path is the link and
        // the mode must come from its target.
        ASSERT_EQ(::chmod(file().c_str(), c.fileMode), 0);
        ASSERT_EQ(WriteSidecar(c.path, AppleDouble()), noErr);
        struct stat st {};
        // lstat looks at the sidecar itself and would show a link's own mode if one had been made.
        // The mask 07777 keeps setuid, setgid and sticky in the comparison.
        ASSERT_EQ(::lstat(c.sidecar.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.expected);
    }
}

// A sidecar has to describe an existing file: the write fails with fnfErr and leaves no stray "._"
// file behind.
TEST_F(SidecarFiles, NoSidecarWithoutItsFile) {
    EXPECT_EQ(WriteSidecar(file(), AppleDouble()), fnfErr);
    EXPECT_FALSE(fs::exists(sidecar()));
}

// Damage gives no value and paramErr, and reading neither repairs nor removes the file, so its
// bytes stay as they were.
TEST_F(SidecarFiles, DamagedSidecarIsReportedAndLeftAlone) {
    velquin::testing::writeFile(file(), "");
    velquin::testing::writeFile(sidecar(), "not an AppleDouble file at all");
    OSErr err = noErr;
    EXPECT_FALSE(ReadSidecar(file(), &err).has_value());
    EXPECT_EQ(err, paramErr);
    EXPECT_EQ(velquin::testing::readFile(sidecar()), "not an AppleDouble file at all");
}

TEST_F(SidecarFiles, FailedWritesAreReported) {
    // A folder where nothing can be created, not even by root.
    EXPECT_NE(WriteSidecar("/proc/self/status", AppleDouble()), noErr);
    // The sidecar path is taken by a folder: the rename cannot replace it.
    velquin::testing::writeFile(file(), "");
    fs::create_directory(sidecar());
    // Just the failure is required, not a certain code, since the error depends on which step the
    // system refuses.
    EXPECT_NE(WriteSidecar(file(), AppleDouble()), noErr);
    EXPECT_TRUE(fs::is_directory(sidecar()));
    // rfind with position 0 matches at the start of the name only, so npos means that no temporary
    // file was left by the failed rename.
    for (const auto& e : fs::directory_iterator(tempHome.home()))
        EXPECT_EQ(e.path().filename().string().rfind("._vqtmp", 0), std::string::npos);
}
