/*
 * Tests resource forks first as bytes in memory, then as files on disk. Several format tests
 * assemble forks by hand, so the code is checked against fixed bytes and not just against itself.
 * The file tests go through calls where an open file has a number, one open file is the current
 * one, and errors are read from ResError. The fork of a file lies in a sidecar next to it, and
 * these tests also read that sidecar directly to see what reached the disk and what was left
 * alone.
 */
#include "toolbox/files/resources.h"

#include "be_bytes.h"
#include "support/temp_home.h"
#include "toolbox/files/appledouble.h"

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

using Bytes = std::vector<uint8_t>;

// The fork holding 'pref' 1 (unnamed), 'pref' 2 "Two" and 'STR ' 128 "Hello", laid out by
// hand from the published format.
Bytes TwoTypeForkBytes() {
    // The positions follow from the sizes. The blocks take 4 + 4, 4 + 2 and 4 + 3 bytes, 21 in
    // all, so the map starts at 256 + 21 = 277. The map has 28 bytes of header, 2 + 2 * 8 of type
    // list, 3 * 12 of references and 4 + 6 of names, 92 in all.
    BeBytes b;
    // Header: data at 256 (21 bytes), map at 277 (92 bytes).
    b.u32(256).u32(277).u32(21).u32(92);
    b.padTo(256);
    // Data area: length-prefixed blocks at 0, 8 and 14.
    b.u32(4).u8(0xFC).u8(0).u8(0).u8(0);
    b.u32(2).u8(1).u8(2);
    b.u32(3).str("abc");
    // Map: header copy, next map, file ref, attributes, type list at 28, name list at 82.
    b.u32(256).u32(277).u32(21).u32(92).u32(0).u16(0).u16(0).u16(28).u16(82);
    // Type list: two types; reference lists at 18 and 42 from the type list.
    b.u16(1);
    // Counts are stored less one, so 1 means two resources. Their references start at 18, right
    // behind the 2-byte count and the two 8-byte type entries.
    b.str("pref").u16(1).u16(18);
    b.str("STR ").u16(0).u16(42);
    // Reference lists: id, name offset, attributes, 24-bit data offset, handle.
    b.u16(1).u16(0xFFFF).u8(0).u24(0).u32(0);
    b.u16(2).u16(0).u8(0).u24(8).u32(0);
    // Name offset 4 skips the length byte and the three letters of Two; data offset 14 skips the
    // blocks of 8 and 6 bytes.
    b.u16(128).u16(4).u8(0).u24(14).u32(0);
    // Name list.
    b.pstr("Two").pstr("Hello");
    return b.v;
}

// The same fork built through Add. 'pref' 2 is added last but still ends up before 'STR ', since a
// resource joins the others of its type.
ResourceFork TwoTypeFork() {
    ResourceFork fork;
    EXPECT_EQ(fork.Add("pref"_4cc, 1, std::nullopt, {0xFC, 0, 0, 0}), noErr);
    EXPECT_EQ(fork.Add("STR "_4cc, 128, "Hello", {'a', 'b', 'c'}), noErr);
    EXPECT_EQ(fork.Add("pref"_4cc, 2, "Two", {1, 2}), noErr);
    return fork;
}

// A header area of 256 bytes and a map of 30, 286 in all. The type count is stored less one, so no
// types at all is 0xFFFF.
Bytes EmptyForkBytes(const std::string& systemArea = {}) {
    BeBytes b;
    b.u32(256).u32(256).u32(0).u32(30).str(systemArea).padTo(256);
    b.u32(256).u32(256).u32(0).u32(30).zeros(8).u16(28).u16(30).u16(0xFFFF);
    return b.v;
}

} // namespace

// The expected bytes come from neither the writer nor the reader, so a mistake that both share
// cannot pass here.
TEST(ResourceForkFormat, WrittenForkMatchesTheHandAssembledBytes) {
    const Bytes expected = TwoTypeForkBytes();
    EXPECT_EQ(TwoTypeFork().Serialize(), expected);

    ResourceFork parsed;
    ASSERT_EQ(ResourceFork::Parse(expected, parsed), noErr);
    EXPECT_EQ(parsed, TwoTypeFork());
    EXPECT_EQ(parsed.Count("pref"_4cc), 2);
    EXPECT_EQ(parsed.Count("STR "_4cc), 1);
    EXPECT_EQ(parsed.Count("icns"_4cc), 0);
    EXPECT_EQ(parsed.CountTypes(), 2);
    ASSERT_NE(parsed.Get("STR "_4cc, 128), nullptr);
    EXPECT_EQ(parsed.Get("STR "_4cc, 128)->name, "Hello");
    EXPECT_EQ(parsed.Get("pref"_4cc, 1)->name, std::nullopt);
}

