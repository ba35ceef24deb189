/*
 * Tests how processes are listed, named, brought forward and told apart, mostly against a process
 * table built as files in a temporary home and a fake window system. The fixture writes folders
 * like those in /proc and some desktop entries, then compares what the public calls report for
 * each pid. XDG_DATA_DIRS and this program's signature are process-wide, so they are set before a
 * test and put back after it. Two tests do without the fixture: one looks for this very program in
 * a walk, the other runs Xvfb with two peer programs and compares the lines left in a file.
 */
#include "toolbox/desktop/processes.h"

#include "support/fake_desktop_services.h"
#include "support/temp_home.h"
#include "support/test_application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

using namespace toolbox;
using velquin::testing::writeFile;
namespace fs = std::filesystem;

namespace {

struct FakeProcess {
    pid_t pid;
    pid_t ppid;
    std::string comm;
    std::vector<std::string> argv;
    std::string exe;
    char state = 'S';
    // Together with the pid this tells one process from a later one: the serial number test writes
    // pid 100 again with 5000 here.
    uint64_t startTime = 1000;
};

// The window system and the process table (tempHome.root() / "proc") are the test's own
// (see FakeServicesTest).
class ProcessesTest : public velquin::testing::FakeServicesTest {
protected:
    void SetUp() override {
        const char* dirs = std::getenv("XDG_DATA_DIRS");
        // Unset and set to an empty value are different states, so a flag is kept beside the text.
        // The text is copied because the setenv below may invalidate the pointer from getenv.
        hadDirs_ = dirs != nullptr;
        if (dirs) savedDirs_ = dirs;
        // Only the test's own desktop entries count.
        fs::create_directories(tempHome.root() / "no-system-data");
        setenv("XDG_DATA_DIRS", (tempHome.root() / "no-system-data").c_str(), 1);
        SetCurrentProcessSignature(FourCC("ZQKO"));
    }
    void TearDown() override {
        SetCurrentProcessSignature(kUnknownSignature);
        if (hadDirs_)
            setenv("XDG_DATA_DIRS", savedDirs_.c_str(), 1);
        else
            unsetenv("XDG_DATA_DIRS");
    }

    fs::path proc() const { return tempHome.root() / "proc"; }
    fs::path applications() const { return tempHome.dataHome() / "applications"; }

    // Writing the same pid a second time replaces the earlier process, which is how a reused pid
    // is played.
    void addProcess(const FakeProcess& p) {
        fs::path dir = proc() / std::to_string(p.pid);
        fs::create_directories(dir);
        // The name may itself hold blanks and parentheses, so a reader can find its end only at
        // the last closing one. For process 109 the line starts with 109 (a) (b) S 1.
        std::string stat =
            std::to_string(p.pid) + " (" + p.comm + ") " + p.state + " " + std::to_string(p.ppid);
        // Pid, name, state and parent are fields 1 to 4. These 17 zeros fill fields 5 to 21 and so
        // put the start time at field 22, where Linux has it.
        for (int i = 0; i < 17; ++i)
            stat += " 0";
        stat += " " + std::to_string(p.startTime) + " 0 0 0\n";
        writeFile(dir / "stat", stat);
        std::string cmdline;
        for (const auto& a : p.argv)
            cmdline += a + '\0';
        writeFile(dir / "cmdline", cmdline);
        // A link left by an earlier process with this pid must go first, since create_symlink
        // throws when the name exists. The target itself need not exist.
        std::error_code ec;
        fs::remove(dir / "exe", ec);
        if (!p.exe.empty()) fs::create_symlink(p.exe, dir / "exe");
    }

