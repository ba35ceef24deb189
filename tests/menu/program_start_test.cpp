// How the three programs start, run as a user runs them: the command line, no graphical
// session, a desktop without a tray (the message, the notification, the item once a tray
// appears), velquin-menu --popup, and one editor per session. Each test has a private session
// bus; the programs needing a display get one from xvfb-run.

#include "support/private_bus.h"
#include "support/temp_home.h"
#include "support/test_application.h"

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using velquin::testing::RealProgram;
using velquin::testing::WaitFor;

// The paths of the built programs are compiled into the test.
const QString kMenu = QStringLiteral(VELQUIN_MENU_BINARY);
const QString kEditor = QStringLiteral(VELQUIN_EDITOR_BINARY);
const QString kDaemon = QStringLiteral(WAKEDAEMON_BINARY);

// The defaults stand for a program that did not end in time: -1 and CrashExit fail every check for
// a normal exit.
struct Finished {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out, err;
};

// Runs a program to its end with no graphical session at all, plus extra.
Finished RunBare(const QString& binary, const QStringList& args,
                 const QProcessEnvironment& extra = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing these variables keeps the session of whoever runs the tests from giving the program
    // a display. The values in extra go in afterwards, so a caller can put one of them back, as
    // the DISPLAY that leads nowhere does below.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    p.setProcessEnvironment(env);
    p.start(binary, args);
    Finished f;
    // A program that is still running after 30 seconds is killed and waited for, so no process
    // outlives the call. Its output is dropped and the defaults of Finished are returned.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return f;
    }
    f.exitCode = p.exitCode();
    f.status = p.exitStatus();
    f.out = QString::fromUtf8(p.readAllStandardOutput());
    f.err = QString::fromUtf8(p.readAllStandardError());
    return f;
}

// Takes what follows the last slash, so /usr/bin/velquin-menu gives velquin-menu, the name the
// programs print in their messages.
QString NameOf(const QString& binary) {
    return binary.section(QLatin1Char('/'), -1);
}

// An XEmbed tray as a bare window manager's panel has one: it owns the screen's
// _NET_SYSTEM_TRAY_S0 selection, and a program that wants an icon there sends it a dock request.
class FakeXEmbedTray {
public:
    // When the connection fails, screen_ stays null and connected() is false. xcb_connect does not
    // return null even then, and the connection still has to be released, so the destructor
    // disconnects in either case.
    explicit FakeXEmbedTray(const QString& display) {
        connection_ = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(connection_)) return;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        selection_ = Atom("_NET_SYSTEM_TRAY_S0");
        opcode_ = Atom("_NET_SYSTEM_TRAY_OPCODE");
    }
    ~FakeXEmbedTray() { xcb_disconnect(connection_); }
    bool connected() const { return screen_ && selection_ && opcode_; }

    // Appears: a window of its own takes the selection.
    bool appear() {
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
        // A server may refuse the selection without telling, so the owner is asked for afterwards.
        // Waiting for that reply also makes sure that the requests before it have reached the
        // server.
        xcb_set_selection_owner(connection_, window_, selection_, XCB_CURRENT_TIME);
        auto* owner = xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
        const bool owns = owner && owner->owner == window_;
        std::free(owner);
        return owns;
    }
    // Whether a program has asked to dock (opcode message, SYSTEM_TRAY_REQUEST_DOCK).
    bool dockRequested() {
        // Empties the queue of events that have arrived, without waiting for more. docked_ stays
        // true once set, so the method can be polled again after the request has been read.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // The top bit marks an event sent by another client, as dock requests are. Without the
            // mask a client message, 33, would arrive as 161 and not match.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == opcode_ && message->data.data32[1] == 0) docked_ = true;
            }
            // xcb hands over each event as allocated memory that the caller frees.
            std::free(event);
        }
        return docked_;
    }

private:
    xcb_atom_t Atom(const char* name) {
        // The 0 makes the server create the atom if it does not exist yet, so the tray can ask for
        // its names before any other program has used them.
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name),
            nullptr);
        // No reply gives the none atom, which makes connected() false.
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_atom_t selection_ = XCB_ATOM_NONE, opcode_ = XCB_ATOM_NONE;
    xcb_window_t window_ = 0;
    bool docked_ = false;
};