TEST(ResourceForkFormat, EmptyForks) {
    // What we write for a fork without resources is the 286-byte minimal fork.
    EXPECT_EQ(ResourceFork().Serialize(), EmptyForkBytes());
    const std::pair<const char*, Bytes> cases[] = {
        {"no bytes", {}},
        {"minimal fork", EmptyForkBytes()},
        {"kernel's tagged fork", EmptyForkBytes("This resource fork intentionally left blank")},
    };
    for (const auto& [what, bytes] : cases) {
        // Starts with resources in it, so an empty result proves that Parse replaces the old
        // content.
        ResourceFork fork = TwoTypeFork();
        ASSERT_EQ(ResourceFork::Parse(bytes, fork), noErr) << what;
        EXPECT_TRUE(fork.resources().empty()) << what;
        EXPECT_EQ(fork.Serialize(), EmptyForkBytes()) << what;
    }
}

TEST(ResourceForkFormat, OtherResourcesSurviveEditsByteForByte) {
    // A fork laid out the way other writers do it: data blocks in reverse order with a gap,
    // names in reverse order, attributes set, map attributes and the application area used.
    BeBytes b;
    // 18 bytes: the HELLO block takes 9, the gap 3 and the second block 6. The map then starts at
    // 274, and its 74 bytes bring the fork to 348.
    const uint32_t dataLen = 4 + 5 + 3 /*gap*/ + 4 + 2;
    const uint32_t mapOff = 256 + dataLen;
    const uint32_t mapLen = 28 + 2 + 8 + 24 + 7 + 5;
    b.u32(256).u32(mapOff).u32(dataLen).u32(mapLen).str("scratch").padTo(128);
    b.str("application area").padTo(256);
    b.u32(5).str("HELLO").zeros(3).u32(2).u8(0xAB).u8(0xCD);
    b.u32(256).u32(mapOff).u32(dataLen).u32(mapLen).u32(0xDEADBEEF).u16(7).u16(0x0080);
    b.u16(28).u16(28 + 2 + 8 + 24);
    b.u16(0).str("icns").u16(1).u16(10);
    // The first reference points to the second block, at 9 + 3 = 12, and to the second name, 7
    // bytes into the names. Parsing must keep the order of the references, not that of the data.
    b.u16(uint16_t(kCustomIconResource)).u16(7).u8(resPurgeable | resLocked).u24(12).u32(0);
    b.u16(0).u16(0).u8(resPreload).u24(0).u32(0);
    b.pstr("Hello!").pstr("Icon");
    ASSERT_EQ(b.size(), mapOff + mapLen);

    ResourceFork fork;
    ASSERT_EQ(ResourceFork::Parse(b.v, fork), noErr);
    const std::vector<ResourceFork::Resource> others = fork.resources();
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(
        others[0],
        (ResourceFork::Resource{
            "icns"_4cc, kCustomIconResource, "Icon", resPurgeable | resLocked, {0xAB, 0xCD}}));
    EXPECT_EQ(others[1], (ResourceFork::Resource{
                             "icns"_4cc, 0, "Hello!", resPreload, {'H', 'E', 'L', 'L', 'O'}}));

    // Add, change and remove resources of another type, writing and reading back each time.
    auto rewrite = [&] {
        // The system area is cleared on writing, so the text scratch is gone, while the
        // application area behind it at 128 is kept.
        const Bytes written = fork.Serialize();
        EXPECT_EQ(std::string(written.begin() + 16, written.begin() + 128), std::string(112, '\0'))
            << "system area";
        EXPECT_EQ(std::string(written.begin() + 128, written.begin() + 144), "application area");
        ResourceFork back;
        EXPECT_EQ(ResourceFork::Parse(written, back), noErr);
        EXPECT_EQ(back, fork);
        fork = back;
    };
    ASSERT_EQ(fork.Add("pref"_4cc, 1, std::nullopt, {0x80, 1, 2, 3}), noErr);
    rewrite();
    ASSERT_EQ(fork.Update("pref"_4cc, 1, {0x40, 1, 2, 3}), noErr);
    rewrite();
    ASSERT_EQ(fork.Remove("pref"_4cc, 1), noErr);
    rewrite();
    EXPECT_EQ(fork.resources(), others);
    EXPECT_EQ(fork.mapAttributes(), 0x0080);
}

