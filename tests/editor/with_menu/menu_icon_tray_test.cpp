// The menu icon from the editor's sheet to both kinds of tray: the editor (in this process)
// changes the icon, and the real velquin-menu, on a private session bus, shows it. In a
// StatusNotifierItem tray (this test plays the watcher) its host gets a new IconPixmap with
// NewIcon; in an XEmbed tray (this test owns the tray selection of an X display of its own)
// the docked icon window shows the new picture.

#include "editor_test_support.h"

#include "editor/settings/icon_window.h"
#include "support/private_bus.h"
#include "toolbox/desktop/input.h"
#include "toolbox/desktop/menu_link.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <xcb/xcb.h>

using namespace editor;
using editor::testing::ClickCommand;
using editor::testing::Command;
using velquin::testing::WaitFor;

namespace fs = std::filesystem;

namespace {

constexpr char kBus[] = "velquin-menu-icon-tray";

// One picture of IconPixmap: its size and its ARGB32 pixels in network byte order.
struct TrayPicture {
    int width = 0, height = 0;
    QByteArray argb;
    bool operator==(const TrayPicture&) const = default;
    // The pixel at (x, y) as 0xAARRGGBB.
    uint32_t pixel(int x, int y) const {
        const qsizetype at = (qsizetype(y) * width + x) * 4;
        if (at + 4 > argb.size()) return 0;
        const auto b = [&](qsizetype i) { return uint32_t(uint8_t(argb[at + i])); };
        return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
    }
};

} // namespace

// Counts the item's NewIcon signals.
class NewIconCounter : public QObject {
    Q_OBJECT
public:
    int count = 0;
public slots:
    void newIcon() { ++count; }
};

namespace {

class MenuIconInTheTray : public editor::testing::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(bus.ok());
        ASSERT_TRUE(watcher.serveOn(bus.connection()));
        toolbox::SetMenuLinkConnection(QLatin1String(kBus));
    }
    void TearDown() override {
        toolbox::SetMenuLinkConnection({});
        program.stop();
        EditorTest::TearDown();
    }

    // The item's pictures as the host reads them.
    QList<TrayPicture> iconPixmap() {
        QDBusMessage get = QDBusMessage::createMethodCall(
            watcher.registeredService, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("IconPixmap");
        QDBusMessage reply = bus.connection().call(get);
        QList<TrayPicture> pictures;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return pictures;
        const QDBusArgument arg =
            reply.arguments().first().value<QDBusVariant>().variant().value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            TrayPicture p;
            arg.beginStructure();
            arg >> p.width >> p.height >> p.argb;
            arg.endStructure();
            pictures << p;
        }
        arg.endArray();
        return pictures;
    }
    static const TrayPicture* ofWidth(const QList<TrayPicture>& pictures, int width) {
        for (const TrayPicture& p : pictures)
            if (p.width == width) return &p;
        return nullptr;
    }

    velquin::testing::PrivateBus bus{QLatin1String(kBus)};
    velquin::testing::FakeTrayWatcher watcher;
    velquin::testing::RealProgram program;
};

TEST_F(MenuIconInTheTray, TheEditorsNewIconReachesAStatusNotifierHost) {
    program.start(QStringLiteral(VELQUIN_MENU_BINARY), {}, bus.address(), true);
    ASSERT_TRUE(WaitFor([&] { return !watcher.registeredService.isEmpty(); }))
        << "no StatusNotifierItem registered: " << program.errors().toStdString();
    // The menu serves the change-icon event once its bus name is taken.
    ASSERT_TRUE(
        WaitFor([&] { return !bus.owner(QLatin1String(toolbox::kMenuBusName)).isEmpty(); }));
    const QList<TrayPicture> standard = iconPixmap();
    ASSERT_FALSE(standard.isEmpty()) << program.errors().toStdString();

    NewIconCounter newIcons;
    ASSERT_TRUE(bus.connection().connect(watcher.registeredService,
                                         QStringLiteral("/StatusNotifierItem"),
                                         QStringLiteral("org.kde.StatusNotifierItem"),
                                         QStringLiteral("NewIcon"), &newIcons, SLOT(newIcon())));

    // A red picture dropped on the sheet's well with Alt: its own picture.
    const fs::path png = tempHome.home() / "red.png";
    QImage red(64, 64, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(png.string()), "PNG"));
    Command("AMOD");
    ASSERT_NE(gIconWindow, nullptr);
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(QString::fromStdString(png.string()))});
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(IconWindowReceiveHandler(&drop, gIconWellRect.center(), toolbox::optionKey),
              toolbox::noErr);
    ASSERT_TRUE(WaitFor([&] { return newIcons.count >= 1 && iconPixmap() != standard; }, 10000))
        << program.errors().toStdString();
    std::printf("the tray host had the new picture %lld ms after the drop\n",
                static_cast<long long>(timer.elapsed()));

    // Small and large pictures for the host to choose from, each the red picture.
    const QList<TrayPicture> custom = iconPixmap();
    for (int width : {16, 32}) {
        const TrayPicture* p = ofWidth(custom, width);
        ASSERT_NE(p, nullptr) << width;
        EXPECT_EQ(p->pixel(width / 2, width / 2), 0xFFFF0000u) << width;
    }

    // Back to the standard icon: the bundled picture again.
    const int before = newIcons.count;
    ClickCommand(gIconWindow, "CIL1");
    EXPECT_TRUE(
        WaitFor([&] { return newIcons.count > before && iconPixmap() == standard; }, 10000));
}

