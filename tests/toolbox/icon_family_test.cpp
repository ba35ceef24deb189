// Icon families: our encoder read back through Qt's ICNS reader, the RLE scheme, files.

#include "toolbox/desktop/icon_family.h"

#include "support/temp_home.h"
#include "support/test_application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include <filesystem>
#include <map>
#include <random>

#include <sys/stat.h>

using namespace toolbox;
using velquin::testing::HomeTest;

namespace {

uint32_t BE32(const IconFamilyBytes& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
           uint32_t(b[at + 3]);
}

// The element types of a family, in order.
std::vector<std::string> ElementTypes(const IconFamilyBytes& family) {
    std::vector<std::string> types;
    size_t at = 8;
    while (at + 8 <= family.size()) {
        types.push_back(FourCCToString(BE32(family, at)));
        uint32_t len = BE32(family, at + 4);
        if (len < 8) break;
        at += len;
    }
    EXPECT_EQ(at, family.size()) << "elements must tile the family exactly";
    return types;
}

// A picture that shows channel mix-ups and lost alpha: a gradient with a transparent corner
// and a half-transparent band.
QImage Probe(int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int a = (x < size / 4 && y < size / 4) ? 0 : (y > size * 3 / 4 ? 128 : 255);
            img.setPixel(x, y, qRgba(x * 255 / size, y * 255 / size, (x + y) % 256, a));
        }
    return img;
}

// Compares colours where they are visible (fully transparent pixels carry no colour).
void ExpectSamePixels(const QImage& expected, const QImage& actual, int tolerance) {
    ASSERT_EQ(expected.size(), actual.size());
    QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    int bad = 0;
    for (int y = 0; y < e.height(); ++y)
        for (int x = 0; x < e.width(); ++x) {
            QRgb p = e.pixel(x, y), q = a.pixel(x, y);
            bool same = std::abs(qAlpha(p) - qAlpha(q)) <= tolerance;
            if (qAlpha(p) == 255)
                same = same && std::abs(qRed(p) - qRed(q)) <= tolerance &&
                       std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
                       std::abs(qBlue(p) - qBlue(q)) <= tolerance;
            if (!same && bad++ < 3)
                ADD_FAILURE() << e.width() << "px at " << x << "," << y << std::hex << ": want "
                              << p << " got " << q;
        }
    EXPECT_EQ(bad, 0);
}

class IconFamilyTest : public HomeTest {
protected:
    void SetUp() override { velquin::testing::EnsureTestApplication(); }
};

TEST(IconChannelTest, PackingRoundTripsAndTheReaderRejectsDamage) {
    std::mt19937 rng(7);
    std::vector<std::vector<uint8_t>> channels = {
        {},
        std::vector<uint8_t>(300, 0xAB), // runs longer than one record holds
        {1, 2, 3, 4, 5},
        {9, 9, 1, 9, 9, 9, 2, 2},
    };
    std::vector<uint8_t> noisy(1024);
    for (auto& b : noisy)
        b = uint8_t(rng() & 3); // short runs and literals mixed
    channels.push_back(noisy);
    for (const auto& c : channels) {
        auto packed = PackIconChannel(c);
        std::vector<uint8_t> out;
        ASSERT_TRUE(UnpackIconChannel(packed, c.size(), out)) << c.size();
        EXPECT_EQ(out, c);
    }
    EXPECT_EQ(PackIconChannel(std::vector<uint8_t>(300, 1)).size(), 6u); // 130 + 130 + 40

    std::vector<uint8_t> out;
    EXPECT_FALSE(UnpackIconChannel(std::vector<uint8_t>{0x05, 1, 2}, 6, out)) << "truncated";
    EXPECT_FALSE(UnpackIconChannel(std::vector<uint8_t>{0x85}, 8, out)) << "run without byte";
    EXPECT_FALSE(UnpackIconChannel(std::vector<uint8_t>{0x85, 7}, 4, out)) << "overlong run";
}

