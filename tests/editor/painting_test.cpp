// The main window's painting: list geometry, the three row styles, the header band, the
// insertion marker, and what assistive tools are told about the list.

#include "editor_test_support.h"

#include "editor/core/add_item.h"
#include "editor/core/item_table.h"
#include "editor/core/painting.h"
#include "editor/core/row_images.h"
#include "editor/core/startup.h"

#include <QAccessible>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace editor;
using editor::testing::Command;
using editor::testing::Rgb;

namespace {

constexpr uint32_t kBackground = 0xF3F3F3;
constexpr uint32_t kSeparator = 0xD2E1F3;

uint32_t Hilite() {
    return gHiliteColor.toQColor().rgb() & 0xFFFFFF;
}

class Painting : public editor::testing::EditorTest {
protected:
    // The list area as it is on screen, in list coordinates (window y - 48).
    QImage screen() {
        PaintMainWindow(false);
        return gListArea->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    void separators(int n) {
        for (int i = 0; i < n; ++i)
            Command("ADDS");
    }
    void select(int row) {
        for (int n = 0; n < 200 && gCurrentSelection < row; ++n)
            QTest::keyClick(gListArea, Qt::Key_Down);
        ASSERT_EQ(gCurrentSelection, row);
    }
    // Every pixel of rows [top, bottom) of image has colour c.
    void expectRows(const QImage& image, int top, int bottom, uint32_t c) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(Rgb(image, x, y), c) << "at " << x << "," << y;
    }
};

TEST_F(Painting, TheListAreaSitsBelowTheHeaderAtItsWidth) {
    EXPECT_EQ(gWinRect.width(), 358);
    EXPECT_EQ(gListWidth, 218);
    EXPECT_EQ(gListRect, QRect(0, 48, 218, 360));
    EXPECT_EQ(gListArea->geometry(), gListRect);
    const QImage s = screen();
    EXPECT_EQ(s.size(), QSize(218, 360));
    expectRows(s, 0, 360, kBackground); // an empty list
}

TEST_F(Painting, RowsAre20PixelsWithTheGroundBelowTheLast) {
    separators(17);
    QImage s = screen();
    expectRows(s, 0, 340, kSeparator);
    expectRows(s, 340, 360, kBackground);
    separators(1);
    s = screen();
    expectRows(s, 0, 360, kSeparator);
}

TEST_F(Painting, ScrolledToTheEndTheLastRowEndsAtTheListsBottom) {
    separators(25);
    select(24); // the last row, selected, scrolls the list to 20 * 25 - 360
    EXPECT_EQ(gScrollValue, 140);
    const QImage s = screen();
    expectRows(s, 320, 340, kSeparator);
    expectRows(s, 340, 360, Hilite());
}

TEST_F(Painting, TheSelectedRowShowsItsSelectedImageUntilTheSelectionMoves) {
    separators(3);
    select(1);
    QImage s = screen();
    expectRows(s, 0, 20, kSeparator);
    expectRows(s, 20, 40, Hilite());
    QTest::keyClick(gListArea, Qt::Key_Down);
    s = screen();
    expectRows(s, 20, 40, kSeparator);
    expectRows(s, 40, 60, Hilite());
}

TEST_F(Painting, AResolvedRowHasItsIconAndABlackNameInPlace) {
    toolbox::FSSpec spec;
    ASSERT_EQ(toolbox::FSSpecFromPath(makeFile("Notes.txt").string(), spec), toolbox::noErr);
    AddItem(spec, kAddMode);
    const QImage& normal = gPref[0].normalPicture;
    const QImage& selected = gPref[0].selectedPicture;
    ASSERT_EQ(normal.size(), QSize(218, 20));
    // Outside the icon (12, 2, 28, 18) and the name (from x 35) there is only the ground.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 35; ++x) {
            if (x >= 12 && x < 28 && y >= 2 && y < 18) continue;
            ASSERT_EQ(Rgb(normal, x, y), kBackground) << x << "," << y;
            ASSERT_EQ(Rgb(selected, x, y), Hilite()) << x << "," << y;
        }
    int iconPixels = 0, darkest = 0xFF;
    for (int y = 2; y < 18; ++y)
        for (int x = 12; x < 28; ++x)
            iconPixels += Rgb(normal, x, y) != kBackground;
    for (int y = 0; y < 20; ++y)
        for (int x = 35; x < 218; ++x)
            darkest = std::min(darkest, qGray(normal.pixel(x, y)));
    EXPECT_GT(iconPixels, 20);
    EXPECT_LT(darkest, 0x20); // black text
}

TEST_F(Painting, TheHeaderBandHasItsPlacardAndFill) {
    QImage band(358 + 1, 48, QImage::Format_RGB32);
    band.fill(Qt::white);
    QPainter p(&band);
    PaintHeader(p, 358);
    p.end();
    EXPECT_EQ(Rgb(band, 356, 45), kBackground); // inner fill 1, 1, 357, 46
    EXPECT_EQ(Rgb(band, 358, 20), 0x8C8C8Cu);   // the placard's frame
    EXPECT_EQ(Rgb(band, 20, 47), 0x8C8C8Cu);
    // The header picture is drawn over the fill.
    int drawn = 0;
    for (int x = 2; x < 350; ++x)
        drawn += Rgb(band, x, 20) != kBackground;
    EXPECT_GT(drawn, 40);
}

