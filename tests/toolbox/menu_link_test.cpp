/*
 * Runs Apple events and file-manager requests over a private D-Bus session bus and checks what
 * comes out at the far end. The fixture starts the bus, opens a named Qt connection to it and
 * points the sending side at that name; helper processes started on the same bus append what they
 * receive to a file, one line per call. Tests send, pump the event loop while polling that file,
 * then compare lines. The bus must be up before any peer, and peers end before it. The last test
 * instead runs the receiving server inside the test process.
 */
#include "toolbox/desktop/apple_events.h"
#include "toolbox/desktop/finder.h"
#include "toolbox/desktop/menu_link.h"

#include "support/temp_home.h"
#include "support/test_application.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace toolbox;
namespace fs = std::filesystem;

namespace {

// Qt keeps D-Bus connections in a table by name, so passing this name around is enough for the
// sender, the launcher and the in-process server to share the connection SetUp opened.
const QString kConnection = QStringLiteral("velquin-menu-link-test");

// A file that does not exist yet reads as an empty list, which lets callers poll before the peer
// has written anything.
std::vector<std::string> readLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Waits (running the event loop) until the file has n lines.
std::vector<std::string> waitForLines(const fs::path& path, std::size_t n) {
    QElapsedTimer timer;
    timer.start();
    auto lines = readLines(path);
    // Gives up after 5 seconds and returns whatever is there, so callers must check the size or
    // contents themselves.
    while (lines.size() < n && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lines = readLines(path);
    }
    return lines;
}

// A private session bus started for each test, and the peer processes on it.
class MenuLinkTest : public velquin::testing::HomeTest {
protected:
    void SetUp() override {
        velquin::testing::EnsureTestApplication();
        // A bus of our own with no services to activate: nothing on the machine (a real file
        // manager, say) can be started by what the tests send.
        const fs::path config = tempHome.root() / "bus.conf";
        velquin::testing::writeFile(
            config, "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                    "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                    "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                    "<auth>EXTERNAL</auth><policy context=\"default\">"
                    "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        // Started as our own child (no --fork) so that ending it also reaps it.
        bus_ = std::make_unique<QProcess>();
        // The address is printed on descriptor 1, the daemon's standard output, where SetUp reads
        // it; with a tmpdir listener the socket name is not known beforehand.
        bus_->start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + QString::fromStdString(config.string()),
                     QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus_->waitForStarted(10000)) << "dbus-daemon did not start";
        QElapsedTimer timer;
        timer.start();
        // Waits for a whole line, since a partial read would give a cut-off address. The state
        // check ends the wait early if the daemon exits, leaving the address empty for the
        // assertion below.
        while (!bus_->canReadLine() && timer.elapsed() < 10000 &&
               bus_->state() == QProcess::Running)
            bus_->waitForReadyRead(100);
        address_ = QString::fromUtf8(bus_->readLine()).trimmed();
        ASSERT_FALSE(address_.isEmpty()) << bus_->readAllStandardError().toStdString();
        // The local object is just a handle: the connection stays open under its name after SetUp
        // returns, until TearDown disconnects it.
        QDBusConnection bus = QDBusConnection::connectToBus(address_, kConnection);
        ASSERT_TRUE(bus.isConnected());
        SetMenuLinkConnection(kConnection);
    }

    // Peers go first, while their bus still exists, then the sender's setting and our connection,
    // and the daemon last. Each process gets 3 seconds to end politely before it is killed, so a
    // hung one cannot stall the run.
    void TearDown() override {
        for (auto& peer : peers_) {
            peer->terminate();
            if (!peer->waitForFinished(3000)) {
                peer->kill();
                peer->waitForFinished(3000);
            }
        }
        peers_.clear();
        SetMenuLinkConnection({});
        QDBusConnection::disconnectFromBus(kConnection);
        // GoogleTest runs TearDown even when SetUp stopped at a fatal assertion, so the bus may be
        // missing here.
        if (bus_) {
            bus_->terminate();
            if (!bus_->waitForFinished(3000)) {
                bus_->kill();
                bus_->waitForFinished(3000);
            }
        }
    }