// 'pref' has two entries in the type list with 'STR ' between them. Reading joins them, so 'pref'
// 2 moves ahead of 'STR ' 5 and two types are counted, not three.
TEST(ResourceForkFormat, TypeListedTwiceIsReadAsOne) {
    BeBytes b;
    // Three blocks of 5 bytes make 15. The map takes 28 + 2 + 3 * 8 + 3 * 12 = 90 bytes, so the
    // empty name list starts at its very end.
    b.u32(256).u32(256 + 15).u32(15).u32(90).padTo(256);
    b.u32(1).str("a").u32(1).str("b").u32(1).str("c");
    b.u32(256).u32(256 + 15).u32(15).u32(90).zeros(8).u16(28).u16(90);
    b.u16(2).str("pref").u16(0).u16(26).str("STR ").u16(0).u16(38).str("pref").u16(0).u16(50);
    b.u16(1).u16(0xFFFF).u8(0).u24(0).u32(0);
    b.u16(5).u16(0xFFFF).u8(0).u24(5).u32(0);
    b.u16(2).u16(0xFFFF).u8(0).u24(10).u32(0);
    ResourceFork fork;
    ASSERT_EQ(ResourceFork::Parse(b.v, fork), noErr);
    EXPECT_EQ(fork.Count("pref"_4cc), 2);
    EXPECT_EQ(fork.CountTypes(), 2);
    std::vector<std::pair<ResType, int16_t>> order;
    for (const auto& r : fork.resources())
        order.push_back({r.type, r.id});
    EXPECT_EQ(order, (std::vector<std::pair<ResType, int16_t>>{
                         {"pref"_4cc, 1}, {"pref"_4cc, 2}, {"STR "_4cc, 5}}));
    EXPECT_EQ(fork.Get("pref"_4cc, 2)->data, Bytes{'c'});
    ResourceFork back;
    ASSERT_EQ(ResourceFork::Parse(fork.Serialize(), back), noErr);
    EXPECT_EQ(back, fork);
}

TEST(ResourceForkEdits, RulesForAddUpdateRemove) {
    ResourceFork fork = TwoTypeFork();
    EXPECT_EQ(fork.Add("pref"_4cc, 1, std::nullopt, {9}), addResFailed);
    EXPECT_EQ(fork.Get("pref"_4cc, 1)->data, (Bytes{0xFC, 0, 0, 0})) << "duplicate not added";
    // A name is stored behind a single length byte, so 255 characters is the limit and 256 is
    // refused.
    EXPECT_EQ(fork.Add("pref"_4cc, 3, std::string(256, 'n'), {}), paramErr);
    EXPECT_EQ(fork.Update("pref"_4cc, 9, {}), resNotFound);
    EXPECT_EQ(fork.Remove("pref"_4cc, 9), rmvResFailed);
    // Same type goes after its kind, a new type last.
    ASSERT_EQ(fork.Add("pref"_4cc, -5, std::nullopt, {}), noErr);
    ASSERT_EQ(fork.Add("carb"_4cc, 0, std::nullopt, {0}), noErr);
    std::vector<std::pair<ResType, int16_t>> order;
    for (const auto& r : fork.resources())
        order.push_back({r.type, r.id});
    EXPECT_EQ(order, (std::vector<std::pair<ResType, int16_t>>{{"pref"_4cc, 1},
                                                               {"pref"_4cc, 2},
                                                               {"pref"_4cc, -5},
                                                               {"STR "_4cc, 128},
                                                               {"carb"_4cc, 0}}));
    // Data offsets are 24-bit: a resource may start at most 16 MiB into the data area.
    ResourceFork big;
    // With its 4-byte length this block ends at 0xFFFFFF, the largest offset that 24 bits can
    // hold. A second resource can still start there, a third cannot.
    ASSERT_EQ(big.Add("BIGD"_4cc, 1, std::nullopt, Bytes(0xFFFFFF - 4)), noErr);
    ASSERT_EQ(big.Add("BIGD"_4cc, 2, std::nullopt, Bytes(10)), noErr); // starts at 0xFFFFFF
    EXPECT_EQ(big.Add("BIGD"_4cc, 3, std::nullopt, Bytes(1)), addResFailed);
    // The block would grow to 0xFFFFFF + 4 bytes and push resource 2 to 0x1000003, which no longer
    // fits in 24 bits, so the whole update is refused.
    EXPECT_EQ(big.Update("BIGD"_4cc, 1, Bytes(0xFFFFFF)), memFullErr);
    EXPECT_EQ(big.Get("BIGD"_4cc, 1)->data.size(), size_t(0xFFFFFF - 4)) << "old data kept";
    ResourceFork back;
    ASSERT_EQ(ResourceFork::Parse(big.Serialize(), back), noErr);
    EXPECT_EQ(back, big);
}