// An XEmbed tray: it owns the screen's _NET_SYSTEM_TRAY_S0 selection and learns of each icon
// window from its dock request, whose pixels it reads back.
class XEmbedTray {
public:
    explicit XEmbedTray(const QString& display) {
        connection_ = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(connection_)) return;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_atom_t selection = Atom("_NET_SYSTEM_TRAY_S0");
        opcode_ = Atom("_NET_SYSTEM_TRAY_OPCODE");
        const xcb_window_t owner = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, owner, screen_->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
        xcb_set_selection_owner(connection_, owner, selection, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        owns_ = selection != XCB_ATOM_NONE && opcode_ != XCB_ATOM_NONE;
    }
    ~XEmbedTray() { xcb_disconnect(connection_); }
    bool ok() const { return owns_; }

    // The icon window that asked to dock (0 until one has).
    xcb_window_t docked() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == opcode_ && message->data.data32[1] == 0) {
                    icon_ = message->data.data32[2];
                    // As a tray does: the icon window goes on the screen.
                    xcb_map_window(connection_, icon_);
                    xcb_flush(connection_);
                }
            }
            std::free(event);
        }
        return icon_;
    }
    // The pixel in the middle of the icon window as 0xRRGGBB (0 when it cannot be read).
    uint32_t middle() {
        const xcb_window_t window = docked();
        if (!window) return 0;
        auto* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        if (!geometry) return 0;
        const int x = geometry->width / 2, y = geometry->height / 2;
        std::free(geometry);
        auto* image = xcb_get_image_reply(connection_,
                                          xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                        window, int16_t(x), int16_t(y), 1, 1, ~0u),
                                          nullptr);
        if (!image) return 0;
        uint32_t pixel = 0;
        if (xcb_get_image_data_length(image) >= 4)
            std::memcpy(&pixel, xcb_get_image_data(image), 4); // 24-bit depth: B, G, R, pad
        std::free(image);
        return pixel & 0xFFFFFF;
    }

private:
    xcb_atom_t Atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_atom_t opcode_ = XCB_ATOM_NONE;
    xcb_window_t icon_ = 0;
    bool owns_ = false;
};

class MenuIconInAnXEmbedTray : public editor::testing::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(bus.ok());
        toolbox::SetMenuLinkConnection(QLatin1String(kBus));
    }
    void TearDown() override {
        toolbox::SetMenuLinkConnection({});
        program.stop();
        EditorTest::TearDown();
    }
    velquin::testing::PrivateBus bus{QLatin1String(kBus)};
    velquin::testing::RealProgram program;
};

TEST_F(MenuIconInAnXEmbedTray, TheEditorsNewIconShowsInTheDockedIcon) {
    velquin::testing::XvfbDisplay display;
    ASSERT_TRUE(display.ok());
    XEmbedTray tray(display.name());
    ASSERT_TRUE(tray.ok());
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), display.name());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.start(QStringLiteral(VELQUIN_MENU_BINARY), {}, bus.address(), false, env);
    ASSERT_TRUE(WaitFor([&] { return tray.docked() != 0; }))
        << "no dock request: " << program.errors().toStdString();
    ASSERT_TRUE(
        WaitFor([&] { return !bus.owner(QLatin1String(toolbox::kMenuBusName)).isEmpty(); }));
    // The bundled picture, once it is drawn.
    uint32_t standard = 0;
    ASSERT_TRUE(WaitFor([&] {
        standard = tray.middle();
        return standard != 0;
    })) << program.errors().toStdString();
    ASSERT_NE(standard, 0xFF0000u);

    const fs::path png = tempHome.home() / "red.png";
    QImage red(64, 64, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(png.string()), "PNG"));
    Command("AMOD");
    ASSERT_NE(gIconWindow, nullptr);
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(QString::fromStdString(png.string()))});
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(IconWindowReceiveHandler(&drop, gIconWellRect.center(), toolbox::optionKey),
              toolbox::noErr);
    EXPECT_TRUE(WaitFor([&] { return tray.middle() == 0xFF0000u; }, 10000))
        << std::hex << tray.middle() << " " << program.errors().toStdString();
    std::printf("the docked icon showed the new picture %lld ms after the drop\n",
                static_cast<long long>(timer.elapsed()));

    ClickCommand(gIconWindow, "CIL1");
    EXPECT_TRUE(WaitFor([&] { return tray.middle() == standard; }, 10000))
        << std::hex << tray.middle();
}

} // namespace

#include "menu_icon_tray_test.moc"