    // The walk, as pids (the Finder stand-in is pid 0).
    std::vector<pid_t> walk(std::map<pid_t, ProcessInfoRec>* infos = nullptr) {
        std::vector<pid_t> pids;
        // kNoProcess is both where a walk starts and what the last, failing step leaves behind,
        // which is checked after the loop.
        ProcessSerialNumber psn = kNoProcess;
        while (GetNextProcess(psn) == noErr) {
            ProcessInfoRec info;
            EXPECT_EQ(GetProcessInformation(psn, info), noErr);
            pids.push_back(info.pid);
            if (infos) (*infos)[info.pid] = info;
        }
        EXPECT_EQ(psn, kNoProcess);
        return pids;
    }

    ProcessSerialNumber psnOf(pid_t pid) {
        ProcessSerialNumber psn;
        EXPECT_EQ(GetProcessForPID(pid, psn), noErr) << pid;
        return psn;
    }

    // A small desktop: applications, their helpers, background programs and oddities.
    void buildDesktop() {
        writeFile(applications() / "org.gnome.gedit.desktop",
                  "[Desktop Entry]\nType=Application\nName=Text Editor\nExec=gedit %U\n");
        // Process 103 runs python3.11 and has this path only as its third argument, behind the
        // option -u, so its exe link cannot give the match.
        writeFile(applications() / "myscript.desktop",
                  "[Desktop Entry]\nType=Application\nName=My Script\nExec=/usr/bin/myscript\n");
        writeFile(applications() / "daemon.desktop",
                  "[Desktop Entry]\nType=Application\nName=D\nExec=daemonx\nNoDisplay=true\n");
        // Only TryExec holds the path that process 108 runs; Exec names a launcher that is not in
        // the table.
        writeFile(applications() / "foo.desktop",
                  "[Desktop Entry]\nType=Application\nName=Foo\nTryExec=/opt/foo/bin/foo-bin\n"
                  "Exec=foo-launcher %F\n");
        menuExe = writeFile(tempHome.home() / "bin" / "velquin-menu", "").string();

        addProcess({100, 1, "gedit", {"gedit", "a.txt"}, "/usr/bin/gedit"});
        addProcess({101, 100, "gedit", {"/usr/bin/gedit", "--helper"}, "/usr/bin/gedit"});
        addProcess({102, 1, "bash", {"bash"}, "/usr/bin/bash"});
        addProcess(
            {103, 1, "python3", {"python3", "-u", "/usr/bin/myscript"}, "/usr/bin/python3.11"});
        addProcess({104, 2, "kworker/0:1", {}, ""});              // kernel thread
        addProcess({105, 1, "gedit", {"gedit"}, "", 'Z'});        // zombie
        addProcess({106, 1, "velquin-menu", {menuExe}, menuExe}); // one of ours, no entry
        addProcess({107, 1, "daemonx", {"daemonx"}, "/usr/bin/daemonx"});
        addProcess({108, 1, "foo-bin", {"/opt/foo/bin/foo-bin"}, "/opt/foo/bin/foo-bin"});
        addProcess({109, 1, "a) (b", {"./odd"}, "/tmp/odd (deleted)"});
        // Entries whose names are not numbers, a folder and a plain file, must not show up in the
        // walk.
        writeFile(proc() / "self" / "stat", "not a process");
        writeFile(proc() / "uptime", "1 1");
    }

    velquin::testing::FakeWindowSystem* windows = &fakeDesktop.windows();
    std::string menuExe;

private:
    bool hadDirs_ = false;
    std::string savedDirs_;
};

} // namespace

