// The menu icon sheet: the well, the standard icon, drops and pastes, the choose dialog, the
// menu icon file as written (read back by a reading of the icns layout of the test's own) and
// the change-icon event sent after every change.

#include "editor_test_support.h"

#include "editor/core/choose_dialog.h"
#include "editor/core/modules.h"
#include "editor/core/startup.h"
#include "editor/settings/about_quit_alert.h"
#include "editor/settings/icon_window.h"
#include "editor/settings/menu_icon_file.h"
#include "editor/settings/sheet_protocol.h"
#include "support/disk_full.h"
#include "support/private_bus.h"
#include "toolbox/desktop/controls.h"
#include "toolbox/desktop/icon_family.h"
#include "toolbox/desktop/input.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/desktop/menu_link.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <sys/stat.h>

using namespace editor;
using editor::testing::ClickCommand;
using editor::testing::Command;
using editor::testing::WhenModalShows;
using velquin::testing::readFile;
using velquin::testing::writeFile;
using namespace toolbox::literals;

namespace fs = std::filesystem;

namespace {

// ---- The icns layout and the AppleDouble sidecar, read here without the toolbox ----------------

uint32_t Be32(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
uint16_t Be16(const std::string& b, size_t at) {
    return uint16_t((uint8_t(b[at]) << 8) | uint8_t(b[at + 1]));
}

// The element types of an icon family and their data lengths; a layout that does not add up
// is a failure.
std::map<std::string, uint32_t> IcnsElements(const std::string& file) {
    std::map<std::string, uint32_t> elements;
    EXPECT_GE(file.size(), 8u);
    if (file.size() < 8) return elements;
    EXPECT_EQ(file.substr(0, 4), "icns");
    EXPECT_EQ(Be32(file, 4), file.size()) << "the declared length is the file's";
    size_t at = 8;
    while (at + 8 <= file.size()) {
        const uint32_t length = Be32(file, at + 4);
        EXPECT_GE(length, 8u);
        if (length < 8 || at + length > file.size()) break;
        elements[file.substr(at, 4)] = length - 8;
        at += length;
    }
    EXPECT_EQ(at, file.size()) << "the elements tile the family";
    return elements;
}

struct FinderInfo {
    std::string type, creator;
    uint16_t flags = 0;
};

// The Finder info entry (ID 9) of an AppleDouble version 2 file.
std::optional<FinderInfo> SidecarFinderInfo(const std::string& sidecar) {
    if (sidecar.size() < 26 || Be32(sidecar, 0) != 0x00051607 || Be32(sidecar, 4) != 0x00020000)
        return std::nullopt;
    const uint16_t count = Be16(sidecar, 24);
    for (uint16_t i = 0; i < count; ++i) {
        const size_t entry = 26 + size_t(i) * 12;
        if (entry + 12 > sidecar.size()) return std::nullopt;
        if (Be32(sidecar, entry) != 9) continue;
        const uint32_t offset = Be32(sidecar, entry + 4);
        if (Be32(sidecar, entry + 8) < 10 || offset + 10 > sidecar.size()) return std::nullopt;
        return FinderInfo{sidecar.substr(offset, 4), sidecar.substr(offset + 4, 4),
                          Be16(sidecar, offset + 8)};
    }
    return std::nullopt;
}

QImage Solid(int size, QColor colour) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

toolbox::Event CommandEvent(const char* code) {
    toolbox::Event e;
    e.eventClass = toolbox::kEventClassCommand;
    e.kind = toolbox::kEventCommandProcess;
    e.commandID = toolbox::FourCCFromString(code);
    return e;
}

std::string Bytes(const toolbox::IconFamilyBytes& b) {
    return std::string(b.begin(), b.end());
}

class IconSheet : public editor::testing::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        recorder.emplace();
    }
    fs::path iconFile() const { return tempHome.dataHome() / "velquin" / "KRV_Menu.icns"; }
    fs::path sidecar() const { return tempHome.dataHome() / "velquin" / "._KRV_Menu.icns"; }
    std::string iconBytes() const {
        return fs::exists(iconFile()) ? readFile(iconFile()) : std::string();
    }
    void putMenuIcon(const toolbox::IconFamilyBytes& family) {
        writeFile(iconFile(), Bytes(family));
    }