// Each patch damages one field of a good fork. Parse must report that and leave its output alone,
// so that a caller keeps what it had.
TEST(ResourceForkFormat, DamagedForksFailWithMapReadErr) {
    const Bytes good = TwoTypeForkBytes();
    // Positions in the whole fork: map 277, type list 305, references 323, names 359. A type entry
    // has its count at 4 and its list offset at 6; a reference has its name offset at 2 and its
    // data offset at 5.
    constexpr size_t map = 277, types = map + 28, refs = types + 18, names = map + 82;
    struct Patch {
        const char* what;
        size_t at;
        Bytes bytes;
    };
    auto be32 = [](uint32_t v) { return BeBytes().u32(v).v; };
    auto be16 = [](uint16_t v) { return BeBytes().u16(v).v; };
    // Many values lie just past a limit. The fork is 277 + 92 = 369 bytes long, so map length 93
    // is one too many. Data length 22 ends at 278, one byte into the map. A first block of 18
    // bytes plus its length field ends at 22 in a data area of 21.
    const Patch patches[] = {
        {"data offset past the end", 0, be32(0x10000)},
        {"map offset past the end", 4, be32(0xFFFFFF00)},
        {"data length past the end", 8, be32(1000)},
        {"map length past the end", 12, be32(93)},
        {"map shorter than its header", 12, be32(29)},
        {"data area overlapping the map", 8, be32(22)},
        {"map inside the header", 4, be32(8)},
        {"data area inside the header", 0, be32(4)},
        {"type list inside the map header", map + 24, be16(20)},
        {"type list past the map", map + 24, be16(91)},
        {"name list past the map", map + 26, be16(93)},
        {"huge type count", types, be16(0xFFFE)},
        {"huge reference count", types + 2 + 4, be16(0xFFFF)},
        {"reference list past the end", types + 2 + 6, be16(0xFFF0)},
        {"reference lists overlapping", types + 10 + 6, be16(18)},
        {"reference list over the type list", types + 2 + 6, be16(2)},
        {"name list over a reference list", map + 26, be16(70)},
        {"name offset out of range", refs + 12 + 2, be16(200)},
        {"name running past the end", names + 4, {0xFF}},
        {"data offset past the data area", refs + 5, {0, 0, 21}},
        {"data length field past the end", 256, be32(18)},
        {"data block length huge", 256 + 14, be32(0xFFFFFFFF)},
        {"two resources sharing one block", refs + 12 + 5, {0, 0, 0}},
    };
    for (const auto& p : patches) {
        Bytes bad = good;
        std::copy(p.bytes.begin(), p.bytes.end(), bad.begin() + p.at);
        // Neither empty nor equal to the good fork, so an output that was cleared or half filled
        // would show.
        ResourceFork fork = TwoTypeFork();
        fork.Remove("STR "_4cc, 128);
        const ResourceFork before = fork;
        EXPECT_EQ(ResourceFork::Parse(bad, fork), mapReadErr) << p.what;
        EXPECT_EQ(fork, before) << p.what << ": output touched on failure";
    }
    // The map runs to the end of the fork, so every truncation is damaged.
    for (size_t n = 1; n < good.size(); ++n) {
        // The count starts at 1 because no bytes at all are accepted as an empty fork.
        ResourceFork fork;
        EXPECT_EQ(ResourceFork::Parse(std::span(good.data(), n), fork), mapReadErr) << n;
    }
}

// ---- Resource files on disk -----------------------------------------------------------------

