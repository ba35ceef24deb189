/*
 * Sends Apple events to the Finder signature, or calls the Finder functions directly, and checks
 * what comes of it by reading the calls that a recording launcher collected. A test creates files
 * under a temporary home, turns them into FSSpecs or aliases, packs these into an event and
 * compares launcher->calls with the expected verb and arguments. The call list only grows, so a
 * test that looks at several requests clears it between them. One test swaps the recorder for the
 * real launcher and waits for a file that the started script writes; the last one points the
 * process table at a made-up directory.
 */
#include <gio/gio.h>

#include "toolbox/desktop/apple_events.h"
#include "toolbox/desktop/finder.h"
#include "toolbox/desktop/processes.h"
#include "toolbox/files/aliases.h"
#include "toolbox/files/appledouble.h"
#include "toolbox/files/resources.h"

#include "support/fake_desktop_services.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace toolbox;
using velquin::testing::readFile;
using velquin::testing::RecordingLauncher;
using velquin::testing::writeFile;
namespace fs = std::filesystem;

namespace {

// Every character a shell would act on, and a newline.
const std::string kHostileName = "a b\"c';d$(touch pwned)`touch pwned2`&|<>*?\\\nend.txt";

// Gives an empty string when GLib cannot turn the URI into a local path: the null result is
// checked before it becomes a std::string, and g_free accepts null.
std::string pathFromUri(const std::string& uri) {
    gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    std::string out = path ? path : "";
    g_free(path);
    return out;
}

// The launcher records (see FakeServicesTest).
class FinderTest : public velquin::testing::FakeServicesTest {
protected:
    void SetUp() override { fs::create_directories(dir()); }

    // A subfolder of the temporary home, so the enclosing folder that a reveal falls back to is
    // this one and not the home itself.
    fs::path dir() const { return tempHome.home() / "items"; }

    // The owner's execute bit decides how an item in this folder is treated: the same kind of
    // desktop entry is launched with it and opened as text without it.
    fs::path executable(const fs::path& path, const std::string& content) {
        writeFile(path, content);
        // The add option keeps the existing read and write bits; without it the mode would be
        // replaced by execute alone and the file could not be read.
        fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
        return path;
    }

    // Uses EXPECT because a fatal ASSERT is not allowed in a function that returns a value. A
    // failed conversion is reported and the spec is returned all the same.
    FSSpec specOf(const fs::path& path) {
        FSSpec spec;
        EXPECT_EQ(FSSpecFromPath(path.string(), spec), noErr) << path;
        return spec;
    }

    // Sends an event to the Finder by signature, as the callers do.
    OSErr send(AEEventID eventClass, AEEventID id,
               const std::vector<std::pair<AEKeyword, AEDesc>>& parameters = {}) {
        // The returned value is what AESend reports. Tests that want the handler's own error code
        // build the event themselves and pass it to FinderReceiveEvent.
        AppleEvent event;
        AECreateAppleEvent(eventClass, id, AEDescFromSignature(kFinderSignature),
                           kAutoGenerateReturnID, kAnyTransactionID, event);
        for (const auto& [k, d] : parameters)
            AEPutParamDesc(event, k, d);
        return AESend(event, nullptr, kAENoReply, kAEHighPriority, kAEDefaultTimeout);
    }

    // Makes a web location file the way the editor writes one.
    fs::path locationFile(const std::string& name, OSType type, const std::string& address) {
        // The data file stays empty: the address exists only in the resource fork, stored as the
        // same bytes under 'TEXT' 256 and 'url ' 256. The fork travels in an AppleDouble sidecar
        // together with the type and creator, so an opener has to read the sidecar to find the
        // address.
        auto path = writeFile(dir() / name, "");
        ResourceFork fork;
        std::vector<uint8_t> text(address.begin(), address.end());
        EXPECT_EQ(fork.Add(FourCC("TEXT"), 256, std::string(), text), noErr);
        EXPECT_EQ(fork.Add(FourCC("url "), 256, std::string(), text), noErr);
        AppleDouble ad;
        ad.setFileType(type);
        ad.setFileCreator(FourCC("MACS"));
        ad.resourceFork = fork.Serialize();
        EXPECT_EQ(WriteSidecar(path.string(), ad), noErr);
        return path;
    }

    std::shared_ptr<RecordingLauncher> launcher = fakeDesktop.sharedLauncher();
};

using Call = RecordingLauncher::Call;

} // namespace

