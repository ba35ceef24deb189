/*
 * Replaces the desktop services with fakes that record requests instead of starting programs or
 * raising windows. FakeDesktopServices bundles the launcher, window system and input fakes,
 * installs them when constructed and puts the previous services back when destroyed.
 * AESendRecorder works apart from that bundle, keeping a copy of each sent event its observer is
 * given.
 */
#include "support/fake_desktop_services.h"

#include <filesystem>
#include <utility>

namespace velquin::testing {

toolbox::OSErr RecordingLauncher::launchDesktopEntry(const std::string& desktopFile,
                                                     const std::vector<std::string>& uris) {
    // The desktop file comes first in args, then the URIs in their order: two URIs make three
    // arguments.
    Call c{"launch", {desktopFile}};
    c.args.insert(c.args.end(), uris.begin(), uris.end());
    calls.push_back(c);
    return toolbox::noErr;
}

toolbox::OSErr RecordingLauncher::spawnProgram(const std::vector<std::string>& argv) {
    calls.push_back({"spawn", argv});
    return toolbox::noErr;
}

toolbox::OSErr RecordingLauncher::openUri(const std::string& uri) {
    calls.push_back({"open", {uri}});
    return toolbox::noErr;
}

toolbox::OSErr RecordingLauncher::openUriAsType(const std::string& uri,
                                                const std::string& contentType) {
    calls.push_back({"openAs", {uri, contentType}});
    return toolbox::noErr;
}

void RecordingLauncher::showItems(const std::vector<std::string>& uris,
                                  std::function<void(bool)> done) {
    calls.push_back({"showItems", uris});
    // Answers before showItems returns, with the call already recorded; done must hold a function.
    done(fileManagerAnswers);
}

void RecordingLauncher::showNotice(const std::string& summary, const std::string& body) {
    calls.push_back({"notice", {summary, body}});
}

bool FakeWindowSystem::activateProcess(pid_t pid) {
    // A refused activation leaves no record.
    if (!canActivate) return false;
    activated.push_back(pid);
    return true;
}

AESendRecorder::AESendRecorder(bool deliver) {
    // The observer captures this, so the destructor has to remove it.
    token_ = toolbox::AEAddSendObserver([this, deliver](const toolbox::AESentEvent& sent) {
        events_.push_back(sent);
        return deliver;
    });
}

AESendRecorder::~AESendRecorder() {
    toolbox::AERemoveSendObserver(token_);
}

FakeDesktopServices::FakeDesktopServices(const std::string& processTableRoot) {
    std::filesystem::create_directories(processTableRoot);
    toolbox::DesktopServices fake;
    fake.launcher = launcher_;
    fake.windowSystem = windows_;
    fake.processTableRoot = processTableRoot;
    fake.input = input_;
    previous_ = toolbox::InstallDesktopServices(std::move(fake));
}

FakeDesktopServices::~FakeDesktopServices() {
    // Nested fakes must go in reverse order, or an older set ends up installed.
    toolbox::InstallDesktopServices(std::move(previous_));
}

} // namespace velquin::testing