class ResourceFiles : public velquin::testing::HomeTest {
protected:
    // Open files outlive the fixture, so a test that stops early would leave them behind. Closing
    // the current file makes another open one current, and 0 ends the loop.
    void TearDown() override {
        // Leave no file open for the next test.
        while (int16_t ref = CurResFile())
            CloseResFile(ref);
    }
    fs::path path(const std::string& name) const { return tempHome.home() / name; }
    // fnfErr is allowed because a spec is also needed for a file that is still to be created.
    FSSpec spec(const std::string& name) const {
        FSSpec s;
        const OSErr err = FSSpecFromPath(path(name), s);
        EXPECT_TRUE(err == noErr || err == fnfErr) << err;
        return s;
    }
    // Reads the sidecar itself and not the open file, so changes still pending in memory do not
    // show. Gives nullopt when the sidecar cannot be read or its fork is damaged.
    std::optional<ResourceFork> forkOnDisk(const std::string& name) const {
        auto ad = ReadSidecar(path(name));
        ResourceFork fork;
        if (!ad || ResourceFork::Parse(ad->resourceFork, fork) != noErr) return std::nullopt;
        return fork;
    }
};

TEST_F(ResourceFiles, CreateAddCloseReopenGet) {
    const FSSpec s = spec("Velquin Setting");
    ASSERT_EQ(FSpCreateResFile(s, "ZQKO"_4cc, "pref"_4cc, smSystemScript), noErr);
    EXPECT_EQ(fs::file_size(path("Velquin Setting")), 0u) << "new file, empty data fork";
    const auto ad = ReadSidecar(path("Velquin Setting"));
    ASSERT_TRUE(ad.has_value());
    EXPECT_EQ(ad->fileType(), "pref"_4cc);
    EXPECT_EQ(ad->fileCreator(), "ZQKO"_4cc);
    EXPECT_EQ(ad->resourceFork, ResourceFork().Serialize());

    const int16_t ref = FSpOpenResFile(s, fsRdWrPerm);
    ASSERT_GT(ref, 0);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(CurResFile(), ref);
    EXPECT_EQ(Count1Resources("pref"_4cc), 0);
    AddResource({0xFC, 1, 2, 3}, "pref"_4cc, 1, "");
    EXPECT_EQ(ResError(), noErr);
    CloseResFile(ref);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(CurResFile(), 0);

    const int16_t again = FSpOpenResFile(s, fsRdPerm);
    ASSERT_GT(again, 0);
    EXPECT_EQ(Count1Resources("pref"_4cc), 1);
    EXPECT_EQ(Get1Resource("pref"_4cc, 1), (Bytes{0xFC, 1, 2, 3}));
    EXPECT_EQ(Get1Resource("pref"_4cc, 2), std::nullopt);
    EXPECT_EQ(ResError(), resNotFound);
    CloseResFile(again);
    const auto disk = forkOnDisk("Velquin Setting");
    ASSERT_TRUE(disk.has_value());
    EXPECT_EQ(disk->Get("pref"_4cc, 1)->name, std::nullopt) << "an empty name is no name";
}