TEST_F(IconFamilyTest, EveryWrittenSizeReadsBackThroughQt) {
    std::vector<QImage> images;
    for (int s : {16, 32, 48, 64, 128, 256, 512})
        images.push_back(Probe(s));
    IconFamilyBytes family = EncodeIconFamily(images);
    ASSERT_GE(family.size(), 8u);
    EXPECT_EQ(BE32(family, 0), FourCC("icns"));
    EXPECT_EQ(BE32(family, 4), family.size());
    EXPECT_EQ(ElementTypes(family),
              (std::vector<std::string>{"is32", "s8mk", "il32", "l8mk", "ih32", "h8mk", "icp6",
                                        "ic07", "ic08", "ic09"}));

    std::vector<QImage> back = ReadIconFamilyImages(family);
    std::map<int, QImage> bySize;
    for (const QImage& img : back)
        bySize[img.width()] = img;
    ASSERT_EQ(bySize.size(), images.size());
    for (const QImage& img : images) {
        SCOPED_TRACE(img.width());
        ASSERT_TRUE(bySize.count(img.width()));
        ExpectSamePixels(img, bySize[img.width()], 0);
    }
    QIcon icon = IconFromIconFamily(family);
    EXPECT_EQ(icon.availableSizes().size(), 7);
}

TEST_F(IconFamilyTest, PackedDataAsLongAsRawDataIsStillReadAsPacked) {
    // Channels that pack to 258 + 258 + 252 = 768 bytes, the size of unpacked 16x16 data,
    // which readers take for uncompressed data.
    QImage img(16, 16, QImage::Format_ARGB32);
    for (int i = 0; i < 256; ++i) {
        int blue = i < 8 ? 200 : (i * 7) % 256;
        img.setPixel(i % 16, i / 16, qRgba((i * 7) % 256, (i * 13) % 256, blue, 255));
    }
    IconFamilyBytes family = EncodeIconFamily({img});
    ASSERT_EQ(ElementTypes(family), (std::vector<std::string>{"is32", "s8mk"}));
    EXPECT_NE(BE32(family, 12), 768u + 8u);
    auto back = ReadIconFamilyImages(family);
    ASSERT_EQ(back.size(), 1u);
    ExpectSamePixels(img, back[0], 0);
}

TEST_F(IconFamilyTest, OddSizesGoToTheNearestFreeSize) {
    IconFamilyBytes family =
        EncodeIconFamily({Probe(100), QImage(), Probe(128), Probe(16).scaled(24, 16)});
    // 128 is taken by the image of that size, so 100 goes to 64; 24x16 becomes 16.
    EXPECT_EQ(ElementTypes(family), (std::vector<std::string>{"is32", "s8mk", "icp6", "ic07"}));
    EXPECT_TRUE(EncodeIconFamily({}).empty());
    EXPECT_TRUE(EncodeIconFamily({QImage()}).empty());
}

TEST_F(IconFamilyTest, AnIconBecomesAFamilyOfItsSizes) {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(Probe(32)));
    icon.addPixmap(QPixmap::fromImage(Probe(128)));
    IconFamilyBytes family;
    ASSERT_EQ(IconRefToIconFamily(IconRef(icon), kSelectorAllAvailableData, family), noErr);
    // The usual sizes, each asked of the icon (the larger ones from its largest image).
    EXPECT_EQ(ElementTypes(family),
              (std::vector<std::string>{"is32", "s8mk", "il32", "l8mk", "ic07", "ic08", "ic09"}));
    // Another standard size the icon holds is kept as well.
    QIcon withOwnSizes = icon;
    withOwnSizes.addPixmap(QPixmap::fromImage(Probe(48)));
    withOwnSizes.addPixmap(QPixmap::fromImage(Probe(1024)));
    ASSERT_EQ(IconRefToIconFamily(IconRef(withOwnSizes), kSelectorAllAvailableData, family), noErr);
    EXPECT_EQ(ElementTypes(family),
              (std::vector<std::string>{"is32", "s8mk", "il32", "l8mk", "ih32", "h8mk", "ic07",
                                        "ic08", "ic09", "ic10"}));

    QIcon scalable(QStringLiteral(":/icons/fldr.svg"));
    ASSERT_EQ(IconRefToIconFamily(IconRef(scalable), kSelectorAllAvailableData, family), noErr);
    std::vector<int> sizes;
    for (const QImage& img : ReadIconFamilyImages(family))
        sizes.push_back(img.width());
    EXPECT_EQ(sizes, (std::vector<int>{512, 256, 128, 32, 16}));

    EXPECT_EQ(IconRefToIconFamily(IconRef(), kSelectorAllAvailableData, family), noSuchIconErr);
    EXPECT_TRUE(family.empty());
}