    // Starts the peer in a mode; returns what it said first ("ready" or "busy").
    std::string startPeer(const char* mode, const fs::path& out) {
        auto peer = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The standard variable for locating the session bus; without it the peer would inherit
        // the real desktop's bus from the environment.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        peer->setProcessEnvironment(env);
        peer->start(QStringLiteral(VELQUIN_MENU_LINK_PEER),
                    {QString::fromLatin1(mode), QString::fromStdString(out.string())});
        if (!peer->waitForStarted(5000)) return "not started";
        QElapsedTimer timer;
        timer.start();
        while (!peer->canReadLine() && timer.elapsed() < 10000 &&
               peer->state() == QProcess::Running)
            peer->waitForReadyRead(100);
        // Empty if the peer exited or stayed silent for 10 seconds. The process is kept whatever
        // it said, so TearDown also ends a "busy" one.
        std::string said = peer->readLine().trimmed().toStdString();
        peers_.push_back(std::move(peer));
        return said;
    }

    OSErr sendChangeIcon(const std::vector<std::pair<AEKeyword, AEDesc>>& parameters = {}) {
        AppleEvent event;
        AECreateAppleEvent(kVelquinMenuEventClass, kChangeIconEventID,
                           AEDescFromSignature(kVelquinMenuSignature), kAutoGenerateReturnID,
                           kAnyTransactionID, event);
        for (const auto& [k, d] : parameters)
            AEPutParamDesc(event, k, d);
        return AESend(event, nullptr, kAENoReply, kAEHighPriority, kAEDefaultTimeout);
    }

    QString address_;
    std::unique_ptr<QProcess> bus_;
    std::vector<std::unique_ptr<QProcess>> peers_;
};

} // namespace

TEST_F(MenuLinkTest, ChangeIconEventTravelsToTheMenuProcess) {
    const fs::path out = tempHome.root() / "menu-events";
    ASSERT_EQ(startPeer("menu", out), "ready");

    EXPECT_EQ(sendChangeIcon(), noErr);
    ASSERT_EQ(waitForLines(out, 1), std::vector<std::string>{"ZQKJ icns 0"});
    // Parameters the receiver does not need still arrive intact, lists included.
    AEDescList list;
    AECreateList(list);
    AEDesc text, number;
    AECreateDesc(typeChar, "ab", 2, text);
    // Explicit lengths make these raw bytes, not C strings; the receiver must report 01 02 in this
    // same order.
    AECreateDesc(typeSInt16, "\x01\x02", 2, number);
    // Index 0 appends: both items are put at 0, yet the text is expected before the number.
    AEPutDesc(list, 0, text);
    AEPutDesc(list, 0, number);
    AEDesc signature = AEDescFromSignature(FourCC("ZQKO"));
    EXPECT_EQ(sendChangeIcon({{keyDirectObject, signature}, {FourCC("xtra"), list}}), noErr);

    auto lines = waitForLines(out, 2);
    ASSERT_EQ(lines.size(), 2u);
    // The number after the event ID counts the parameters. Values are shown as hex bytes, so
    // 'ZQKO' becomes 5a514b4f and "ab" becomes 6162.
    EXPECT_EQ(lines[1], "ZQKJ icns 2 ----=sign:5a514b4f xtra=list:[TEXT:6162,shor:0102]");
}

TEST_F(MenuLinkTest, SendingWhenTheMenuIsNotRunningFailsQuietly) {
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(sendChangeIcon(), procNotFound);
    // By serial number of a process that is not the menu: nowhere to go either.
    ProcessSerialNumber self;
    ASSERT_EQ(GetCurrentProcess(self), noErr);
    SetCurrentProcessSignature(FourCC("ZQKO"));
    AppleEvent event;
    AECreateAppleEvent(kVelquinMenuEventClass, kChangeIconEventID,
                       AEDescFromProcessSerialNumber(self), kAutoGenerateReturnID,
                       kAnyTransactionID, event);
    EXPECT_EQ(AESend(event, nullptr, kAENoReply, kAEHighPriority, kAEDefaultTimeout), procNotFound);
    // The signature belongs to the whole process, so it is put back before other tests run.
    SetCurrentProcessSignature(kUnknownSignature);
    // Covers both failed sends together: an absent menu must be noticed at once, not after a reply
    // timeout.
    EXPECT_LT(timer.elapsed(), 2000);

    // A menu that quit is gone from the bus too.
    const fs::path out = tempHome.root() / "menu-events";
    ASSERT_EQ(startPeer("menu", out), "ready");
    EXPECT_EQ(sendChangeIcon(), noErr);
    ASSERT_EQ(waitForLines(out, 1).size(), 1u);
    // Ending the process closes its bus connection, and the bus then releases the name it owned.
    peers_.back()->terminate();
    ASSERT_TRUE(peers_.back()->waitForFinished(5000));
    EXPECT_EQ(sendChangeIcon(), procNotFound);
}

