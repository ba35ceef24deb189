// Files dropped on the list from a file manager, and the drop frame.

#include "editor_test_support.h"

#include "editor/core/add_item.h"
#include "editor/core/item_table.h"
#include "editor/core/modules.h"
#include "editor/core/painting.h"
#include "editor/core/startup.h"
#include "editor/interaction/drops.h"
#include "editor/settings/sheet_protocol.h"

#include "toolbox/desktop/finder.h"
#include "toolbox/files/aliases.h"
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace editor;
using editor::testing::Rgb;

namespace {

// Checks what happens when files are dragged over the list and dropped on it, mostly by calling
// the two drag handlers directly with hand-made mime data and window points. TrackingHandler
// answers for a drag still under way and puts up or takes down the blue frame, with gDragIn
// telling whether it is up. ReceiveHandler takes the drop and adds rows to gPref. Results are read
// from the globals, such as gTotalItem, gCurrentSelection and gScrollValue, and from the list's
// pixels. The last test sends its drags as Qt events instead.
constexpr uint32_t kBlue = 0x006392;
const QPoint kInList(100, 200);
const QPoint kOverHeader(100, 20);
const QPoint kOverScrollBar(225, 200);

class ListDrops : public editor::testing::EditorTest {
protected:
    // A drag of files under the home folder (created), and of other URLs, in that order.
    std::unique_ptr<QMimeData> files(const std::vector<std::string>& names,
                                     const QStringList& others = {}) {
        QList<QUrl> urls;
        // The other URLs go in ahead of the files, whatever the order of the arguments: one name
        // and two links give the links indexes 0 and 1 and the file index 2. Tests that look at
        // positions count on this.
        for (const QString& o : others)
            urls << QUrl(o);
        // Each name becomes a real file first, because a drop whose file does not exist is
        // refused.
        for (const std::string& n : names)
            urls << QUrl::fromLocalFile(QString::fromStdString(makeFile("drop/" + n).string()));
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }
    // Samples single pixels of the list's buffer: the left, right and bottom edges must be blue,
    // two pixels deep at the left and the bottom. The point at y 2 must not be, which tells a
    // frame from a list filled with blue.
    bool frameShown() const {
        const QImage& b = gListArea->buffer();
        return Rgb(b, 0, 0) == kBlue && Rgb(b, 1, 100) == kBlue && Rgb(b, 216, 200) == kBlue &&
               Rgb(b, 100, 359) == kBlue && Rgb(b, 100, 358) == kBlue && Rgb(b, 100, 2) != kBlue;
    }
    // Sets the row flags and the index together, as both record the selection. It does not scroll,
    // so a later change of the offset comes from the drop.
    void selectRow(int row) {
        for (int i = 0; i < gTotalItem; ++i)
            gPref[i].selected = i == row;
        gCurrentSelection = int16_t(row);
    }
};

// Text that looks like a path and image data give no items at all, while a URL list gives one
// entry per URL. Entries that are not local files stay as empty ones, so positions in the result
// match those in the drag.
TEST_F(ListDrops, OnlyFileUrlsAreFiles) {
    QMimeData text;
    text.setText(QStringLiteral("/etc/hostname"));
    EXPECT_TRUE(DragFileItems(&text).empty());
    QMimeData image;
    image.setImageData(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_TRUE(DragFileItems(&image).empty());
    auto mixed = files({"a"}, {QStringLiteral("https://example.org/"),
                               QStringLiteral("mailto:someone@example.org")});
    const auto items = DragFileItems(mixed.get());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_FALSE(items[0]);
    EXPECT_FALSE(items[1]);
    EXPECT_TRUE(items[2]);
}

// Walks one drag through its places. Over the header and the scroll bar the answer is still noErr,
// as the data is acceptable; only the frame depends on the place.
TEST_F(ListDrops, TheFrameShowsOnlyWhileAFileIsOverTheList) {
    auto data = files({"a"});
    EXPECT_EQ(TrackingHandler(data.get(), kOverHeader, true), toolbox::noErr);
    EXPECT_FALSE(gDragIn);
    EXPECT_EQ(TrackingHandler(data.get(), kOverScrollBar, true), toolbox::noErr);
    EXPECT_FALSE(gDragIn);
    EXPECT_EQ(TrackingHandler(data.get(), kInList, true), toolbox::noErr);
    EXPECT_TRUE(gDragIn);
    EXPECT_TRUE(frameShown());
    TrackingHandler(data.get(), kInList + QPoint(5, 5), true); // drawn once, still there
    EXPECT_TRUE(frameShown());
    TrackingHandler(data.get(), kOverScrollBar, true);
    EXPECT_FALSE(gDragIn);
    EXPECT_FALSE(frameShown());
    TrackingHandler(data.get(), kInList, true);
    TrackingHandler(data.get(), kInList, false); // the button came up
    EXPECT_FALSE(gDragIn);
    EXPECT_FALSE(frameShown());
}

TEST_F(ListDrops, OtherDataIsRefusedWithoutAFrame) {
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/page"))});
    // A web link arrives as a URL list just as files do, so it checks that the handlers look at
    // the URLs and not just at the format.
    for (QMimeData* data : {&text, &web}) {
        EXPECT_EQ(TrackingHandler(data, kInList, true), dragNotAcceptedErr);
        EXPECT_FALSE(gDragIn);
        EXPECT_EQ(ReceiveHandler(data, kInList), dragNotAcceptedErr);
    }
    EXPECT_EQ(gTotalItem, 0);
    EXPECT_FALSE(frameShown());
}

TEST_F(ListDrops, WithARowSelectedTheFilesGoBelowItInReverse) {
    addFiles(6);
    selectRow(4);
    // Cleared after the setup, so that finding it set at the end proves the drop marked the list
    // changed.
    gNeedUpdate = false;
    auto data = files({"P", "Q", "R"});
    EXPECT_EQ(ReceiveHandler(data.get(), kInList), toolbox::noErr);
    // Each file lands directly below row 4 and pushes the earlier ones down: P at 5, then Q at 5
    // with P at 6, then R at 5 with Q at 6 and P at 7. The selection ends on P, the first file of
    // the drag.
    const auto names = rowNames();
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names[4], QStringLiteral("f4"));
    EXPECT_EQ(names[5], QStringLiteral("R"));
    EXPECT_EQ(names[6], QStringLiteral("Q"));
    EXPECT_EQ(names[7], QStringLiteral("P"));
    EXPECT_EQ(names[8], QStringLiteral("f5"));
    EXPECT_EQ(gCurrentSelection, 7);
    for (int i = 0; i < gTotalItem; ++i)
        EXPECT_EQ(gPref[i].selected, i == 7) << i;
    EXPECT_TRUE(gNeedUpdate);
    EXPECT_FALSE(gDropCount);
}

TEST_F(ListDrops, SelectionMovedOntoTheFirstFileIsScrolledIntoView) {
    addFiles(20);
    selectRow(17);
    auto data = files({"P", "Q", "R"});
    ASSERT_EQ(ReceiveHandler(data.get(), kInList), toolbox::noErr);
    EXPECT_EQ(gCurrentSelection, 20);
    EXPECT_EQ(gPref[20].name, QStringLiteral("P"));
    // Rows are 20 pixels high and 360 pixels show. Row 20 ends at 21 * 20 = 420, so the least
    // offset that shows it whole is 420 - 360 = 60, short of the maximum of 100 for 23 rows.
    EXPECT_EQ(gScrollValue, 20 * 21 - 360);
}

TEST_F(ListDrops, WithoutASelectionTheFilesAreAppendedInOrder) {
    addFiles(2);
    // A web link first: only the file after it is taken.
    auto data = files({"P", "Q"}, {QStringLiteral("https://example.org/")});
    EXPECT_EQ(ReceiveHandler(data.get(), kInList), toolbox::noErr);
    EXPECT_EQ(rowNames(), (std::vector<QString>{QStringLiteral("f0"), QStringLiteral("f1"),
                                                QStringLiteral("P"), QStringLiteral("Q")}));
    // With nothing selected before, the drop selects nothing. Four rows take 80 of the 360 pixels,
    // so the offset stays 0.
    EXPECT_EQ(gCurrentSelection, -1);
    EXPECT_EQ(gScrollValue, 0);
}

// Names that are not UTF-8 keep their bytes from the drop to the item, and two of them that
// differ only in such bytes show apart.
TEST_F(ListDrops, NamesThatAreNotUtf8KeepTheirBytesAndShowApart) {
    const std::string e9 = makeFile("drop/caf\xE9.txt").string();
    const std::string e8 = makeFile("drop/caf\xE8.txt").string();
    auto data = std::make_unique<QMimeData>();
    // The URI list is written as raw bytes, one URI per CRLF-ended line. Going through QString, as
    // files() does, would replace the bytes E9 and E8, which are not valid UTF-8 here, and both
    // names would become the same.
    data->setData(QStringLiteral("text/uri-list"),
                  QByteArray::fromStdString(toolbox::FileUriFromPath(e9) + "\r\n" +
                                            toolbox::FileUriFromPath(e8) + "\r\n"));
    EXPECT_EQ(ReceiveHandler(data.get(), kInList), toolbox::noErr);
    ASSERT_EQ(gTotalItem, 2);
    const std::string expected[] = {e9, e8};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(gPref[i].alias);
        // Resolving the alias must give back the exact path bytes; the row's text cannot show
        // this, as it holds an escaped form of the name.
        toolbox::AliasHandle alias = *gPref[i].alias;
        std::string path;
        bool changed = false;
        ASSERT_EQ(toolbox::ResolveAliasToPath(alias, path, changed), toolbox::noErr);
        EXPECT_EQ(path, expected[i]);
    }
    EXPECT_EQ(rowNames(), (std::vector<QString>{QStringLiteral("caf\\xE9.txt"),
                                                QStringLiteral("caf\\xE8.txt")}));
}