TEST_F(ResourceFiles, SettingsWriteKeepsDataForkFinderInfoAndOtherResources) {
    // A module file with an item list, Finder info, a kept sidecar entry and other resources.
    const Bytes list = {0, 1, 0, 0, 0, 3, 'a', 'b', 'c'};
    velquin::testing::writeFile(path("Open Folder Setting"), std::string(list.begin(), list.end()));
    ResourceFork original = TwoTypeFork();
    ASSERT_EQ(original.Remove("pref"_4cc, 1), noErr);
    AppleDouble ad;
    ad.setFileType("pref"_4cc);
    ad.setFileCreator("ZQKO"_4cc);
    ad.setFinderFlags(kHasCustomIcon);
    ad.otherEntries.push_back({4, {'c', 'o', 'm'}});
    ad.resourceFork = original.Serialize();
    ASSERT_EQ(WriteSidecar(path("Open Folder Setting"), ad), noErr);

    const FSSpec s = spec("Open Folder Setting");
    // Creating over an existing fork reports dupFNErr but changes nothing, so a caller can go on
    // and open the file.
    EXPECT_EQ(FSpCreateResFile(s, "ZQKO"_4cc, "pref"_4cc, smSystemScript), dupFNErr);
    EXPECT_EQ(*ReadSidecar(path("Open Folder Setting")), ad) << "existing fork left alone";
    const int16_t ref = FSpOpenResFile(s, fsRdWrPerm);
    ASSERT_GT(ref, 0);
    // Removing first and then adding works whether or not the resource exists. The failed removal
    // must not spoil the add or the close.
    RemoveResource("pref"_4cc, 1);
    EXPECT_EQ(ResError(), rmvResFailed);
    AddResource({0x80, 0, 0, 0}, "pref"_4cc, 1, "");
    CloseResFile(ref);
    ASSERT_EQ(ResError(), noErr);

    EXPECT_EQ(velquin::testing::readFile(path("Open Folder Setting")),
              std::string(list.begin(), list.end()));
    const auto after = ReadSidecar(path("Open Folder Setting"));
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->finderInfo, ad.finderInfo);
    EXPECT_EQ(after->otherEntries, ad.otherEntries);
    ResourceFork fork;
    ASSERT_EQ(ResourceFork::Parse(after->resourceFork, fork), noErr);
    ASSERT_EQ(fork.resources().size(), 3u);
    // The new 'pref' 1 comes in at index 1, behind 'pref' 2 and before 'STR ', so the old second
    // resource is now the third.
    EXPECT_EQ(fork.resources()[0], original.resources()[0]);
    EXPECT_EQ(fork.resources()[2], original.resources()[1]);
    EXPECT_EQ(fork.Get("pref"_4cc, 1)->data, (Bytes{0x80, 0, 0, 0}));

    // Replacing the data fork leaves the resource fork alone.
    const Bytes newList = {0, 0};
    ASSERT_EQ(ReplaceDataForkAtomically(s, newList, "ZQKO"_4cc, "pref"_4cc), noErr);
    EXPECT_EQ(forkOnDisk("Open Folder Setting"), fork);
}

// Here the sidecar holds a file type but no fork, so creating succeeds instead of giving dupFNErr.
TEST_F(ResourceFiles, ExistingFileWithoutForkGetsAnEmptyOne) {
    velquin::testing::writeFile(path("Plain"), "text");
    AppleDouble ad;
    ad.setFileType("TEXT"_4cc);
    ASSERT_EQ(WriteSidecar(path("Plain"), ad), noErr);
    ASSERT_EQ(FSpCreateResFile(spec("Plain"), "ZQKO"_4cc, "pref"_4cc, smSystemScript), noErr);
    const auto after = ReadSidecar(path("Plain"));
    EXPECT_EQ(after->fileType(), "TEXT"_4cc) << "an existing file keeps its type";
    EXPECT_EQ(after->resourceFork, ResourceFork().Serialize());
    EXPECT_EQ(velquin::testing::readFile(path("Plain")), "text");
}

// Three kinds of failure are kept apart: fnfErr when there is no file to open, which includes a
// link without a target and a folder; eofErr when the file has no fork; mapReadErr when the
// sidecar or the fork is damaged.
TEST_F(ResourceFiles, OpenFailures) {
    velquin::testing::writeFile(path("NoSidecar"), "x");
    velquin::testing::writeFile(path("ZeroFork"), "x");
    ASSERT_EQ(WriteSidecar(path("ZeroFork"), AppleDouble()), noErr);
    velquin::testing::writeFile(path("Placeholder"), "x");
    {
        // The kernel's tagged fork: macOS itself reports no fork.
        BeBytes b;
        // The header of 26 bytes and two entries of 12 make 50, where the 32 bytes of entry 9
        // start. Entry 2, the resource fork, follows at 82.
        b.u32(0x00051607).u32(0x00020000).str("Mac OS X        ").u16(2);
        b.u32(9).u32(50).u32(32).u32(2).u32(82).u32(286).zeros(32);
        b.u32(256).u32(256).u32(0).u32(30).str("This resource fork intentionally left blank");
        b.padTo(82 + 256).u32(256).u32(256).u32(0).u32(30).zeros(8).u16(28).u16(30).u16(0xFFFF);
        velquin::testing::writeFile(path("._Placeholder"), std::string(b.v.begin(), b.v.end()));
    }
    velquin::testing::writeFile(path("BadSidecar"), "x");
    velquin::testing::writeFile(path("._BadSidecar"), "garbage");
    velquin::testing::writeFile(path("BadFork"), "x");
    AppleDouble badFork;
    badFork.resourceFork = TwoTypeForkBytes();
    badFork.resourceFork[12] = 0xFF; // map length past the end
    ASSERT_EQ(WriteSidecar(path("BadFork"), badFork), noErr);
    fs::create_symlink(path("Missing"), path("Dangling"));
    fs::create_directory(path("Folder"));

    const std::pair<const char*, OSErr> cases[] = {
        {"Missing", fnfErr},     {"Dangling", fnfErr},    {"NoSidecar", eofErr},
        {"ZeroFork", eofErr},    {"Placeholder", eofErr}, {"BadSidecar", mapReadErr},
        {"BadFork", mapReadErr}, {"Folder", fnfErr},
    };
    for (const auto& [name, err] : cases) {
        EXPECT_EQ(OpenResFileAtPath(path(name), fsRdPerm), -1) << name;
        EXPECT_EQ(ResError(), err) << name;
    }
    EXPECT_EQ(CurResFile(), 0);
    // A damaged sidecar stays as it was after a create attempt too.
    EXPECT_EQ(CreateResFileAtPath(path("BadSidecar"), "ZQKO"_4cc, "pref"_4cc), mapReadErr);
    EXPECT_EQ(velquin::testing::readFile(path("._BadSidecar")), "garbage");
    EXPECT_EQ(CreateResFileAtPath(path("Folder"), "ZQKO"_4cc, "pref"_4cc), fnfErr);
    EXPECT_FALSE(fs::exists(path("._Folder")));
}