TEST_F(ProcessesTest, WalkListsTheFinderThenTheUsersProcessesThenThisProgram) {
    buildDesktop();
    std::map<pid_t, ProcessInfoRec> infos;
    EXPECT_EQ(walk(&infos),
              (std::vector<pid_t>{0, 100, 101, 102, 103, 106, 107, 108, 109, getpid()}));

    const OSType APPL = FourCC("APPL");
    struct Case {
        pid_t pid;
        OSType type, signature;
        bool background;
        const char* name;
        std::string bundle;
    };
    const std::string apps = applications().string();
    const Case cases[] = {
        {0, FourCC("FNDR"), FourCC("MACS"), true, "Finder", ""},
        {100, APPL, kUnknownSignature, false, "Text Editor", apps + "/org.gnome.gedit.desktop"},
        // A child of the application with the same program is one of its helpers.
        {101, 0, 0, true, "gedit", apps + "/org.gnome.gedit.desktop"},
        {102, 0, 0, true, "bash", ""},
        // An interpreter's script names the application.
        {103, APPL, kUnknownSignature, false, "My Script", apps + "/myscript.desktop"},
        {106, APPL, FourCC("ZQKJ"), false, "velquin-menu", menuExe},
        {107, 0, 0, true, "daemonx", ""}, // its entry is NoDisplay
        {108, APPL, kUnknownSignature, false, "Foo", apps + "/foo.desktop"},
        {109, 0, 0, true, "a) (b", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pid);
        // A pid missing from the walk makes at throw, so the test fails instead of comparing
        // against an empty record.
        const ProcessInfoRec& info = infos.at(c.pid);
        EXPECT_EQ(info.processType, c.type);
        EXPECT_EQ(info.processSignature, c.signature);
        EXPECT_EQ((info.processMode & modeOnlyBackground) != 0, c.background);
        EXPECT_EQ(info.processName, c.name);
        EXPECT_EQ(info.bundlePath, c.bundle);
        FSSpec location;
        if (c.bundle.empty()) {
            EXPECT_EQ(GetProcessBundleLocation(info.processNumber, location), fnfErr);
        } else {
            ASSERT_EQ(GetProcessBundleLocation(info.processNumber, location), noErr);
            FSSpec expected;
            ASSERT_EQ(FSSpecFromPath(c.bundle, expected), noErr);
            EXPECT_EQ(location, expected);
        }
    }
    EXPECT_EQ(infos.at(101).processLauncher, infos.at(100).processNumber);
    EXPECT_EQ(infos.at(getpid()).processType, APPL);
    EXPECT_EQ(infos.at(getpid()).processSignature, FourCC("ZQKO"));
    EXPECT_FALSE(infos.at(getpid()).processMode & modeOnlyBackground);

    ProcessSerialNumber current;
    ASSERT_EQ(GetCurrentProcess(current), noErr);
    // Starts as the opposite of the first expected answer, which is the opposite of the second, so
    // each call must really write its result.
    bool same = false;
    EXPECT_EQ(SameProcess(current, kCurrentProcess, same), noErr);
    EXPECT_TRUE(same);
    EXPECT_EQ(SameProcess(current, kFinderProcess, same), noErr);
    EXPECT_FALSE(same);
}

// The owner of the process folder decides whose process it is. Pid 100 goes to user 4242 and
// disappears from the walk; 103 keeps its owner and stays.
TEST_F(ProcessesTest, OtherUsersProcessesAreNotListed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to hand a folder to another user";
    buildDesktop();
    ASSERT_EQ(lchown((proc() / "100").c_str(), 4242, 4242), 0);
    auto pids = walk();
    EXPECT_EQ(std::count(pids.begin(), pids.end(), 100), 0);
    EXPECT_EQ(std::count(pids.begin(), pids.end(), 103), 1);
}