TEST_F(Painting, AWideWindowGetsTheHeaderExtensionAndANarrowerList) {
    auto extensionPixels = [](int width) {
        QImage band(448, 48, QImage::Format_RGB32);
        band.fill(Qt::white);
        QPainter p(&band);
        PaintHeader(p, width);
        p.end();
        int n = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 360; x < 448; ++x)
                n += Rgb(band, x, y) != 0xFFFFFF;
        return n;
    };
    EXPECT_EQ(extensionPixels(358), 0);
    EXPECT_GT(extensionPixels(448), 0);

    gWinRect = QRect(0, 0, 448, 416);
    SetListGeometry();
    EXPECT_EQ(gListWidth, 200);
    EXPECT_EQ(gListRect, QRect(0, 48, 200, 360));
    gWinRect = QRect(0, 0, 358, 416);
    SetListGeometry();
    EXPECT_EQ(gListWidth, 218);
}

TEST_F(Painting, TheInsertionMarkerSitsAboveTheSlotsRow) {
    separators(5);
    gDrag = true;
    gDragValue = 0; // window y 47 to 49: list rows 0 and 1
    QImage s = ComposeListArea();
    expectRows(s, 0, 2, 0x006392);
    expectRows(s, 2, 20, kSeparator);
    gDragValue = 3; // window y 106 to 108
    s = ComposeListArea();
    expectRows(s, 57, 58, kSeparator);
    expectRows(s, 58, 61, 0x006392);
    expectRows(s, 61, 62, kSeparator);
    gLowest = true; // pinned to the bottom edge: window y 406 to 408
    s = ComposeListArea();
    expectRows(s, 358, 360, 0x006392);
    gDrag = gLowest = false;
}

TEST_F(Painting, AssistiveToolsReadTheListsRowsByName) {
    addFiles(2);
    Command("ADDS");
    select(1);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(gListArea);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), "Items");
    ASSERT_EQ(list->childCount(), 3);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), "f0");
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), "f1");
    EXPECT_EQ(list->child(2)->text(QAccessible::Name), "Separator");
    EXPECT_EQ(list->child(2)->role(), QAccessible::Separator);
    EXPECT_TRUE(list->child(1)->state().selected);
    EXPECT_FALSE(list->child(0)->state().selected);
    EXPECT_EQ(list->indexOfChild(list->child(1)), 1);
    Command("DELA");
    EXPECT_EQ(list->childCount(), 0);
}

} // namespace

namespace {

// On a screen scaled by two (QT_SCALE_FACTOR=2 in the second run of this test), the list, its
// rows and the header pictures have a pixel of their own for every screen pixel: nothing is
// drawn at one unit a pixel and scaled up. The geometry, in units, stays.
TEST_F(Painting, ThePicturesHaveTheScreensPixels) {
    const qreal ratio = gMainContent->devicePixelRatioF();
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) {
        ASSERT_EQ(ratio, 2.0);
    }
    addFiles(2);
    Command("ADDS");
    const QSize row(gListWidth, kRowHeight);
    for (int i = 0; i < gTotalItem; ++i) {
        for (const QImage* picture : {&gPref[i].normalPicture, &gPref[i].selectedPicture}) {
            EXPECT_EQ(picture->devicePixelRatio(), ratio) << "row " << i;
            EXPECT_EQ(picture->size(), row * ratio) << "row " << i;
        }
    }
    EXPECT_EQ(gListRect, QRect(0, 48, 218, 360));
    EXPECT_EQ(gListArea->geometry(), gListRect);

    // What the screen shows is the list's picture itself, pixel for pixel.
    const QImage shown = screen();
    const QImage buffer = gListArea->buffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(218, 360) * ratio);
    ASSERT_EQ(buffer.size(), shown.size());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_EQ(Rgb(shown, x, y), Rgb(buffer, x, y)) << x << "," << y;

    gHeaderBand->grab(); // paints the band, which makes its pictures
    EXPECT_EQ(gPic.devicePixelRatio(), ratio);
    EXPECT_EQ(gPic.width(), qRound(kHeaderWidth * ratio));
}

} // namespace

namespace {

// At start-up the window, at its full size with its menu bar, is centred across its screen
// and a little above the middle; a window taken at a size it did not have yet would sit off.
TEST_F(Painting, TheMainWindowStartsCentredOnItsScreen) {
    ASSERT_TRUE(gMainWindow->isVisible());
    const QRect screen = gMainWindow->screen()->geometry();
    const QRect window = gMainWindow->frameGeometry();
    // Within the few pixels the platform may add once the window shows.
    EXPECT_NEAR(window.x(), screen.x() + (screen.width() - window.width()) / 2, 2);
    EXPECT_NEAR(window.y(), screen.y() + (screen.height() - window.height()) / 2 - 50, 2);
}

} // namespace