TEST_F(FinderTest, OpenDoesWhatADoubleClickDoes) {
    auto doc = writeFile(dir() / kHostileName, "text");
    auto folder = dir() / "Folder";
    fs::create_directories(folder);
    auto app = executable(dir() / "editor.desktop",
                          "[Desktop Entry]\nType=Application\nName=Ed\nExec=ed %f\n");
    auto link = executable(dir() / "site.desktop",
                           "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org/\n");
    // Not marked executable: lying in the applications folder of the data home is enough for it to
    // be launched, while the entry below with no such place and no execute bit is not.
    auto installed = writeFile(tempHome.dataHome() / "applications" / "installed.desktop",
                               "[Desktop Entry]\nType=Application\nName=In\nExec=in\n");
    // Desktop entries from anywhere else, not executable: documents that open as text.
    auto poser = writeFile(dir() / "Holiday photos.desktop",
                           "[Desktop Entry]\nType=Application\nName=Holiday photos\n"
                           "Icon=folder\nExec=touch pwned\n");
    // A link from anywhere is a location: it opens its address (location_files_test.cpp).
    auto untrustedLink = writeFile(dir() / "Photos.desktop",
                                   "[Desktop Entry]\nType=Link\nURL=https://example.net/\n");
    // The semicolon and spaces would split a shell command; the path is expected to reach the
    // spawn call whole, as one argument.
    auto program = executable(dir() / "run me; now.sh", "#!/bin/sh\nexit 0\n");
    // A script named like a document opens as that document.
    auto lyingScript = executable(dir() / "invoice.pdf", "#!/bin/sh\ntouch pwned\n");
    // A directory ending in .app is not opened like the plain folder above: the AppRun inside it
    // is what gets spawned.
    auto bundle = dir() / "Tool.app";
    fs::create_directories(bundle);
    auto inner = executable(bundle / "AppRun", "#!/bin/sh\nexit 0\n");
    // The space, the semicolon and the $( ) in the address are expected in the open call exactly
    // as stored, with no escaping added.
    auto web =
        locationFile("Web Location", FourCC("ilht"), "http://example.com/a b;$(touch pwned)");
    auto mail = locationFile("Mail Address", FourCC("ilma"), "mailto:someone@example.com");
    // An address that spans lines is no address: the file itself is opened.
    auto bad = locationFile("Bad Location", FourCC("ilht"), "http://x/\nrm -rf ~");

    struct Case {
        fs::path item;
        Call expected;
    };
    // The verb fixes the form of the arguments: "open" takes a URI or an address, "openAs" a URI
    // and a content type, while "launch" takes the plain path of a desktop entry and "spawn" that
    // of a program.
    const Case cases[] = {
        {doc, {"open", {FileUriFromPath(doc.string())}}},
        {folder, {"open", {FileUriFromPath(folder.string())}}},
        {app, {"launch", {app.string()}}},
        {link, {"open", {"https://example.org/"}}},
        {installed, {"launch", {installed.string()}}},
        {poser, {"openAs", {FileUriFromPath(poser.string()), "text/plain"}}},
        {untrustedLink, {"open", {"https://example.net/"}}},
        {program, {"spawn", {program.string()}}},
        {lyingScript, {"open", {FileUriFromPath(lyingScript.string())}}},
        {bundle, {"spawn", {inner.string()}}},
        {web, {"open", {"http://example.com/a b;$(touch pwned)"}}},
        {mail, {"open", {"mailto:someone@example.com"}}},
        {bad, {"open", {FileUriFromPath(bad.string())}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item.string());
        launcher->calls.clear();
        EXPECT_EQ(send(kCoreEventClass, kAEOpenDocuments,
                       {{keyDirectObject, AEDescFromFSSpec(specOf(c.item))}}),
                  noErr);
        // Exactly one call must result, so an item that is both opened and launched fails here. It
        // is fatal because the next line indexes the first element.
        ASSERT_EQ(launcher->calls.size(), 1u);
        EXPECT_EQ(launcher->calls[0], c.expected);
    }
    // The document's URI names exactly that file.
    EXPECT_EQ(pathFromUri(FileUriFromPath(doc.string())), doc.string());
}

TEST_F(FinderTest, OpenWithUsesTheChosenApplication) {
    auto doc = writeFile(dir() / kHostileName, "text");
    auto app = executable(dir() / "viewer.desktop",
                          "[Desktop Entry]\nType=Application\nName=View\nExec=view %U\n");
    auto program = executable(dir() / "tool", "#!/bin/sh\nexit 0\n");
    auto notAnApp = writeFile(dir() / "notes.txt", "text");
    auto untrusted = writeFile(dir() / "other.desktop",
                               "[Desktop Entry]\nType=Application\nName=O\nExec=o %U\n");

    // A desktop entry is handed the document as a URI, a bare program gets it as a plain path. The
    // last two rows expect no call: a text file is no application, and an entry without the
    // execute bit outside the application folders is not accepted as one.
    const std::pair<fs::path, std::vector<Call>> cases[] = {
        {app, {{"launch", {app.string(), FileUriFromPath(doc.string())}}}},
        {program, {{"spawn", {program.string(), doc.string()}}}},
        {notAnApp, {}},
        {untrusted, {}},
    };
    for (const auto& [using_, expected] : cases) {
        SCOPED_TRACE(using_.string());
        launcher->calls.clear();
        // The result is left unchecked because some rows are refusals; the error code for a
        // refusal is read from the handler further down.
        send(kCoreEventClass, kAEOpenDocuments,
             {{keyDirectObject, AEDescFromFSSpec(specOf(doc))},
              {keyAEUsing, AEDescFromFSSpec(specOf(using_))}});
        EXPECT_EQ(launcher->calls, expected);
    }
    AppleEvent event;
    AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, AEDescFromSignature(kFinderSignature),
                       kAutoGenerateReturnID, kAnyTransactionID, event);
    AEPutParamDesc(event, keyDirectObject, AEDescFromFSSpec(specOf(doc)));
    AEPutParamDesc(event, keyAEUsing, AEDescFromFSSpec(specOf(notAnApp)));
    AppleEvent reply;
    // The same request as the notAnApp row, given straight to the handler, which reports the
    // refusal as an event it did not handle.
    EXPECT_EQ(FinderReceiveEvent(event, reply), errAEEventNotHandled);
}