// Runs the same checks on all three programs, without any display, and expects the messages word
// for word, as scripts and users of other command-line tools know them.
TEST(ProgramCommandLine, HelpVersionAndUsageErrorsInTheGnuForm) {
    for (const QString& binary : {kMenu, kEditor, kDaemon}) {
        const QString name = NameOf(binary);
        SCOPED_TRACE(name.toStdString());

        // Neither needs a display, and the daemon does not go to the background for them.
        Finished help = RunBare(binary, {QStringLiteral("--help")});
        EXPECT_EQ(help.status, QProcess::NormalExit);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: %1 [OPTION]...\n").arg(name)))
            << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(QStringLiteral("--version"))) << help.out.toStdString();
        // Only the menu has this option, so the help of the other two must not mention it.
        EXPECT_EQ(help.out.contains(QStringLiteral("--popup")), binary == kMenu);
        EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();

        // One line such as "velquin-menu (Velquin) 1.2.3", with nothing before or after it.
        Finished version = RunBare(binary, {QStringLiteral("--version")});
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^%1 \\(Velquin\\) \\d+\\.\\d+\\.\\d+\\n$").arg(name))
                .match(version.out)
                .hasMatch())
            << version.out.toStdString();

        struct Wrong {
            QString arg, message;
        };
        // One option that does not exist and one argument too many. Each ends with code 2, an
        // empty standard output and two lines of errors, the second pointing to --help.
        for (const Wrong& wrong : {Wrong{"--bogus", "unrecognized option '--bogus'"},
                                   Wrong{"stray", "extra operand 'stray'"}}) {
            Finished f = RunBare(binary, {wrong.arg});
            EXPECT_EQ(f.status, QProcess::NormalExit);
            EXPECT_EQ(f.exitCode, 2) << wrong.arg.toStdString();
            EXPECT_EQ(f.err, QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                                 .arg(name, wrong.message));
            EXPECT_TRUE(f.out.isEmpty());
        }
    }
    // Qt's own options are left to Qt, and one that lacks its value is a usage error.
    Finished style = RunBare(
        kMenu, {QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--help")});
    EXPECT_EQ(style.exitCode, 0);
    // The option is the last argument, so there is no value for Qt to take.
    Finished lacking = RunBare(kEditor, {QStringLiteral("-style")});
    EXPECT_EQ(lacking.exitCode, 2);
    EXPECT_TRUE(lacking.err.contains(QStringLiteral("requires an argument")));
}

TEST(ProgramWithoutDisplay, SaysWhatItNeedsInOneLineAndEndsWithoutAnAbort) {
    QProcessEnvironment stale;
    stale.insert(QStringLiteral("DISPLAY"), QStringLiteral(":31999")); // no server there
    for (const QString& binary : {kMenu, kEditor}) {
        SCOPED_TRACE(binary.toStdString());
        Finished none = RunBare(binary, {});
        EXPECT_EQ(none.status, QProcess::NormalExit);
        EXPECT_EQ(none.exitCode, 1);
        // One line end in the whole output means exactly one line of explanation.
        EXPECT_EQ(none.err.count(QLatin1Char('\n')), 1) << none.err.toStdString();
        EXPECT_TRUE(none.err.startsWith(NameOf(binary) + QStringLiteral(": no graphical session")))
            << none.err.toStdString();

        // A display that leads nowhere: Qt says why, then the same line instead of its abort.
        Finished nowhere = RunBare(binary, {}, stale);
        // Qt ends a program by an abort when it cannot reach the display, and that would show here
        // as a crash.
        EXPECT_EQ(nowhere.status, QProcess::NormalExit);
        EXPECT_EQ(nowhere.exitCode, 1);
        // Only the end is compared, because Qt's own words about the failed connection come before
        // it.
        EXPECT_TRUE(nowhere.err.trimmed().endsWith(QStringLiteral("in QT_QPA_PLATFORM)")))
            << nowhere.err.toStdString();
    }
}

// Starts the real programs on a private session bus, so they find neither the user's running menu
// nor a real tray or notification service. The tests learn what happens inside a program from its
// log and from who owns its name on the bus, and they wait for such signs instead of for fixed
// times.
class ProgramStartTest : public velquin::testing::HomeTest {
protected:
    void SetUp() override {
        velquin::testing::EnsureTestApplication();
        ASSERT_TRUE(bus.ok());
    }
    // The menu under Xvfb, telling in its log when its menu pops up.
    void startMenu(RealProgram& program, const QStringList& args = {}) {
        // PopUps counts a line that is logged at the info level. A test that passes its own
        // environment has to set this rule too, or the count stays at 0.
        QProcessEnvironment env;
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velquin.menu.info=true"));
        program.start(kMenu, args, bus.address(), true, env);
    }
    // Counts over the whole run of the program, so a second opening gives 2 and an unchanged
    // number means that nothing more has popped up.
    static int PopUps(RealProgram& program) {
        return int(program.errors().count(QStringLiteral("menu popped up: ")));
    }
    // Empty while no process holds the menu's name.
    QString menuOwner() { return bus.owner(QStringLiteral("org.velquin.Menu")); }

    velquin::testing::PrivateBus bus{QStringLiteral("velquin-program-start")};
};

TEST_F(ProgramStartTest, WithoutATrayTheMenuSaysSoAndShowsItsItemWhenATrayAppears) {
    velquin::testing::FakeNotificationServer notifications;
    // Has to be on the bus before the menu starts, since the menu sends its notification soon
    // after finding no tray.
    ASSERT_TRUE(notifications.serveOn(bus.connection()));
    const fs::path favorites = tempHome.dataHome() / "velquin/Favorites";
    // Checked before the start, so the folder found later can only have been made by the menu.
    ASSERT_FALSE(fs::exists(favorites));

    RealProgram menu;
    startMenu(menu);
    ASSERT_TRUE(WaitFor([&] { return menu.errors().contains("no system tray found"); }))
        << menu.errors().toStdString();
    EXPECT_TRUE(menu.errors().contains("velquin-menu --popup"));
    // The log line and the notification reach the test by different ways, so the second is waited
    // for separately.
    ASSERT_TRUE(WaitFor([&] { return !notifications.shown.isEmpty(); }));
    EXPECT_EQ(notifications.shown.size(), 1);
    EXPECT_EQ(notifications.shown[0].appName, QStringLiteral("Velquin Menu"));
    EXPECT_EQ(notifications.shown[0].summary, QStringLiteral("No system tray"));
    EXPECT_TRUE(notifications.shown[0].body.contains(QStringLiteral("velquin-menu --popup")));
    // The first start made the Favorites folder.
    EXPECT_TRUE(fs::is_directory(favorites));

    // A tray host turns up later: the item registers with it, from the running menu.
    velquin::testing::FakeTrayWatcher watcher;
    // Taking the watcher's name on the bus is what makes a tray appear to the running menu.
    ASSERT_TRUE(watcher.serveOn(bus.connection()));
    ASSERT_TRUE(WaitFor([&] { return !watcher.registeredService.isEmpty(); }))
        << "no StatusNotifierItem registered; " << menu.errors().toStdString();
    // Qt registers the item from a connection of its own: the same process as the menu's name.
    auto pidOf = [&](const QString& name) {
        // Asks the bus for the process behind a connection, which can be compared where the
        // connection names differ.
        return bus.connection().interface()->servicePid(name).value();
    };
    EXPECT_EQ(pidOf(watcher.registeredService), pidOf(menuOwner()));
    EXPECT_EQ(menu.process().state(), QProcess::Running);
}

TEST_F(ProgramStartTest, WithoutATrayTheMenuDocksInAnXEmbedTrayThatAppearsLater) {
    // The fake tray and the menu have to be on the same X server, so the display is made here and
    // its name is given to both.
    velquin::testing::XvfbDisplay display;
    ASSERT_TRUE(display.ok());
    FakeXEmbedTray tray(display.name());
    ASSERT_TRUE(tray.connected());
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), display.name());
    // Makes Qt use X11 even when the tests run inside a Wayland session or with another platform
    // set.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    RealProgram menu;
    menu.start(kMenu, {}, bus.address(), false, env);
    ASSERT_TRUE(WaitFor([&] { return menu.errors().contains("no system tray found"); }))
        << menu.errors().toStdString();
    // Nothing may ask to dock while there is no tray; this also reads away events that came
    // earlier.
    EXPECT_FALSE(tray.dockRequested());

    ASSERT_TRUE(tray.appear());
    // Allows up to ten seconds, since the menu has to notice the new tray by itself.
    EXPECT_TRUE(WaitFor([&] { return tray.dockRequested(); }, 10000))
        << "no dock request; " << menu.errors().toStdString();
    EXPECT_EQ(menu.process().state(), QProcess::Running);
}

