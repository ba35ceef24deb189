// The menu icon from the editor's sheet to a tray host: the editor (in this process) changes the
// icon, and the real velquin-menu, running under Xvfb on a private session bus whose
// StatusNotifierWatcher is this test, hands its host a new IconPixmap with NewIcon.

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

#include <filesystem>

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

} // namespace

#include "menu_icon_tray_test.moc"
