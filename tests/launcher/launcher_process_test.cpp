// An exported launcher run as a real program: its list for scripts, an item opened in its
// default application, and the message of a launcher whose list is damaged or missing.

#include "editor/interaction/launcher_export.h"

#include "support/temp_home.h"
#include "support/test_application.h"
#include "toolbox/files/aliases.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using velquin::testing::readFile;
using velquin::testing::writeFile;

namespace {

// Each test exports a launcher under the temporary home, then starts the exported file as a
// separate process and judges it by exit status, standard output and standard error. SetUp loads
// the templates that exportList needs, so a test calls exportList before run.
class ExportedLauncher : public velquin::testing::HomeTest {
protected:
    void SetUp() override {
        velquin::testing::EnsureTestApplication();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test goes on to
        // export with templates that did not load.
        ASSERT_EQ(editor::LoadLauncherTemplates(templates), toolbox::noErr);
        launcherPath = tempHome.home() / "Desktop" / "My Launcher";
        fs::create_directories(launcherPath.parent_path());
    }

    // The target has to exist when its alias is made, so tests write the file first. A target that
    // should be missing is deleted after the export, not before.
    common::ItemData aliasTo(const fs::path& path) {
        toolbox::FSSpec spec;
        common::ItemData item;
        EXPECT_EQ(toolbox::FSSpecFromPath(path.string(), spec), toolbox::noErr);
        EXPECT_EQ(toolbox::NewAlias(nullptr, spec, item.alias), toolbox::noErr);
        return item;
    }
    void exportList(const std::vector<common::ItemData>& items) {
        toolbox::FSSpec spec;
        (void)toolbox::FSSpecFromPath(launcherPath.string(), spec);
        ASSERT_EQ(editor::WriteLauncher(spec, templates, items), toolbox::noErr);
    }

    // A status of -1 stands for a process that did not start, did not finish in time or crashed.
    // It cannot match the 0, 2 or 64 the tests expect.
    struct Run {
        int status = -1;
        QString out, err;
    };
    // Blocks until the child has ended: up to 10 seconds for the start and 30 for the end. The
    // child begins with a copy of this process's environment and gets the changes below.
    Run run(const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With the offscreen platform and both display variables removed, the child needs no
        // display server and opens nothing on the desktop of whoever runs the tests.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // The tests look for English words such as "is damaged" in the messages, so the language
        // is fixed whatever the machine's locale.
        env.insert("LANGUAGE", "en");
        env.insert("LANG", "C.UTF-8");
        env.insert("XDG_DATA_DIRS", "/usr/share");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        process.setProcessEnvironment(env);
        process.start(QString::fromStdString(launcherPath.string()), arguments);
        Run r;
        if (!process.waitForStarted(10000) || !process.waitForFinished(30000)) {
            process.kill();
            // Waiting after the kill lets the process end before the QProcess object is destroyed.
            // ADD_FAILURE is used because an ASSERT cannot return from a function that has a
            // result.
            process.waitForFinished();
            ADD_FAILURE() << "the launcher did not run to its end";
            return r;
        }
        // exitCode means something only after a normal exit, so a crash is turned into -1 here.
        r.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        r.out = QString::fromUtf8(process.readAllStandardOutput());
        r.err = QString::fromUtf8(process.readAllStandardError());
        return r;
    }

    editor::LauncherTemplates templates;
    fs::path launcherPath;
};

TEST_F(ExportedLauncher, ListsTheItemsThatResolve) {
    const fs::path notes = writeFile(tempHome.home() / "notes.txt", "n");
    const fs::path folder = tempHome.home() / "Projects";
    fs::create_directories(folder);
    const fs::path gone = writeFile(tempHome.home() / "gone.txt", "g");
    // Four items go in and two lines come out: the empty item and the deleted file print nothing,
    // while the file and the folder keep their order.
    exportList({aliasTo(notes), common::ItemData{}, aliasTo(gone), aliasTo(folder)});
    fs::remove(gone);

    const Run r = run({"--list"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), notes.string() + "\n" + folder.string() + "\n");
}

TEST_F(ExportedLauncher, AnItemChosenOpensInItsDefaultApplication) {
    // A default application for plain text that records what it was given.
    const fs::path record = tempHome.root() / "opened";
    // The script writes to a .tmp name and renames it when complete, so the polling below cannot
    // find a half-written record. Each argument gets its own line, so an extra argument would fail
    // the comparison.
    const fs::path script = writeFile(tempHome.root() / "record.sh",
                                      "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() +
                                          ".tmp'\n"
                                          "mv '" +
                                          record.string() + ".tmp' '" + record.string() + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    writeFile(tempHome.dataHome() / "applications" / "recorder.desktop",
              "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + script.string() +
                  " %f\nMimeType=text/plain;\n");
    writeFile(tempHome.configHome() / "mimeapps.list",
              "[Default Applications]\ntext/plain=recorder.desktop\n");

    const fs::path notes = writeFile(tempHome.home() / "notes.txt", "n");
    // The number given to --open counts from zero and includes empty items: the empty one is 0, so
    // notes.txt is 1.
    exportList({common::ItemData{}, aliasTo(notes)});
    const Run r = run({"--open", "1"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();

    QElapsedTimer waited;
    waited.start();
    // The launcher may exit before the application it started has written anything, so the test
    // polls every 20 ms for up to 10 seconds.
    while (!fs::exists(record) && waited.elapsed() < 10000)
        QThread::msleep(20);
    ASSERT_TRUE(fs::exists(record)) << "the default application was not started";
    EXPECT_EQ(readFile(record), notes.string() + "\n");
}

TEST_F(ExportedLauncher, ADamagedOrMissingListIsSaidWithAFailingStatus) {
    exportList({});
    const fs::path sidecar = launcherPath.parent_path() / "._My Launcher";
    // The cut below needs a sidecar of at least 30 bytes. With fewer, the unsigned subtraction
    // would wrap and substr would give the whole file back undamaged.
    std::string bytes = readFile(sidecar);
    // The sidecar cut inside its resource fork, then garbage, then gone.
    for (const std::string& damaged :
         {bytes.substr(0, bytes.size() - 30), std::string(5000, '\xff')}) {
        writeFile(sidecar, damaged);
        const Run r = run({"--list"});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains("is damaged")) << r.err.toStdString();
        // Nothing goes to standard output on failure, so a script reading the list cannot take
        // part of it for the whole.
        EXPECT_TRUE(r.out.isEmpty());
    }
    fs::remove(sidecar);
    const Run r = run({"--list"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("._My Launcher")) << r.err.toStdString();
}

TEST_F(ExportedLauncher, AWrongCommandLineIsRefused) {
    exportList({});
    // The exported list is empty, so even a well-formed --open has no item to name and ends with
    // the same status as an unknown option.
    EXPECT_EQ(run({"--open", "1"}).status, 64); // no such item
    EXPECT_EQ(run({"--bogus"}).status, 64);
    const Run help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("--list"));
}

} // namespace