TEST_F(FinderTest, RevealAsksTheFileManagerAndFallsBackToTheFolder) {
    auto doc = writeFile(dir() / kHostileName, "text");
    const std::string uri = FileUriFromPath(doc.string());

    EXPECT_EQ(send(kAEMiscStandards, kAEMakeObjectsVisible,
                   {{keyDirectObject, AEDescFromFSSpec(specOf(doc))}}),
              noErr);
    EXPECT_EQ(launcher->calls, (std::vector<Call>{{"showItems", {uri}}}));

    // No file manager on the bus: the enclosing folder opens instead. The item may come as an
    // alias record.
    launcher->calls.clear();
    // The attempt is still recorded when it goes unanswered, which is why showItems comes before
    // open in the list expected below.
    launcher->fileManagerAnswers = false;
    AliasHandle alias;
    ASSERT_EQ(NewAlias(nullptr, specOf(doc), alias), noErr);
    EXPECT_EQ(
        send(kAEMiscStandards, kAEMakeObjectsVisible, {{keyDirectObject, AEDescFromAlias(alias)}}),
        noErr);
    EXPECT_EQ(launcher->calls, (std::vector<Call>{{"showItems", {uri}},
                                                  {"open", {FileUriFromPath(dir().string())}}}));
}

TEST_F(FinderTest, ActivateAndUpdateAreAcceptedAndNeedNothing) {
    auto doc = writeFile(dir() / "doc.txt", "text");
    AliasHandle alias;
    ASSERT_EQ(NewAlias(nullptr, specOf(doc), alias), noErr);
    EXPECT_EQ(send(kAEMiscStandards, kAEActivate), noErr);
    EXPECT_EQ(send(kAEFinderSuite, kAESync, {{keyDirectObject, AEDescFromAlias(alias)}}), noErr);
    EXPECT_TRUE(launcher->calls.empty());

    // A class and id the Finder has no action for must give an error, which sets it apart from the
    // events above that are accepted and do nothing.
    AppleEvent unknown;
    AECreateAppleEvent(FourCC("core"), FourCC("delo"), AEDescFromSignature(kFinderSignature),
                       kAutoGenerateReturnID, kAnyTransactionID, unknown);
    AppleEvent reply;
    EXPECT_EQ(FinderReceiveEvent(unknown, reply), errAEEventNotHandled);
}

