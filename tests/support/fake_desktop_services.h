#pragma once
// A fake set of the desktop services for tests (input the test sets, a launcher that records,
// a window system the test sets, a process table folder of the test's own), the recorder of
// the Apple events sent, and the fixture that installs fake file and desktop sets for each
// test and puts the ones before back when it ends.

#include "support/fake_file_services.h"
#include "support/temp_home.h"

#include "toolbox/desktop/desktop_services.h"

#include <QPoint>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velquin::testing {

// The mouse button, pointer and modifier keys, as the test sets them.
class TestInputSource : public toolbox::InputSource {
public:
    bool button() const override { return button_; }
    QPoint globalMouse() const override { return mouse_; }
    uint32_t keyModifiers() const override { return modifiers_; }

    void setButton(bool down) { button_ = down; }
    void setGlobalMouse(QPoint p) { mouse_ = p; }
    void setKeyModifiers(uint32_t m) { modifiers_ = m; }

private:
    bool button_ = false;
    QPoint mouse_;
    uint32_t modifiers_ = 0;
};

// Records what the Finder would have the desktop do, instead of doing it.
class RecordingLauncher : public toolbox::Launcher {
public:
    struct Call {
        // "launch", "spawn", "open", "openAs", "showItems", "notice"
        std::string what;
        // desktop file then URIs; argv; URI; URI and type; URIs; summary and body
        std::vector<std::string> args;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    bool fileManagerAnswers = true;

    toolbox::OSErr launchDesktopEntry(const std::string& desktopFile,
                                      const std::vector<std::string>& uris) override;
    toolbox::OSErr spawnProgram(const std::vector<std::string>& argv) override;
    toolbox::OSErr openUri(const std::string& uri) override;
    toolbox::OSErr openUriAsType(const std::string& uri, const std::string& contentType) override;
    void showItems(const std::vector<std::string>& uris,
                   std::function<void(bool answered)> done) override;
    void showNotice(const std::string& summary, const std::string& body) override;
};

// The front process and the requests to bring one forward, as the test has them.
class FakeWindowSystem : public toolbox::WindowSystem {
public:
    std::optional<pid_t> active;
    bool canActivate = true;
    std::vector<pid_t> activated;

    std::optional<pid_t> activeWindowProcess() override { return active; }
    bool activateProcess(pid_t pid) override;
};

// Records every Apple event sent while it lives. With deliver false (the default) the events
// go nowhere: nothing is opened, nothing goes on the bus.
class AESendRecorder {
public:
    explicit AESendRecorder(bool deliver = false);
    ~AESendRecorder();
    AESendRecorder(const AESendRecorder&) = delete;
    AESendRecorder& operator=(const AESendRecorder&) = delete;
    const std::vector<toolbox::AESentEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

private:
    toolbox::AEObserverToken token_;
    std::vector<toolbox::AESentEvent> events_;
};

// Installs a fake desktop set while it lives: test input, a recording launcher, a fake window
// system, the given process table folder (created empty when missing), no nib folders and no
// observers. The set before comes back after.
class FakeDesktopServices {
public:
    explicit FakeDesktopServices(const std::string& processTableRoot);
    ~FakeDesktopServices();
    FakeDesktopServices(const FakeDesktopServices&) = delete;
    FakeDesktopServices& operator=(const FakeDesktopServices&) = delete;

    TestInputSource& input() { return *input_; }
    RecordingLauncher& launcher() { return *launcher_; }
    FakeWindowSystem& windows() { return *windows_; }
    std::shared_ptr<RecordingLauncher> sharedLauncher() { return launcher_; }
    std::shared_ptr<FakeWindowSystem> sharedWindows() { return windows_; }

private:
    std::shared_ptr<TestInputSource> input_ = std::make_shared<TestInputSource>();
    std::shared_ptr<RecordingLauncher> launcher_ = std::make_shared<RecordingLauncher>();
    std::shared_ptr<FakeWindowSystem> windows_ = std::make_shared<FakeWindowSystem>();
    toolbox::DesktopServices previous_;
};

// A test in a home of its own, with fake file and desktop services installed for it (the
// process table is an empty folder "proc" beside the home), put back when it ends.
class FakeServicesTest : public HomeTest {
protected:
    FakeFileServices fakeFiles;
    FakeDesktopServices fakeDesktop{(tempHome.root() / "proc").string()};
};

} // namespace velquin::testing