TEST_F(ResourceFiles, LockedFilesOpenReadOnly) {
    ASSERT_EQ(FSpCreateResFile(spec("Locked"), "ZQKO"_4cc, "pref"_4cc, smSystemScript), noErr);
    ASSERT_EQ(::chmod(path("Locked").c_str(), 0444), 0);
    EXPECT_EQ(FSpOpenResFile(spec("Locked"), fsRdWrPerm), -1);
    EXPECT_EQ(ResError(), permErr);
    // fsCurPerm takes what the file allows, so this open succeeds where asking for write access
    // failed.
    const int16_t ref = FSpOpenResFile(spec("Locked"), fsCurPerm);
    ASSERT_GT(ref, 0);
    AddResource({1}, "pref"_4cc, 1, "");
    EXPECT_EQ(ResError(), wrPermErr);
    EXPECT_EQ(Count1Resources("pref"_4cc), 0);
}

TEST_F(ResourceFiles, CurrentFileFollowsOpeningAndUseResFile) {
    for (const char* name : {"A", "B"}) {
        ASSERT_EQ(CreateResFileAtPath(path(name), "ZQKO"_4cc, "pref"_4cc), noErr);
        const int16_t ref = OpenResFileAtPath(path(name), fsRdWrPerm);
        // Both files get the same type and id but their own letter as data, so the byte read later
        // tells which file was asked.
        AddResource({uint8_t(name[0])}, "pref"_4cc, 1, name);
        CloseResFile(ref);
    }
    const int16_t a = OpenResFileAtPath(path("A"), fsRdPerm);
    const int16_t b = OpenResFileAtPath(path("B"), fsRdPerm);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    // The file opened last becomes the current one, and Get1Resource looks in that one alone.
    EXPECT_EQ(CurResFile(), b);
    EXPECT_EQ(Get1Resource("pref"_4cc, 1), Bytes{'B'});
    UseResFile(a);
    EXPECT_EQ(Get1Resource("pref"_4cc, 1), Bytes{'A'});
    EXPECT_EQ(OpenResFileAtPath(path("B"), fsRdPerm), b) << "already open: same number";
    EXPECT_EQ(CurResFile(), b);
    UseResFile(a);
    UseResFile(12345);
    EXPECT_EQ(ResError(), resFNotFound);
    EXPECT_EQ(CurResFile(), a);
    CloseResFile(a);
    EXPECT_EQ(CurResFile(), b);
    CloseResFile(a);
    EXPECT_EQ(ResError(), rfNumErr);
    CloseResFile(b);
    EXPECT_EQ(CurResFile(), 0);
    // With nothing open the count is 0, as for a file without such resources; ResError tells the
    // two apart.
    EXPECT_EQ(Count1Resources("pref"_4cc), 0);
    EXPECT_EQ(ResError(), resFNotFound);
}