TEST_F(IconFamilyTest, FilesRoundTripAndBadInputIsRefused) {
    FSSpec spec;
    std::string path = (tempHome.home() / "KRV_Menu.icns").string();
    ASSERT_EQ(FSSpecFromPath(path, spec), fnfErr); // not made yet
    IconFamilyBytes family = EncodeIconFamily({Probe(32), Probe(128)});
    ASSERT_EQ(WriteIconFile(family, spec), noErr);
    IconFamilyBytes read;
    ASSERT_EQ(ReadIconFile(spec, read), noErr);
    EXPECT_EQ(read, family);
    // Qt's own loader sees every size in the file.
    QIcon fromDisk(QString::fromStdString(path));
    EXPECT_EQ(fromDisk.availableSizes().size(), 2);

    // Not a family: refused, and the file on disk stays as it was.
    IconFamilyBytes bad = family;
    bad[7] ^= 1; // wrong total length
    EXPECT_EQ(WriteIconFile(bad, spec), paramErr);
    EXPECT_EQ(WriteIconFile({}, spec), paramErr);
    ASSERT_EQ(ReadIconFile(spec, read), noErr);
    EXPECT_EQ(read, family);

    for (const std::vector<uint8_t>& garbage :
         {std::vector<uint8_t>{}, std::vector<uint8_t>{'i', 'c', 'n', 's'},
          std::vector<uint8_t>{'i', 'c', 'n', 's', 0, 0, 0, 200, 'i', 's', '3', '2'},
          std::vector<uint8_t>{'i', 'c', 'n', 's', 0, 0, 0, 16, 'i', 'c', '0', '8', 0, 0, 0, 8},
          std::vector<uint8_t>(64, 0xFF)})
        EXPECT_TRUE(ReadIconFamilyImages(garbage).empty()) << garbage.size();

    // A folder that cannot exist (a regular file stands in its way).
    velquin::testing::writeFile(tempHome.home() / "blocker", "x");
    FSSpec blocked;
    EXPECT_NE(FSSpecFromPath((tempHome.home() / "blocker" / "x.icns").string(), blocked), noErr);
    EXPECT_NE(WriteIconFile(family, blocked), noErr);
}

// A file is read as a family only when it is a regular file starting with the family's magic
// and a length within bounds: a large file of another kind is refused after its first bytes,
// a FIFO without waiting for a writer.
TEST_F(IconFamilyTest, OnlyARegularFileWithTheFamilysHeaderIsRead) {
    namespace fs = std::filesystem;
    const fs::path folder = tempHome.home() / "chosen";
    fs::create_directories(folder);
    const auto sized = [&](const char* name, std::string head, std::uintmax_t size) {
        const fs::path p = velquin::testing::writeFile(folder / name, head);
        fs::resize_file(p, size);
        return p;
    };
    const std::string hugeDeclared("icns\x7F\xFF\xFF\xFF", 8);
    const fs::path fifo = folder / "pipe.icns";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<fs::path, OSErr> cases[] = {
        {sized("film.icns", "RIFF....AVI ", std::uintmax_t(4) << 30), paramErr},
        {sized("claims.icns", hugeDeclared, 64), paramErr},
        {sized("big.icns", std::string("icns\0\0\0\x10", 8), kMaxIconFileSize + 1), memFullErr},
        {sized("short.icns", "icn", 3), paramErr},
        {fifo, ioErr},
    };
    for (const auto& [path, expected] : cases) {
        FSSpec spec;
        ASSERT_EQ(FSSpecFromPath(path.string(), spec), noErr) << path;
        IconFamilyBytes read{1, 2, 3};
        EXPECT_EQ(ReadIconFile(spec, read), expected) << path;
        EXPECT_TRUE(read.empty()) << path;
    }
}

} // namespace
