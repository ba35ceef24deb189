// The one reader of outside bytes: big-endian values, and no read ever past the end, whatever
// offset or length the bytes claim.

#include "toolbox/files/byte_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

using namespace toolbox;

namespace {

// Seven bytes, so 7 is the end position, and the values with the high bit set show up a wrong sign
// extension.
const std::vector<uint8_t> kBytes{0x80, 0x01, 0x02, 0x03, 0xFF, 0xFE, 0x10};

TEST(ByteReader, ReadsBigEndianInOrderAndAtOffsets) {
    ByteReader in(kBytes);
    uint8_t b = 0;
    uint16_t h = 0;
    uint32_t w = 0;
    int16_t s = 0;
    // These reads take 1 + 2 + 2 bytes, which is why the position below is 5.
    ASSERT_TRUE(in.u8(b) && in.u16(h) && in.s16(s));
    EXPECT_EQ(b, 0x80);
    EXPECT_EQ(h, 0x0102);
    EXPECT_EQ(s, int16_t(0x03FF));
    EXPECT_EQ(in.position(), 5u);
    ASSERT_TRUE(in.u24At(0, w));
    EXPECT_EQ(w, 0x800102u);
    ASSERT_TRUE(in.u32At(3, w));
    EXPECT_EQ(w, 0x03FFFE10u);
    int32_t negative = 0;
    const std::vector<uint8_t> minusTwo{0xFF, 0xFF, 0xFF, 0xFE};
    ByteReader signedIn(minusTwo);
    ASSERT_TRUE(signedIn.s32(negative));
    EXPECT_EQ(negative, -2);

    std::vector<uint8_t> out;
    // The 24-bit value covers the bytes at offsets 3 to 5, so 1 + 2 + 3 + 1 bytes rebuild the
    // whole array.
    ByteWriter(out).u8(0x80).u16(0x0102).u24(0x03FFFE).u8(0x10);
    EXPECT_EQ(out, kBytes);
}

TEST(ByteReader, AReadThatDoesNotFitGivesNothingAndStaysPut) {
    constexpr uint64_t kHuge = std::numeric_limits<uint64_t>::max();
    ByteReader in(kBytes);
    // Leaves FE 10, too little for the 32-bit read but just enough for the 16-bit one after it.
    ASSERT_TRUE(in.skip(5));
    // A recognisable starting value proves that a failed read leaves its output alone.
    uint32_t w = 0xAAAAAAAA;
    uint16_t h = 0;
    std::span<const uint8_t> view;
    EXPECT_FALSE(in.u32(w));
    EXPECT_EQ(w, 0xAAAAAAAAu);
    EXPECT_EQ(in.position(), 5u);
    EXPECT_TRUE(in.u16(h));
    EXPECT_TRUE(in.atEnd());
    uint8_t b = 0;
    EXPECT_FALSE(in.u8At(7, b));
    // Offsets and lengths that would wrap around when added never pass.
    for (uint64_t at : {uint64_t(8), kHuge, kHuge - 1, uint64_t(1) << 63}) {
        EXPECT_FALSE(in.u16At(at, h)) << at;
        EXPECT_FALSE(in.bytesAt(at, 2, view)) << at;
        EXPECT_FALSE(in.fits(at, 1)) << at;
    }
    EXPECT_FALSE(in.bytesAt(2, kHuge, view));
    // 2 + (2^64 - 2) wraps to 0, which a check that simply added the two would accept.
    EXPECT_FALSE(in.bytesAt(2, kHuge - 1, view));
    EXPECT_TRUE(in.bytesAt(7, 0, view)); // an empty range at the very end is inside
    EXPECT_FALSE(ByteReader(kBytes).seek(8));
    EXPECT_FALSE(ByteReader(kBytes).skip(kHuge));

    std::vector<uint8_t> record(6, 0);
    EXPECT_TRUE(StoreU32(record, 2, 0x01020304));
    // Offset 3 plus 4 bytes is 7, one more than the record holds, and not even the part that fits
    // may be written.
    EXPECT_FALSE(StoreU32(record, 3, 0xFFFFFFFF));
    EXPECT_FALSE(StoreU16(record, kHuge, 0xFFFF));
    EXPECT_EQ(record, (std::vector<uint8_t>{0, 0, 1, 2, 3, 4}));
}

} // namespace