    // The change-icon events sent so far.
    int changeEvents() const {
        int n = 0;
        for (const auto& sent : recorder->events())
            if (sent.event.eventClass == toolbox::kVelquinMenuEventClass &&
                sent.event.eventID == toolbox::kChangeIconEventID)
                ++n;
        return n;
    }

    void open() {
        Command("AMOD");
        ASSERT_NE(gIconWindow, nullptr);
    }
    // The colour at the middle of the well's picture.
    static uint32_t wellColour() {
        auto* well = qobject_cast<QLabel*>(gIconWellRef);
        EXPECT_NE(well, nullptr);
        if (!well) return 0;
        const QImage img = well->pixmap().toImage();
        return editor::testing::Rgb(img, img.width() / 2, img.height() / 2);
    }
    // The colour of the middle of the icon's picture at 64 pixels.
    static uint32_t middle(const QIcon& icon) {
        const QImage img = icon.pixmap(QSize(64, 64), 1.0).toImage();
        return editor::testing::Rgb(img, img.width() / 2, img.height() / 2);
    }
    static uint32_t standardColour() {
        return middle(EditorFamilyIcon(kStandardMenuIconFamily).icon());
    }
    // The colour in the middle of the menu icon file's largest picture (0 when none).
    uint32_t fileColour() const {
        const std::string bytes = iconBytes();
        const std::vector<uint8_t> v(bytes.begin(), bytes.end());
        const auto images = toolbox::ReadIconFamilyImages(v);
        if (images.empty()) return 0;
        return editor::testing::Rgb(images.front(), images.front().width() / 2,
                                    images.front().height() / 2);
    }

    // A drag of local files (made under the home folder unless they exist) and other URLs.
    std::unique_ptr<QMimeData> drag(const std::vector<fs::path>& files,
                                    const QStringList& others = {}) {
        QList<QUrl> urls;
        for (const fs::path& f : files)
            urls << QUrl::fromLocalFile(QString::fromStdString(f.string()));
        for (const QString& o : others)
            urls << QUrl(o);
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }
    fs::path iconsFile(QColor colour) {
        fs::path p = tempHome.home() / "pictures" / "tile.icns";
        writeFile(p, Bytes(toolbox::EncodeIconFamily({Solid(32, colour), Solid(128, colour)})));
        return p;
    }
    fs::path pngFile(QColor colour, int size = 40) {
        fs::path p = tempHome.home() / "pictures" / "square.png";
        fs::create_directories(p.parent_path());
        Solid(size, colour).save(QString::fromStdString(p.string()), "PNG");
        return p;
    }
    // The family the file manager's icon of path gives.
    static std::string finderFamily(const fs::path& path) {
        toolbox::FSSpec spec;
        EXPECT_EQ(toolbox::FSSpecFromPath(path.string(), spec), toolbox::noErr);
        toolbox::IconFamilyBytes family;
        EXPECT_EQ(MakeIconFamilyFromItem(spec, false, family), toolbox::noErr);
        return Bytes(family);
    }
    QPoint inWell() const { return gIconWellRect.center(); }

    std::optional<velquin::testing::AESendRecorder> recorder;
};

// ---- Opening, the standard icon ------------------------------------------------------------

TEST_F(IconSheet, OpensOverTheMainWindowWithTheWellAndItsDropTarget) {
    open();
    EXPECT_EQ(toolbox::GetWindowTitle(gMainWindow), "Change Menu Icon");
    ASSERT_NE(gIconWellRef, nullptr);
    EXPECT_EQ(gIconWellRect, gIconWellRef->geometry().adjusted(2, 2, -2, -2));
    EXPECT_TRUE(gOtherWindowOpen);
    // Closing changes nothing on disk and tells nobody.
    EXPECT_EQ(IconWindowEventHandler(CommandEvent("clos")), toolbox::noErr);
    EXPECT_EQ(gIconWindow, nullptr);
    EXPECT_EQ(gIconWellRef, nullptr);
    EXPECT_FALSE(gOtherWindowOpen);
    EXPECT_EQ(toolbox::GetWindowTitle(gMainWindow), gPreferenceName.str());
    EXPECT_FALSE(fs::exists(iconFile()));
    EXPECT_EQ(changeEvents(), 0);
}

