// The change-icon event arriving over D-Bus, on a private session bus.

#include "support/private_bus.h"
#include "support/temp_home.h"
#include "support/test_application.h"

#include "menu/velquin.h"
#include "toolbox/desktop/apple_events.h"
#include "toolbox/desktop/icon_family.h"
#include "toolbox/desktop/menu_link.h"
#include "toolbox/files/files.h"

#include <QApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr char kBus[] = "velquin-change-icon-test";

QImage TrayImage() {
    return menu::theItem->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

class ChangeIconTest : public velquin::testing::HomeTest {
protected:
    void SetUp() override {
        velquin::testing::EnsureTestApplication();
        ASSERT_TRUE(bus.ok());
        ASSERT_TRUE(menu::awakeFromNib(menu::TrayMode::Always, kBus));
        toolbox::SetMenuLinkConnection(kBus);
    }
    void TearDown() override {
        toolbox::SetMenuLinkConnection({});
        menu::ShutDownMenu();
    }
    // Sends the event as the editor does and waits for the tray image to become expected.
    bool sendAndWait(const QImage& expected, bool extraParameter = false) {
        toolbox::AppleEvent event;
        EXPECT_EQ(toolbox::AECreateAppleEvent(
                      toolbox::kVelquinMenuEventClass, toolbox::kChangeIconEventID,
                      toolbox::AEDescFromSignature(menu::kMenuSignature),
                      toolbox::kAutoGenerateReturnID, toolbox::kAnyTransactionID, event),
                  toolbox::noErr);
        if (extraParameter)
            toolbox::AEPutParamDesc(event, toolbox::keyDirectObject,
                                    toolbox::AEDescFromSignature(toolbox::FourCC("junk")));
        EXPECT_EQ(toolbox::AESend(event, nullptr, toolbox::kAENoReply, toolbox::kAEHighPriority,
                                  toolbox::kAEDefaultTimeout),
                  toolbox::noErr);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            if (TrayImage() == expected) return true;
        }
        return false;
    }
    // A dbus-daemon of our own, so the test never touches a user's session.
    velquin::testing::PrivateBus bus{QLatin1String(kBus)};
};

TEST_F(ChangeIconTest, TheEventReloadsTheTrayImage) {
    const QImage bundled = TrayImage();
    ASSERT_FALSE(bundled.isNull());
    EXPECT_EQ(menu::gStatusImage.size(), QSize(16, 16));

    // A custom icon: a red square family written where the editor writes it.
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    fs::path file = fs::path(toolbox::FolderPath(toolbox::kMenuIconFolderType)) / "KRV_Menu.icns";
    fs::create_directories(file.parent_path());
    toolbox::IconFamilyBytes family = toolbox::EncodeIconFamily({red});
    velquin::testing::writeFile(file, std::string(family.begin(), family.end()));
    QImage expectedRed = red.scaled(16, 16).convertToFormat(QImage::Format_ARGB32);

    EXPECT_TRUE(sendAndWait(expectedRed));
    // Extra parameters change nothing; a second event leaves the same picture.
    EXPECT_TRUE(sendAndWait(expectedRed, true));
    EXPECT_EQ(TrayImage(), expectedRed);
    // A file that is not an icon family counts as no file: the bundled picture.
    velquin::testing::writeFile(file, "not an icon");
    EXPECT_TRUE(sendAndWait(bundled));
    // Without the file the bundled picture comes back.
    velquin::testing::writeFile(file, std::string(family.begin(), family.end()));
    EXPECT_TRUE(sendAndWait(expectedRed));
    fs::remove(file);
    EXPECT_TRUE(sendAndWait(bundled));
}

// The tray gets every size of the family up to 256 pixels: a screen scaled by two draws the
// 32-pixel picture, not the 16-pixel one enlarged.
TEST_F(ChangeIconTest, TheTrayIconCarriesTheFamilysSizes) {
    const auto solid = [](int size, QColor colour) {
        QImage img(size, size, QImage::Format_ARGB32);
        img.fill(colour);
        return img;
    };
    fs::path file = fs::path(toolbox::FolderPath(toolbox::kMenuIconFolderType)) / "KRV_Menu.icns";
    toolbox::IconFamilyBytes family =
        toolbox::EncodeIconFamily({solid(16, Qt::red), solid(32, Qt::blue), solid(512, Qt::green)});
    velquin::testing::writeFile(file, std::string(family.begin(), family.end()));
    ASSERT_TRUE(sendAndWait(solid(16, Qt::red)));
    const QIcon icon = menu::theItem->icon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
    const QImage sharp = icon.pixmap(QSize(16, 16), 2.0).toImage();
    EXPECT_EQ(sharp.size(), QSize(32, 32));
    EXPECT_EQ(sharp.pixel(16, 16), QColor(Qt::blue).rgb());
}

} // namespace