TEST_F(ResourceFiles, UpdateWritesMidwayAndFailedWritesStayPending) {
    ASSERT_EQ(CreateResFileAtPath(path("Location"), "MACS"_4cc, "ilht"_4cc), noErr);
    const int16_t ref = OpenResFileAtPath(path("Location"), fsWrPerm);
    const Bytes url = {'h', 't', 't', 'p', ':', '/', '/'};
    AddResource(url, "TEXT"_4cc, 256, "");
    UpdateResFile(ref);
    ASSERT_EQ(ResError(), noErr);
    EXPECT_EQ(forkOnDisk("Location")->Count("TEXT"_4cc), 1) << "written while still open";
    AddResource(url, "url "_4cc, 256, "");
    SetResourceData("TEXT"_4cc, 256, {'x'});

    // The file disappears: the write fails and creates no stray sidecar content.
    fs::rename(path("Location"), path("Elsewhere"));
    // Only the file was moved and its sidecar stayed behind, so a write to the sidecar could still
    // go through. The call has to check for the file itself.
    UpdateResFile(ref);
    EXPECT_EQ(ResError(), fnfErr);
    fs::rename(path("Elsewhere"), path("Location"));
    EXPECT_EQ(forkOnDisk("Location")->Count("url "_4cc), 0);
    // Back in place: the pending changes are written.
    CloseResFile(ref);
    ASSERT_EQ(ResError(), noErr);
    const auto disk = forkOnDisk("Location");
    ASSERT_TRUE(disk.has_value());
    EXPECT_EQ(disk->Get("url "_4cc, 256)->data, url);
    // Closing tried the write again: the failed update had kept its changes and not dropped them.
    EXPECT_EQ(disk->Get("TEXT"_4cc, 256)->data, Bytes{'x'});
}

// Writing must look at the sidecar as it is now and not rely on what it held at opening. Bytes
// that cannot be read as a sidecar stay, and the close reports the error.
TEST_F(ResourceFiles, SidecarDamagedWhileOpenIsNotOverwritten) {
    ASSERT_EQ(CreateResFileAtPath(path("F"), "ZQKO"_4cc, "pref"_4cc), noErr);
    const int16_t ref = OpenResFileAtPath(path("F"), fsRdWrPerm);
    AddResource({1}, "pref"_4cc, 1, "");
    velquin::testing::writeFile(path("._F"), "someone else's bytes");
    CloseResFile(ref);
    EXPECT_EQ(ResError(), mapReadErr);
    EXPECT_EQ(velquin::testing::readFile(path("._F")), "someone else's bytes");
}

// Creating and opening both follow the link. The sidecar stands beside dotfiles/Real, and the link
// must not be replaced by a plain file.
TEST_F(ResourceFiles, LinkedFileKeepsBothForksAtItsTarget) {
    fs::create_directory(path("dotfiles"));
    velquin::testing::writeFile(path("dotfiles/Real"), "list");
    fs::create_symlink(path("dotfiles/Real"), path("Link"));
    ASSERT_EQ(CreateResFileAtPath(path("Link"), "ZQKO"_4cc, "pref"_4cc), noErr);
    const int16_t ref = OpenResFileAtPath(path("Link"), fsRdWrPerm);
    AddResource({7}, "pref"_4cc, 1, "");
    CloseResFile(ref);
    ASSERT_EQ(ResError(), noErr);
    EXPECT_TRUE(fs::is_symlink(path("Link")));
    EXPECT_FALSE(fs::exists(path("._Link")));
    ASSERT_TRUE(forkOnDisk("dotfiles/Real").has_value());
    EXPECT_EQ(forkOnDisk("dotfiles/Real")->Get("pref"_4cc, 1)->data, Bytes{7});
}

// Changes to a fork opened from bytes are refused with wrPermErr. The test runs outside the
// fixture, so it closes its file itself.
TEST(ResourceFilesInMemory, OpenFromBytesIsReadOnly) {
    const Bytes bytes = TwoTypeForkBytes();
    const int16_t ref = OpenResFileFromBytes(bytes);
    ASSERT_GT(ref, 0);
    EXPECT_EQ(CurResFile(), ref);
    EXPECT_EQ(Get1Resource("STR "_4cc, 128), (Bytes{'a', 'b', 'c'}));
    RemoveResource("STR "_4cc, 128);
    EXPECT_EQ(ResError(), wrPermErr);
    EXPECT_EQ(Count1Resources("STR "_4cc), 1);
    CloseResFile(ref);
    EXPECT_EQ(ResError(), noErr);
    // 100 bytes hold the whole 16-byte header, but the map it points to at 277 is cut off.
    EXPECT_EQ(OpenResFileFromBytes(std::span(bytes.data(), 100)), -1);
    EXPECT_EQ(ResError(), mapReadErr);
}