TEST_F(IconSheet, StandardIconWithAndWithoutAFileAndForAFileWithoutAPicture) {
    struct Case {
        const char* what;
        std::optional<std::string> file;
        uint32_t shownFirst;
    };
    const std::string red = Bytes(toolbox::EncodeIconFamily({Solid(32, Qt::red)}));
    const Case cases[] = {
        {"no file", std::nullopt, standardColour()},
        {"a red icon", red, 0xFF0000},
        {"a file without a picture", std::string("icns\0\0\0\x10junkjunk", 16), standardColour()}};
    for (const Case& c : cases) {
        fs::remove(iconFile());
        if (c.file) writeFile(iconFile(), *c.file);
        recorder->clear();
        open();
        EXPECT_EQ(wellColour(), c.shownFirst) << c.what;
        // 'CIL1' is left to the standard handlers after its work.
        EXPECT_EQ(IconWindowEventHandler(CommandEvent("CIL1")), toolbox::eventNotHandledErr);
        EXPECT_FALSE(fs::exists(iconFile())) << c.what;
        EXPECT_FALSE(fs::exists(sidecar())) << c.what;
        EXPECT_EQ(wellColour(), standardColour()) << c.what;
        EXPECT_EQ(changeEvents(), 1) << c.what;
        ClickCommand(gIconWindow, "clos");
    }
}

// The well's picture has the screen's pixels (run again with the screen scaled by two): the
// standard drawing and a family's larger pictures, never a small one enlarged.
TEST_F(IconSheet, TheWellIsDrawnAtTheScreensScale) {
    for (bool custom : {false, true}) {
        if (custom)
            putMenuIcon(toolbox::EncodeIconFamily({Solid(64, Qt::red), Solid(128, Qt::blue)}));
        open();
        auto* well = qobject_cast<QLabel*>(gIconWellRef);
        ASSERT_NE(well, nullptr);
        const qreal scale = well->devicePixelRatioF();
        const QPixmap picture = well->pixmap();
        EXPECT_EQ(picture.devicePixelRatio(), scale) << custom;
        EXPECT_EQ(picture.width(), qRound(64 * scale)) << custom;
        if (custom) {
            EXPECT_EQ(wellColour(), scale > 1 ? 0x0000FFu : 0xFF0000u);
        }
        // The picture and the ring fit inside the well.
        EXPECT_LE(picture.width() / scale, gIconWellRect.width());
        ClickCommand(gIconWindow, "clos");
    }
}

// ---- Drops ---------------------------------------------------------------------------------

TEST_F(IconSheet, AnIconFileDroppedWithExactlyAltGivesItsOwnPicturesElseTheFileManagersIcon) {
    const fs::path tile = iconsFile(Qt::blue);
    const std::string managers = finderFamily(tile);
    ASSERT_FALSE(managers.empty());
    open();
    const std::pair<uint32_t, bool> cases[] = {
        {toolbox::optionKey, true},
        {0, false},
        {toolbox::optionKey | toolbox::shiftKey, false},
        {toolbox::optionKey | toolbox::alphaLock, false},
        {toolbox::optionKey | toolbox::cmdKey, false},
    };
    int sent = 0;
    for (const auto& [modifiers, ownPictures] : cases) {
        fs::remove(iconFile());
        auto data = drag({tile});
        EXPECT_EQ(IconWindowReceiveHandler(data.get(), inWell(), modifiers), toolbox::noErr);
        EXPECT_EQ(changeEvents(), ++sent) << modifiers;
        if (ownPictures) {
            EXPECT_EQ(fileColour(), 0x0000FFu);
            EXPECT_EQ(wellColour(), 0x0000FFu);
            // Its two pictures, as they are.
            std::set<std::string> types;
            for (const auto& [type, length] : IcnsElements(iconBytes()))
                types.insert(type);
            EXPECT_EQ(types, (std::set<std::string>{"il32", "l8mk", "ic07"}));
        } else {
            EXPECT_EQ(iconBytes(), managers) << modifiers;
            EXPECT_NE(wellColour(), 0x0000FFu) << modifiers;
        }
    }
}