TEST_F(MenuLinkTest, OnlyOneMenuOwnsTheNameAndBadCallsAreRefused) {
    const fs::path out = tempHome.root() / "menu-events";
    ASSERT_EQ(startPeer("menu", out), "ready");
    EXPECT_EQ(startPeer("menu", tempHome.root() / "second"), "busy");

    // A call with the wrong arguments gets an error, and the menu goes on working.
    QDBusMessage bad = QDBusMessage::createMethodCall(
        QLatin1String(kMenuBusName), QLatin1String(kMenuObjectPath), QLatin1String(kMenuInterface),
        QLatin1String(kMenuEventMethod));
    bad << QStringLiteral("icns");
    QDBusMessage answer = QDBusConnection(kConnection).call(bad, QDBus::Block, 5000);
    EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(sendChangeIcon(), noErr);
    // Exactly one line: the refused call must leave no trace in the menu's record.
    auto lines = waitForLines(out, 1);
    EXPECT_EQ(lines, std::vector<std::string>{"ZQKJ icns 0"});

    // Waiting for the reply: the menu answers.
    AppleEvent event;
    AECreateAppleEvent(kVelquinMenuEventClass, kChangeIconEventID,
                       AEDescFromSignature(kVelquinMenuSignature), kAutoGenerateReturnID,
                       kAnyTransactionID, event);
    EXPECT_EQ(AESend(event, nullptr, kAEWaitReply, kAEHighPriority, 300), noErr);
}

TEST_F(MenuLinkTest, RevealCallsTheFileManagerOnTheBus) {
    auto launcher = NewSystemLauncher(kConnection.toStdString());
    // Holds a space, shell characters and a newline. The URI has to encode the newline, or the
    // peer's record would split into two lines and the comparison below would fail.
    const std::string uri = FileUriFromPath("/tmp/a b;$(x)\n.txt");
    auto ask = [&] {
        // The optional keeps "no answer within 15 seconds" apart from an answer of false.
        std::optional<bool> answered;
        launcher->showItems({uri}, [&](bool a) { answered = a; });
        QElapsedTimer timer;
        timer.start();
        while (!answered && timer.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return answered;
    };
    // Nobody serves FileManager1 on this bus yet.
    EXPECT_EQ(ask(), std::optional<bool>(false));

    const fs::path out = tempHome.root() / "file-manager";
    ASSERT_EQ(startPeer("filemanager", out), "ready");
    EXPECT_EQ(ask(), std::optional<bool>(true));
    // Read without waiting, because a true answer means the peer has already dealt with the call.
    EXPECT_EQ(readLines(out), std::vector<std::string>{"ShowItems " + uri + " startup=[]"});
}

TEST_F(MenuLinkTest, WithoutACallbackEventsReachTheInstalledHandler) {
    MenuLinkServer server;
    // Server and sender share one process and one connection here, so delivery depends on this
    // thread pumping events in the loop below.
    ASSERT_TRUE(server.start(kConnection));
    int changes = 0;
    AEInstallEventHandler(kVelquinMenuEventClass, kChangeIconEventID,
                          [&](const AppleEvent& event, AppleEvent&) {
                              EXPECT_EQ(event.target, AEDescFromSignature(kVelquinMenuSignature));
                              ++changes;
                              return noErr;
                          });
    EXPECT_EQ(sendChangeIcon(), noErr);
    EXPECT_EQ(sendChangeIcon(), noErr);
    QElapsedTimer timer;
    timer.start();
    while (changes < 2 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(changes, 2);

    server.stop();
    EXPECT_FALSE(server.running());
    EXPECT_EQ(sendChangeIcon(), procNotFound);
    // The handler holds a reference to the local counter, so it must not stay installed after the
    // test returns.
    AERemoveEventHandler(kVelquinMenuEventClass, kChangeIconEventID);
}