TEST_F(FinderTest, BadRequestsDoNothing) {
    AppleEvent reply;
    // No direct object.
    AppleEvent event;
    // This one event is reused for the whole test: putting a parameter under a keyword that is
    // already present replaces it, so each later step swaps only the direct object.
    AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, AEDescFromSignature(kFinderSignature),
                       kAutoGenerateReturnID, kAnyTransactionID, event);
    EXPECT_EQ(FinderReceiveEvent(event, reply), errAEDescNotFound);
    // A truncated FSSpec, an alias record of garbage, a deleted file.
    AEDesc truncated;
    // Three bytes are too few for even a volume number and a directory ID, so the length has to be
    // checked before the record is read.
    AECreateDesc(typeFSS, "\0\0\0", 3, truncated);
    AEPutParamDesc(event, keyDirectObject, truncated);
    EXPECT_NE(FinderReceiveEvent(event, reply), noErr);
    AEPutParamDesc(event, keyDirectObject, AEDescFromAlias(AliasHandle{1, 2, 3, 4, 5}));
    EXPECT_NE(FinderReceiveEvent(event, reply), noErr);
    auto gone = writeFile(dir() / "gone.txt", "x");
    // The spec is taken while the file exists and goes stale with the removal. It is well formed,
    // so the precise fnfErr is expected, where the malformed descriptors only have to fail.
    FSSpec goneSpec = specOf(gone);
    fs::remove(gone);
    AEPutParamDesc(event, keyDirectObject, AEDescFromFSSpec(goneSpec));
    EXPECT_EQ(FinderReceiveEvent(event, reply), fnfErr);
    EXPECT_TRUE(launcher->calls.empty());
}

TEST_F(FinderTest, ListsOpenEveryItemAndTheFinderIsFoundAsAProcess) {
    auto a = writeFile(dir() / "a.txt", "a");
    auto b = writeFile(dir() / "b.txt", "b");
    AEDescList list;
    AECreateList(list);
    // Index 0 appends to the list, so a comes before b, and the opens are expected in that order.
    AEPutDesc(list, 0, AEDescFromFSSpec(specOf(a)));
    AEPutDesc(list, 0, AEDescFromFSSpec(specOf(b)));

    // Addressed by serial number, found by walking the processes for 'MACS'/'FNDR'.
    ProcessSerialNumber finder;
    // Fatal on failure, because the event below is addressed with the serial number filled in
    // here.
    ASSERT_EQ(ActivateTargetProcess(kFinderSignature, kFinderProcessType, finder), noErr);
    AppleEvent event;
    AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, AEDescFromProcessSerialNumber(finder),
                       kAutoGenerateReturnID, kAnyTransactionID, event);
    AEPutParamDesc(event, keyDirectObject, list);
    EXPECT_EQ(AESend(event, nullptr, kAENoReply, kAEHighPriority, 600), noErr);
    EXPECT_EQ(launcher->calls, (std::vector<Call>{{"open", {FileUriFromPath(a.string())}},
                                                  {"open", {FileUriFromPath(b.string())}}}));
}

// ---- The real launcher: programs get each name as one argument, never through a shell -------

namespace {

// A program that writes its arguments, NUL-separated, to a file beside it.
fs::path argumentRecorder(const fs::path& folder, const fs::path& out) {
    // The space in the script's own name means the program path, and not just its argument, has to
    // survive as one word.
    auto path = folder / "record args.sh";
    // The NUL after each argument makes the split visible: one intact name gives one NUL, a name
    // broken at its spaces gives several. NUL cannot occur in a path, so the newline in the
    // hostile name causes no doubt. Writing to .tmp and renaming means the final name appears only
    // once the content is complete.
    writeFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" +
                        out.string() + ".tmp\"\nmv \"" + out.string() + ".tmp\" \"" + out.string() +
                        "\"\n");
    fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
    return path;
}

// Polls up to 500 times at 10 ms, about five seconds. The file's existence counts as completion,
// which holds because the recorder renames it into place. The text returned on timeout has no
// trailing NUL, so it cannot match an expected argument list.
std::string waitForFile(const fs::path& path) {
    for (int i = 0; i < 500 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path) ? readFile(path) : std::string("<nothing>");
}

} // namespace