// A PNG is an icon file too: with Alt its picture in the usual sizes, else its kind's icon.
// A folder gives the folder's icon either way.
TEST_F(IconSheet, APngAndAFolderDropped) {
    const fs::path png = pngFile(Qt::green, 40);
    const fs::path folder = tempHome.home() / "Projects";
    fs::create_directories(folder);
    open();
    auto data = drag({png});
    ASSERT_EQ(IconWindowReceiveHandler(data.get(), inWell(), toolbox::optionKey), toolbox::noErr);
    EXPECT_EQ(fileColour(), 0x00FF00u);
    std::set<std::string> types;
    for (const auto& [type, length] : IcnsElements(iconBytes()))
        types.insert(type);
    EXPECT_EQ(types,
              (std::set<std::string>{"is32", "s8mk", "il32", "l8mk", "ic07", "ic08", "ic09"}));
    ASSERT_EQ(IconWindowReceiveHandler(data.get(), inWell(), 0), toolbox::noErr);
    EXPECT_EQ(iconBytes(), finderFamily(png));
    EXPECT_NE(fileColour(), 0x00FF00u);

    auto folderDrag = drag({folder});
    for (uint32_t modifiers : {0u, uint32_t(toolbox::optionKey)}) {
        ASSERT_EQ(IconWindowReceiveHandler(folderDrag.get(), inWell(), modifiers), toolbox::noErr);
        EXPECT_EQ(iconBytes(), finderFamily(folder));
    }
    EXPECT_EQ(changeEvents(), 4);
}

// An application's desktop entry gives the icon it names, drawn at each of the usual sizes.
TEST_F(IconSheet, AnApplicationGivesItsOwnIconInTheUsualSizes) {
    const fs::path mark = writeFile(tempHome.home() / "icons" / "mark.svg",
                                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" "
                                    "height=\"8\"><rect width=\"8\" height=\"8\" "
                                    "fill=\"#0000ff\"/></svg>");
    const fs::path entry = writeFile(tempHome.dataHome() / "applications" / "marker.desktop",
                                     "[Desktop Entry]\nType=Application\nName=Marker\nExec=true\n"
                                     "Icon=" +
                                         mark.string() + "\n");
    open();
    auto data = drag({entry});
    ASSERT_EQ(IconWindowReceiveHandler(data.get(), inWell(), 0), toolbox::noErr);
    std::set<std::string> types;
    for (const auto& [type, length] : IcnsElements(iconBytes()))
        types.insert(type);
    EXPECT_EQ(types,
              (std::set<std::string>{"is32", "s8mk", "il32", "l8mk", "ic07", "ic08", "ic09"}));
    EXPECT_EQ(fileColour(), 0x0000FFu);
    EXPECT_EQ(wellColour(), 0x0000FFu);
}

// What is not exactly one existing local file is refused before anything is touched: the file,
// the well and Velquin Menu are left alone, and no ring is drawn.
TEST_F(IconSheet, RefusedDragsTouchNothing) {
    const fs::path png = pngFile(Qt::green);
    const fs::path other = writeFile(tempHome.home() / "other.txt", "x");
    putMenuIcon(toolbox::EncodeIconFamily({Solid(32, Qt::red)}));
    const std::string before = iconBytes();
    open();
    struct Case {
        const char* what;
        std::unique_ptr<QMimeData> data;
        QPoint where;
    };
    auto text = std::make_unique<QMimeData>();
    text->setText(QString::fromStdString(png.string()));
    std::vector<Case> cases;
    cases.push_back({"two files", drag({png, other}), inWell()});
    cases.push_back({"text", std::move(text), inWell()});
    cases.push_back(
        {"a web link", drag({}, {QStringLiteral("https://example.org/a.png")}), inWell()});
    cases.push_back(
        {"a file and a link", drag({png}, {QStringLiteral("https://example.org/")}), inWell()});
    cases.push_back({"a missing file", drag({tempHome.home() / "gone.png"}), inWell()});
    cases.push_back(
        {"a remote file", drag({}, {QStringLiteral("file://elsewhere/etc/passwd")}), inWell()});
    cases.push_back({"nothing", drag({}), inWell()});
    cases.push_back({"outside the well", drag({png}), gIconWellRect.bottomRight() + QPoint(1, 1)});
    cases.push_back({"on the well's edge", drag({png}), gIconWellRect.topLeft() - QPoint(1, 1)});
    for (const Case& c : cases) {
        EXPECT_EQ(IconWindowTrackingHandler(c.data.get(), c.where, true),
                  toolbox::dragNotAcceptedErr)
            << c.what;
        EXPECT_FALSE(gIconWellRing) << c.what;
        EXPECT_EQ(IconWindowReceiveHandler(c.data.get(), c.where, toolbox::optionKey),
                  toolbox::dragNotAcceptedErr)
            << c.what;
    }
    EXPECT_EQ(iconBytes(), before);
    EXPECT_EQ(wellColour(), 0xFF0000u);
    EXPECT_EQ(changeEvents(), 0);
    EXPECT_EQ(gAlertWindow, nullptr);
}