TEST_F(ProgramStartTest, PopupAsksTheRunningMenuAndAPlainSecondStartLeaves) {
    velquin::testing::writeFile(tempHome.dataHome() / "velquin/Favorites/doc.txt", "x");
    RealProgram first;
    startMenu(first);
    // Once the name is taken, a second start can find the first one. Starting the popup earlier
    // could make it the first instance.
    ASSERT_TRUE(WaitFor([&] { return !menuOwner().isEmpty(); }));
    const QString owner = menuOwner();
    // A plain start must not open the menu, so the count below starts from 0.
    EXPECT_EQ(PopUps(first), 0);

    QProcessEnvironment offscreen;
    // The later starts only hand over their request and end, so they need no X server.
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    RealProgram popup;
    popup.start(kMenu, {QStringLiteral("--popup")}, bus.address(), false, offscreen);
    ASSERT_TRUE(popup.waitForExit());
    EXPECT_EQ(popup.process().exitCode(), 0) << popup.errors().toStdString();
    // The first one opened its whole menu, built at that moment: Applications, Browse
    // Volumes, Favorites Items at least.
    ASSERT_TRUE(WaitFor([&] { return PopUps(first) == 1; })) << first.errors().toStdString();
    const QRegularExpressionMatch shown =
        QRegularExpression(QStringLiteral("menu popped up: (\\d+) entries")).match(first.errors());
    ASSERT_TRUE(shown.hasMatch());
    EXPECT_GE(shown.captured(1).toInt(), 3);

    RealProgram plain;
    plain.start(kMenu, {}, bus.address(), false, offscreen);
    ASSERT_TRUE(plain.waitForExit());
    EXPECT_EQ(plain.process().exitCode(), 0);
    EXPECT_FALSE(plain.errors().contains("no system tray")) << "the second start made a tray";
    // The name must not have moved to the second process, and the plain start must not have opened
    // the menu again.
    EXPECT_EQ(menuOwner(), owner);
    EXPECT_EQ(PopUps(first), 1);
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

// The option works as a first start too: the process becomes the session's menu, takes the name on
// the bus, opens its menu once and goes on running instead of ending.
TEST_F(ProgramStartTest, PopupWithNoMenuRunningStartsOneThatPopsUpAndStays) {
    RealProgram menu;
    startMenu(menu, {QStringLiteral("--popup")});
    ASSERT_TRUE(WaitFor([&] { return PopUps(menu) == 1; })) << menu.errors().toStdString();
    EXPECT_FALSE(menuOwner().isEmpty());
    EXPECT_EQ(menu.process().state(), QProcess::Running);
}

TEST_F(ProgramStartTest, OnWaylandTheItemRegistersAndPopupOpensTheMenu) {
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty())
        GTEST_SKIP() << "weston is not installed";
    // A headless Wayland compositor with a runtime folder of its own.
    const fs::path runtime = tempHome.root() / "runtime";
    fs::create_directories(runtime);
    // A runtime folder has to be open to its owner alone; programs that use it may refuse it or
    // complain otherwise.
    fs::permissions(runtime, fs::perms::owner_all);
    QProcessEnvironment wayland;
    wayland.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
    RealProgram weston;
    // The compositor starts with an environment that does not name a Wayland display yet.
    // WAYLAND_DISPLAY is added afterwards, for the menu and the popup that connect to it as
    // clients.
    weston.start(QStringLiteral("weston"),
                 {QStringLiteral("--backend=headless-backend.so"),
                  QStringLiteral("--socket=velquin-wl"), QStringLiteral("--idle-time=0")},
                 bus.address(), false, wayland);
    // The socket file shows up once the compositor listens; a client started earlier could not
    // connect.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(runtime / "velquin-wl"); }))
        << weston.errors().toStdString();

    velquin::testing::FakeTrayWatcher watcher;
    // The tray is there before the menu starts, so the item should register at the start and not
    // after a message about a missing tray.
    ASSERT_TRUE(watcher.serveOn(bus.connection()));
    wayland.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("velquin-wl"));
    wayland.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    wayland.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velquin.menu.info=true"));
    RealProgram menu;
    menu.start(kMenu, {}, bus.address(), false, wayland);
    ASSERT_TRUE(WaitFor([&] { return !watcher.registeredService.isEmpty(); }))
        << "no StatusNotifierItem registered; " << menu.errors().toStdString();

    RealProgram popup;
    // A second process with the same environment and bus, which passes its request to the running
    // menu and ends.
    popup.start(kMenu, {QStringLiteral("--popup")}, bus.address(), false, wayland);
    ASSERT_TRUE(popup.waitForExit());
    EXPECT_EQ(popup.process().exitCode(), 0) << popup.errors().toStdString();
    // The compositor mapped the menu's window (Qt saw it exposed).
    EXPECT_TRUE(WaitFor([&] { return menu.errors().contains(QStringLiteral("on \"wayland\"")); }))
        << menu.errors().toStdString();
    // The request that came over the bus opened the menu once.
    EXPECT_EQ(PopUps(menu), 1);
}