TEST_F(FinderTest, RealLauncherPassesHostileNamesAsSingleArguments) {
    // A null launcher takes the recorder out of use, so from here on programs really start and
    // launcher->calls says nothing about them.
    SetFinderLauncher(nullptr);
    auto doc = writeFile(dir() / kHostileName, "text");
    auto out = tempHome.home() / "args";
    auto recorder = argumentRecorder(dir(), out);

    // An executable program, started directly.
    ASSERT_EQ(FinderOpenWith(doc.string(), recorder.string()), noErr);
    // Adding the character '\0' appends a real NUL byte; adding the string literal "\0" would
    // append nothing and the comparison would fail.
    EXPECT_EQ(waitForFile(out), doc.string() + '\0');
    // The second run is expected to write the same bytes, so a leftover file would satisfy the
    // next wait before the desktop entry had started anything.
    fs::remove(out);

    // A desktop entry, started through GIO with the file as %f.
    auto entry = writeFile(dir() / "recorder.desktop",
                           "[Desktop Entry]\nType=Application\nName=Recorder\nExec=\"" +
                               recorder.string() + "\" %f\n");
    fs::permissions(entry, fs::perms::owner_exec, fs::perm_options::add); // trusted: ours
    ASSERT_EQ(FinderOpenWith(doc.string(), entry.string()), noErr);
    EXPECT_EQ(waitForFile(out), doc.string() + '\0');

    // Nothing the name spelt out was run, wherever a shell would have run it.
    for (const auto& folder : {tempHome.home(), dir(), fs::current_path()}) {
        // pwned would come from the $( ) form in the name and pwned2 from the backticks. Both are
        // relative, so they would land in whatever working directory the shell had.
        EXPECT_FALSE(fs::exists(folder / "pwned")) << folder;
        EXPECT_FALSE(fs::exists(folder / "pwned2")) << folder;
    }
}

TEST_F(FinderTest, OpeningARunningApplicationBringsItForward) {
    // One running application, gedit (pid 100), in a process table of our own.
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // Copied before setenv, which may invalidate the text getenv pointed to. Afterwards dirs
    // itself is only tested for null.
    const std::string savedDirs = dirs ? dirs : "";
    // Names a folder this test does not create, so an entry for gedit installed on the machine
    // cannot be matched in place of the one written below.
    setenv("XDG_DATA_DIRS", (tempHome.root() / "none").c_str(), 1);
    auto entry = writeFile(tempHome.dataHome() / "applications" / "gedit.desktop",
                           "[Desktop Entry]\nType=Application\nName=Text Editor\nExec=gedit %U\n");
    const fs::path proc = tempHome.root() / "proc";
    // Follows the layout of /proc/<pid>/stat: pid, name, state and parent are fields 1 to 4, the
    // 17 zeros fill fields 5 to 21, and 1000 then lands in field 22, the start time. Changing the
    // number of zeros would shift it.
    std::string stat = "100 (gedit) S 1";
    for (int i = 0; i < 17; ++i)
        stat += " 0";
    writeFile(proc / "100" / "stat", stat + " 1000 0\n");
    // The explicit length of 6 keeps the NUL that ends an argument in cmdline; built from the
    // literal alone, the string would stop at 5 characters.
    writeFile(proc / "100" / "cmdline", std::string("gedit\0", 6));
    // The link's target need not exist on the machine for the link to be created and its text
    // read.
    fs::create_symlink("/usr/bin/gedit", proc / "100" / "exe");
    SetProcessTableRoot(proc.string());
    velquin::testing::FakeWindowSystem* windows = &fakeDesktop.windows();

    EXPECT_EQ(FinderOpen(entry.string()), noErr);
    EXPECT_TRUE(launcher->calls.empty());
    // Raising the window of pid 100 replaces the launch: the call list stays empty and the window
    // system records the activation.
    EXPECT_EQ(windows->activated, std::vector<pid_t>{100});

    // Where the window system cannot raise it, the entry is launched again, which is how
    // single-instance applications present their window.
    windows->canActivate = false;
    EXPECT_EQ(FinderOpen(entry.string()), noErr);
    EXPECT_EQ(launcher->calls, (std::vector<Call>{{"launch", {entry.string()}}}));

    // savedDirs is empty both when the variable was unset and when it was set to nothing; the null
    // test on dirs tells the two apart when restoring.
    if (dirs)
        setenv("XDG_DATA_DIRS", savedDirs.c_str(), 1);
    else
        unsetenv("XDG_DATA_DIRS");
}