TEST_F(ListDrops, RefusedDrops) {
    addFiles(2);
    auto data = files({"P"});
    // The header refuses a drop although it accepts a drag passing over it.
    EXPECT_EQ(ReceiveHandler(data.get(), kOverHeader), dragNotAcceptedErr);
    gOtherWindowOpen = true;
    EXPECT_EQ(TrackingHandler(data.get(), kInList, true), dragNotAcceptedErr);
    EXPECT_EQ(ReceiveHandler(data.get(), kInList), dragNotAcceptedErr);
    // Must be cleared before the next drop, or that one would be refused for the open window and
    // not for the missing file.
    gOtherWindowOpen = false;
    EXPECT_EQ(gTotalItem, 2);
    // A file that is gone by the time it is dropped adds nothing.
    QMimeData gone;
    gone.setUrls(
        {QUrl::fromLocalFile(QString::fromStdString((tempHome.home() / "nothing").string()))});
    EXPECT_EQ(ReceiveHandler(&gone, kInList), dragNotAcceptedErr);
    EXPECT_EQ(gTotalItem, 2);
}

TEST_F(ListDrops, AFullListRefusesAndAFillingListKeepsWhatFit) {
    addFiles(89);
    auto data = files({"P", "Q", "R"});
    // Two of the three files fit: 89 rows grow to 91, with P and Q at indexes 89 and 90, and R is
    // left out. Taking part of a drag still counts as success; only a drop that adds nothing is
    // refused, as the second one shows.
    EXPECT_EQ(ReceiveHandler(data.get(), kInList), toolbox::noErr);
    EXPECT_EQ(gTotalItem, 91);
    EXPECT_EQ(rowNames()[89], QStringLiteral("P"));
    EXPECT_EQ(rowNames()[90], QStringLiteral("Q"));
    gNeedUpdate = false;
    EXPECT_EQ(ReceiveHandler(data.get(), kInList), dragNotAcceptedErr);
    EXPECT_EQ(gTotalItem, 91);
}

// Qt's drag events on the window reach the handlers.
TEST_F(ListDrops, AFileManagersDragThroughQtsEvents) {
    addFiles(1);
    auto data = files({"P"});
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // Entering over the header is accepted without a frame. Were it refused, the drag could not go
    // on into the list.
    QDragEnterEvent enter(kOverHeader, actions, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(gMainContent, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_FALSE(gDragIn);
    QDragMoveEvent move(kInList, actions, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(gMainContent, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_TRUE(gDragIn);
    // The drop itself must take the frame down, since no leave event is sent here.
    QDropEvent drop(QPointF(kInList), actions, data.get(), Qt::NoButton, {});
    QApplication::sendEvent(gMainContent, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(gDragIn);
    EXPECT_EQ(gTotalItem, 2);
    EXPECT_FALSE(frameShown());

    QMimeData text;
    text.setText(QStringLiteral("hello"));
    // Sent over the list, where files would be accepted, so the refusal can only come from the
    // data.
    QDragEnterEvent refused(kInList, actions, &text, Qt::LeftButton, {});
    QApplication::sendEvent(gMainContent, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_FALSE(gDragIn);
}

} // namespace