TEST_F(ProcessesTest, ActivatingFindsByCreatorAndTypeAndBringsForward) {
    buildDesktop();
    struct Case {
        OSType creator, type;
        OSErr expected;
        pid_t found;                  // -1: none
        std::vector<pid_t> activated; // what the window system was asked
    };
    // Creator and type must both match. The Finder has MACS and 106 has APPL, but nothing has the
    // two together, so the last case fails.
    const Case cases[] = {
        {FourCC("MACS"), FourCC("FNDR"), noErr, 0, {}}, // the Finder needs nothing
        {FourCC("ZQKJ"), FourCC("APPL"), noErr, 106, {106}},
        {FourCC("ZQKO"), FourCC("APPL"), noErr, getpid(), {getpid()}},
        {FourCC("MACS"), FourCC("APPL"), procNotFound, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FourCCToString(c.creator) + "/" + FourCCToString(c.type));
        // Both calls take the same inputs in a different order and must agree in every outcome.
        for (bool target : {false, true}) {
            windows->activated.clear();
            ProcessSerialNumber psn = kSystemProcess;
            OSErr err = target ? ActivateTargetProcess(c.creator, c.type, psn)
                               : ActivateProcess(psn, c.creator, c.type);
            EXPECT_EQ(err, c.expected);
            EXPECT_EQ(windows->activated, c.activated);
            if (c.found < 0) {
                EXPECT_EQ(psn, kSystemProcess); // untouched
            } else {
                pid_t pid = -1;
                EXPECT_EQ(GetProcessPID(psn, pid), noErr);
                EXPECT_EQ(pid, c.found);
            }
        }
    }
    // Background processes cannot come forward; neither can anything the window system
    // will not raise.
    EXPECT_EQ(SetFrontProcess(psnOf(106)), noErr);
    std::map<pid_t, ProcessInfoRec> infos;
    walk(&infos);
    EXPECT_EQ(SetFrontProcess(infos.at(102).processNumber), appIsDaemon);
    // The same call on 106 succeeded above, so the refusal by the window system is the only
    // difference.
    windows->canActivate = false;
    EXPECT_EQ(SetFrontProcess(psnOf(106)), connectionInvalid);
}

TEST_F(ProcessesTest, FrontProcessComesFromTheWindowSystem) {
    buildDesktop();
    ProcessSerialNumber psn;
    windows->active = std::nullopt;
    EXPECT_EQ(GetFrontProcess(psn), procNotFound);

    windows->active = 100;
    ASSERT_EQ(GetFrontProcess(psn), noErr);
    EXPECT_EQ(psn, psnOf(100));
    // A helper's window stands for its application.
    windows->active = 101;
    ASSERT_EQ(GetFrontProcess(psn), noErr);
    EXPECT_EQ(psn, psnOf(100));
    // A background program, or a process that is not ours, is no front application.
    windows->active = 102;
    EXPECT_EQ(GetFrontProcess(psn), procNotFound);
    windows->active = 99999;
    EXPECT_EQ(GetFrontProcess(psn), procNotFound);
}

// A serial number stands for one run of a process, not for its pid. Pid 100 first has start time
// 1000 and then 5000: the old number must fail and the new one must differ.
TEST_F(ProcessesTest, SerialNumbersOfEndedProcessesAreNeverReused) {
    buildDesktop();
    ProcessSerialNumber old = psnOf(100);
    // Process 100 ends and a new process gets the same pid.
    addProcess({100, 1, "gedit", {"gedit"}, "/usr/bin/gedit", 'S', 5000});
    ProcessInfoRec info;
    EXPECT_EQ(GetProcessInformation(old, info), procNotFound);
    ProcessSerialNumber now = psnOf(100);
    EXPECT_NE(now, old);
    ASSERT_EQ(GetProcessInformation(now, info), noErr);
    EXPECT_EQ(info.pid, 100);

    fs::remove_all(proc() / "100");
    EXPECT_EQ(GetProcessInformation(now, info), procNotFound);
    // A walk that reached a process which then ended goes on with the next one.
    ProcessSerialNumber next = now;
    // The variable still holds the number of the ended process 100. The step must know where that
    // one stood and land on 101, not begin again at the Finder.
    ASSERT_EQ(GetNextProcess(next), noErr);
    ASSERT_EQ(GetProcessInformation(next, info), noErr);
    EXPECT_EQ(info.pid, 101);
}

