// The change-icon event arriving over D-Bus, on a private session bus.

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
#include <QProcess>
#include <QSystemTrayIcon>

#include <csignal>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr char kBus[] = "velquin-change-icon-test";

// A dbus-daemon of our own, so the test never touches a user's session.
class PrivateBus {
public:
    PrivateBus() {
        QProcess daemon;
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--fork"),
                      QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
        daemon.waitForFinished(10000);
        const QStringList lines =
            QString::fromUtf8(daemon.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        if (lines.size() >= 2) {
            address_ = lines[0].trimmed();
            pid_ = lines[1].trimmed().toInt();
        }
        connected_ = QDBusConnection::connectToBus(address_, kBus).isConnected();
    }
    ~PrivateBus() {
        QDBusConnection::disconnectFromBus(kBus);
        if (pid_ > 0) ::kill(pid_, SIGTERM);
    }
    bool connected() const { return connected_; }

private:
    QString address_;
    int pid_ = 0;
    bool connected_ = false;
};

QImage TrayImage() {
    return menu::theItem->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

class ChangeIconTest : public velquin::testing::HomeTest {
protected:
    void SetUp() override {
        velquin::testing::EnsureTestApplication();
        ASSERT_TRUE(bus.connected());
        ASSERT_TRUE(menu::awakeFromNib(true, kBus));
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
    PrivateBus bus;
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

} // namespace