TEST_F(IconSheet, TheRingShowsOnlyWhileAFileIsOverTheWellWithTheButtonDown) {
    const fs::path png = pngFile(Qt::green);
    open();
    auto data = drag({png});
    QWidget* ring = gIconWindow->findChild<QWidget*>(QStringLiteral("iconWellRing"));
    ASSERT_NE(ring, nullptr);
    gIconWindow->findChild<QWidget*>(QStringLiteral("closeButton"))->setFocus();
    EXPECT_EQ(IconWindowTrackingHandler(data.get(), inWell(), true), toolbox::noErr);
    EXPECT_TRUE(gIconWellRing);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(ring->geometry().contains(gIconWellRect));
    EXPECT_EQ(IconWindowTrackingHandler(data.get(), QPoint(2, 2), true),
              toolbox::dragNotAcceptedErr);
    EXPECT_FALSE(gIconWellRing);
    EXPECT_FALSE(ring->isVisible());
    EXPECT_EQ(IconWindowTrackingHandler(data.get(), inWell(), true), toolbox::noErr);
    EXPECT_EQ(IconWindowTrackingHandler(data.get(), inWell(), false), toolbox::dragNotAcceptedErr);
    EXPECT_FALSE(gIconWellRing);
}

// A file manager's drag through Qt's own events, with the keys held read at the drop.
TEST_F(IconSheet, AFileManagersDragThroughQtsEvents) {
    const fs::path tile = iconsFile(Qt::blue);
    open();
    auto data = drag({tile});
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(inWell(), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(gIconWindow, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(gIconWellRing);
    fakeDesktop.input().setKeyModifiers(toolbox::optionKey);
    QDropEvent drop(QPointF(inWell()), actions, data.get(), Qt::NoButton, Qt::AltModifier);
    QApplication::sendEvent(gIconWindow, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(gIconWellRing);
    EXPECT_EQ(fileColour(), 0x0000FFu);
    EXPECT_EQ(changeEvents(), 1);
}

// ---- The file as written ------------------------------------------------------------------

TEST_F(IconSheet, TheWrittenFamilyAndItsFinderInfo) {
    const fs::path svg = writeFile(tempHome.home() / "mark.svg",
                                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                                   "height=\"10\"><rect width=\"10\" height=\"10\" "
                                   "fill=\"#ff0000\"/><rect x=\"4\" y=\"4\" width=\"2\" "
                                   "height=\"2\" fill=\"#0000ff\"/></svg>");
    toolbox::FSSpec spec;
    ASSERT_EQ(toolbox::FSSpecFromPath(svg.string(), spec), toolbox::noErr);
    ASSERT_EQ(CreateIconDocument(spec, true), IconDocumentResult::Written);
    const std::string file = iconBytes();
    const auto elements = IcnsElements(file);
    // The usual sizes: 16 and 32 as compressed channels with their masks, the rest as PNG.
    std::set<std::string> types;
    for (const auto& [type, length] : elements)
        types.insert(type);
    EXPECT_EQ(types,
              (std::set<std::string>{"is32", "s8mk", "il32", "l8mk", "ic07", "ic08", "ic09"}));
    EXPECT_EQ(elements.at("s8mk"), 16u * 16u);
    EXPECT_EQ(elements.at("l8mk"), 32u * 32u);
    const std::map<std::string, uint32_t> pngWidths{{"ic07", 128}, {"ic08", 256}, {"ic09", 512}};
    for (const char* png : {"ic07", "ic08", "ic09"}) {
        const size_t at = file.find(png);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(file.substr(at + 8, 8), "\x89PNG\r\n\x1a\n") << png;
        EXPECT_EQ(Be32(file, at + 8 + 16), pngWidths.at(png)) << png; // the IHDR width
    }
    // The drawing at 16 pixels: its blue middle on red.
    std::vector<uint8_t> bytes(file.begin(), file.end());
    const auto images = toolbox::ReadIconFamilyImages(bytes);
    ASSERT_FALSE(images.empty());
    const QImage& small = images.back();
    ASSERT_EQ(small.width(), 16);
    EXPECT_EQ(editor::testing::Rgb(small, 7, 7), 0x0000FFu);
    EXPECT_EQ(editor::testing::Rgb(small, 5, 7), 0xFF0000u);

    const auto info = SidecarFinderInfo(readFile(sidecar()));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, "pref");
    EXPECT_EQ(info->creator, "ZQKO");
    EXPECT_EQ(info->flags & 0x4000, 0x4000);
}

// The family is made before the old file goes: an item without a picture, a write that fails
// and the menu icon file chosen itself all leave a usable menu icon.
TEST_F(IconSheet, TheOldFileStaysUnlessANewFamilyWasWritten) {
    putMenuIcon(toolbox::EncodeIconFamily({Solid(32, Qt::red)}));
    const std::string before = iconBytes();
    open();

    toolbox::FSSpec gone;
    EXPECT_EQ(toolbox::FSSpecFromPath((tempHome.home() / "gone.icns").string(), gone),
              toolbox::fnfErr);
    EXPECT_EQ(CreateIconDocument(gone, true), IconDocumentResult::NoIcon);
    EXPECT_EQ(iconBytes(), before);
    ASSERT_NE(gAlertWindow, nullptr);
    EXPECT_EQ(toolbox::GetControlTitle(toolbox::GetControlByID(gAlertWindow, {"ZQKO"_4cc, 100})),
              toolbox::CopyLocalizedString(kNoIconAlert).toStdString());
    ClickCommand(gAlertWindow, "cLos");
    EXPECT_TRUE(gOtherWindowOpen); // the sheet is still up

    const fs::path tile = iconsFile(Qt::blue);
    toolbox::FSSpec tileSpec;
    ASSERT_EQ(toolbox::FSSpecFromPath(tile.string(), tileSpec), toolbox::noErr);
    const auto entries = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(iconFile().parent_path()))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> entriesBefore = entries();
    {
        velquin::testing::FileSizeCap full(64);
        EXPECT_EQ(CreateIconDocument(tileSpec, true), IconDocumentResult::WriteFailed);
    }
    EXPECT_EQ(iconBytes(), before);
    ASSERT_NE(gAlertWindow, nullptr);
    ClickCommand(gAlertWindow, "cLos");
    EXPECT_EQ(entries(), entriesBefore); // no temporary file left behind

    // The menu icon file itself, with Alt: its own pictures again.
    toolbox::FSSpec itself;
    ASSERT_EQ(toolbox::FSSpecFromPath(iconFile().string(), itself), toolbox::noErr);
    EXPECT_EQ(CreateIconDocument(itself, true), IconDocumentResult::Written);
    EXPECT_EQ(fileColour(), 0xFF0000u);
}

// Hostile or mistaken choices taken with their own pictures asked for: a large file that is
// not a family is never read whole, a FIFO is never waited on, a drawing that would open
// another file is not drawn. Each gives its kind's icon at once.
TEST_F(IconSheet, HostileChoicesGiveTheirKindsIconWithoutReadingOrWaiting) {
    const fs::path folder = tempHome.home() / "chosen";
    fs::create_directories(folder);
    const fs::path video = folder / "film.icns";
    {
        std::ofstream out(video, std::ios::binary);
        out << "RIFF....AVI LIST";
    }
    fs::resize_file(video, std::uintmax_t(4) << 30); // 4 GiB, sparse
    const fs::path fifo = folder / "pipe.icns";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path drawingFifo = folder / "pipe.png";
    ASSERT_EQ(::mkfifo(drawingFifo.c_str(), 0600), 0);
    const fs::path drawing =
        writeFile(folder / "mark.svg",
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                  "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" height=\"10\">"
                  "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/><image width=\"10\" "
                  "height=\"10\" xlink:href=\"" +
                      drawingFifo.string() + "\"/></svg>");
    for (const fs::path& chosen : {video, fifo, drawing}) {
        toolbox::FSSpec spec;
        ASSERT_EQ(toolbox::FSSpecFromPath(chosen.string(), spec), toolbox::noErr);
        toolbox::IconFamilyBytes family;
        ASSERT_EQ(MakeIconFamilyFromItem(spec, true, family), toolbox::noErr) << chosen;
        EXPECT_EQ(Bytes(family), finderFamily(chosen)) << chosen;
    }
    fs::remove(video);
}

// ---- The choose dialog, the keyboard ------------------------------------------------------

TEST_F(IconSheet, ChoosingAnItemUsesItsOwnPicturesAndTheEventFollows) {
    const fs::path tile = iconsFile(Qt::blue);
    open();
    QString title;
    bool hasDisplayApp = true;
    WhenModalShows([&](QWidget* w) {
        auto* dialog = qobject_cast<ChooseDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        hasDisplayApp = dialog->displayAppBox() != nullptr;
        dialog->setDirectory(QString::fromStdString(tile.parent_path().string()));
        editor::testing::ChooseByTyping(dialog, QStringLiteral("tile.icns"));
    });
    EXPECT_EQ(IconWindowEventHandler(CommandEvent("CIL2")), toolbox::eventNotHandledErr);
    EXPECT_EQ(title, "Choose an Icon");
    EXPECT_FALSE(hasDisplayApp);
    EXPECT_EQ(fileColour(), 0x0000FFu);
    EXPECT_EQ(wellColour(), 0x0000FFu);
    EXPECT_EQ(changeEvents(), 1);
}

// Without a mouse: Tab reaches the well and a file copied in a file manager is pasted into it.
TEST_F(IconSheet, AFileIsPastedIntoTheWellFromTheKeyboard) {
    const fs::path png = pngFile(Qt::green);
    open();
    ASSERT_NE(gIconWellRef, nullptr);
    EXPECT_FALSE(gIconWellRef->accessibleName().isEmpty());
    EXPECT_NE(gIconWellRef->focusPolicy() & Qt::TabFocus, 0);
    // Tab from the last button comes round to the well.
    QWidget* close = gIconWindow->findChild<QWidget*>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Tab);
    ASSERT_EQ(gIconWindow->focusWidget(), gIconWellRef);
    // The well shows that it has the focus.
    gIconWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(gIconWindow));
    ASSERT_TRUE(gIconWellRef->hasFocus());
    QWidget* ring = gIconWindow->findChild<QWidget*>(QStringLiteral("iconWellRing"));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());

    QApplication::clipboard()->setText(QStringLiteral("not a file"));
    QTest::keyClick(gIconWellRef, Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(fs::exists(iconFile()));
    EXPECT_EQ(changeEvents(), 0);

    auto data = drag({png});
    QApplication::clipboard()->setMimeData(data.release());
    QTest::keyClick(gIconWellRef, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(iconBytes(), finderFamily(png));
    EXPECT_EQ(changeEvents(), 1);
    QApplication::clipboard()->clear();
}

// A cancelled choice changes nothing, and Velquin Menu is still told: seen by a receiver on a
// private session bus.
TEST_F(IconSheet, ACancelledChoiceStillSendsTheEvent) {
    recorder.reset(); // the events go out on the bus
    velquin::testing::PrivateBus bus(QStringLiteral("velquin-icon-sheet-test"));
    ASSERT_TRUE(bus.ok());
    int received = 0;
    toolbox::MenuLinkServer menu([&](const toolbox::AppleEvent& e) {
        if (e.eventClass == toolbox::kVelquinMenuEventClass &&
            e.eventID == toolbox::kChangeIconEventID && e.parameters.empty())
            ++received;
    });
    ASSERT_TRUE(menu.start(QStringLiteral("velquin-icon-sheet-test")));
    toolbox::SetMenuLinkConnection(QStringLiteral("velquin-icon-sheet-test"));

    putMenuIcon(toolbox::EncodeIconFamily({Solid(32, Qt::red)}));
    const std::string before = iconBytes();
    open();
    WhenModalShows([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    ClickCommand(gIconWindow, "CIL2");
    EXPECT_TRUE(velquin::testing::WaitFor([&] { return received == 1; }, 5000));
    EXPECT_EQ(iconBytes(), before);
    ClickCommand(gIconWindow, "CIL1");
    EXPECT_TRUE(velquin::testing::WaitFor([&] { return received == 2; }, 5000));
    toolbox::SetMenuLinkConnection({});
}

} // namespace