TEST(ProcessesOnThisMachine, ThisProgramIsListedAsItself) {
    SetProcessTableRoot("");
    SetCurrentProcessSignature(FourCC("ZQKJ"));
    bool found = false;
    ProcessSerialNumber psn = kNoProcess;
    int steps = 0;
    while (GetNextProcess(psn) == noErr && ++steps < 100000) {
        ProcessInfoRec info;
        // A process can end between the step and this query, so an error here skips it and is no
        // failure.
        if (GetProcessInformation(psn, info) != noErr || info.pid != getpid()) continue;
        found = true;
        EXPECT_EQ(info.processSignature, FourCC("ZQKJ"));
        EXPECT_EQ(info.processType, FourCC("APPL"));
        EXPECT_FALSE(info.processMode & modeOnlyBackground);
    }
    EXPECT_TRUE(found);
    SetCurrentProcessSignature(kUnknownSignature);
}

namespace {

// Waits for a process to print a line; returns it without the line end.
std::string readLineFrom(QProcess& process, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!process.canReadLine() && timer.elapsed() < timeoutMs &&
           process.state() == QProcess::Running)
        process.waitForReadyRead(100);
    // Empty when nothing was printed in time or the process ended first; the callers' assertions
    // then fail on the empty text.
    return process.readLine().trimmed().toStdString();
}

// Asks the process to end and kills it if it is still there after three seconds. Does nothing for
// one that has already finished.
void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

// On a real X server, with a stand-in window manager: the front process is the owner of the
// active window, and bringing it forward asks the window manager for that window.
TEST(ProcessesOnX11, FrontProcessAndActivationGoThroughTheWindowManager) {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    velquin::testing::EnsureTestApplication();
    velquin::testing::TempHome home;
    // The peer program counts as an application through a desktop entry of its own.
    writeFile(home.dataHome() / "applications" / "peer.desktop",
              "[Desktop Entry]\nType=Application\nName=Peer\nExec=velquin_menu_link_peer\n");
    fs::create_directories(home.root() / "no-system-data");

    // Declared before the two client processes because locals are destroyed in reverse order and a
    // QProcess kills its program when destroyed. After a failed ASSERT the clients therefore go
    // before the server.
    QProcess xvfb;
    // With -displayfd 1 Xvfb picks a free display number itself and prints it on standard output;
    // 99, for example, becomes DISPLAY :99. A fixed number could clash with a running server.
    xvfb.start(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("320x240x24")});
    ASSERT_TRUE(xvfb.waitForStarted(5000));
    const std::string display = readLineFrom(xvfb);
    ASSERT_FALSE(display.empty()) << xvfb.readAllStandardError().toStdString();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(":" + display));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_DATA_DIRS"),
               QString::fromStdString((home.root() / "no-system-data").string()));
    const std::string out = (home.root() / "x11").string();

    QProcess window;
    window.setProcessEnvironment(env);
    window.start(QStringLiteral(VELQUIN_MENU_LINK_PEER),
                 {QStringLiteral("x11-window"), QString::fromStdString(out)});
    ASSERT_TRUE(window.waitForStarted(5000));
    const std::string ready = readLineFrom(window);
    // The line must start with the word ready and a blank. What follows those six characters is
    // the window id handed to the second peer.
    ASSERT_EQ(ready.rfind("ready ", 0), 0u)
        << "display " << display << " said [" << ready << "] exit " << window.exitCode() << " "
        << window.readAllStandardError().toStdString();
    const std::string windowId = ready.substr(6);

    QProcess check;
    check.setProcessEnvironment(env);
    check.start(QStringLiteral(VELQUIN_MENU_LINK_PEER),
                {QStringLiteral("x11-check"), QString::fromStdString(out),
                 QString::fromStdString(windowId)});
    // EXPECT and not ASSERT from here on, so that a failure still reaches the lines that stop the
    // processes.
    EXPECT_TRUE(check.waitForFinished(20000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();

    std::vector<std::string> lines;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The first line must end in the pid of the first peer and the last must name that peer's
    // window. The order of the lines counts too.
    EXPECT_EQ(lines, (std::vector<std::string>{"front 0 " + std::to_string(window.processId()),
                                               "activate 0", "message " + windowId + " 2"}));
    stop(check);
    stop(window);
    stop(xvfb);
}