TEST_F(ProgramStartTest, ASecondEditorBringsTheFirstToTheFrontAndEnds) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The message about coming to the front is logged at the info level, so it needs this rule to
    // be seen.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velquin.editor.info=true"));
    RealProgram first;
    first.start(kEditor, {}, bus.address(), false, env);
    ASSERT_TRUE(WaitFor([&] { return !bus.owner(QStringLiteral("org.velquin.Editor")).isEmpty(); }))
        << first.errors().toStdString();
    // Kept so that the check at the end can tell whether the second editor took the name over.
    const QString owner = bus.owner(QStringLiteral("org.velquin.Editor"));
    EXPECT_TRUE(fs::is_directory(tempHome.dataHome() / "velquin/Favorites"));

    RealProgram second;
    second.start(kEditor, {}, bus.address(), false, env);
    ASSERT_TRUE(second.waitForExit());
    EXPECT_EQ(second.process().exitCode(), 0) << second.errors().toStdString();
    // The second editor may end before the first has logged the request, so the line is waited
    // for.
    ASSERT_TRUE(WaitFor([&] { return first.errors().contains("brought to the front"); }))
        << first.errors().toStdString();
    EXPECT_EQ(bus.owner(QStringLiteral("org.velquin.Editor")), owner);
    EXPECT_EQ(first.process().state(), QProcess::Running);
}

TEST_F(ProgramStartTest, AFavoritesFolderThatCannotBeMadeIsLoggedAndTheEditorStillStarts) {
    // The data folder is a file: nothing can be made below it.
    velquin::testing::writeFile(tempHome.root() / "not-a-folder", "x");
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Set for the editor alone. A folder cannot be made below a regular file even by the
    // superuser, so this fails for everyone, which taking away permissions would not.
    env.insert(QStringLiteral("XDG_DATA_HOME"),
               QString::fromStdString((tempHome.root() / "not-a-folder").string()));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velquin.desktop.warning=true"));
    RealProgram editor;
    editor.start(kEditor, {}, bus.address(), false, env);
    // The editor taking its name on the bus shows that it got through its start in spite of the
    // failure.
    ASSERT_TRUE(WaitFor([&] { return !bus.owner(QStringLiteral("org.velquin.Editor")).isEmpty(); }))
        << editor.errors().toStdString();
    EXPECT_TRUE(editor.errors().contains(QStringLiteral("could not be made")))
        << editor.errors().toStdString();
}

} // namespace
