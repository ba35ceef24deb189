/*
 * Pins down, by fixed examples, how four-character codes pack into 32-bit numbers and how
 * length-prefixed strings cut, count and compare their bytes.
 */
#include "toolbox/files/types.h"

#include <gtest/gtest.h>

using namespace toolbox;
using namespace toolbox::literals;

TEST(FourCharCodes, AreBigEndianAndCaseSensitive) {
    // The first character takes the top byte: A is 0x41.
    EXPECT_EQ(FourCC("APPL"), 0x4150504Cu);
    EXPECT_EQ("pref"_4cc, 0x70726566u);
    EXPECT_NE(FourCC("LMOD"), FourCC("LmOD"));
    EXPECT_EQ(FourCCToString(FourCC("ZQKO")), "ZQKO");
    EXPECT_EQ(FourCCFromString("icns"), FourCC("icns"));
    // Text that is not four characters long gives 0.
    EXPECT_EQ(FourCCFromString("abc"), 0u);
}

TEST(PascalStrings, LimitsCountBytesAndNeverSplitACharacter) {
    struct Case {
        std::string text;
        std::string expected;
        bool fits;
    };
    // "é" is two bytes in UTF-8.
    const Case cases[] = {
        {"", "", true},
        {"Mail.app", "Mail.app", true},
        {std::string(31, 'a'), std::string(31, 'a'), true},
        {std::string(32, 'a'), std::string(31, 'a'), false},
        {std::string(30, 'a') + "é", std::string(30, 'a'), false},
        {std::string(29, 'a') + "é", std::string(29, 'a') + "é", true},
    };
    // Thirty a's and é make 32 bytes; byte 31 would be half of é, so 30 remain.
    for (const auto& c : cases) {
        Str31 s;
        EXPECT_EQ(s.assign(c.text), c.fits) << c.text;
        EXPECT_EQ(s.str(), c.expected) << c.text;
        // Byte 0 holds the length.
        EXPECT_EQ(s.raw()[0], c.expected.size());
    }
}

TEST(PascalStrings, CompareByteForByte) {
    EXPECT_EQ(Str63("Files"), Str63("Files"));
    EXPECT_NE(Str63("Files"), Str63("files"));
    // B is 0x42, a is 0x61.
    EXPECT_LT(Str63("B"), Str63("a"));
}
