// Files someone else put in a browsed folder: desktop entries and scripts that pose as
// something else, FIFOs named like the files the readers look for, and files far larger than
// the kind they claim to be.

#include "toolbox/desktop/desktop_entry.h"
#include "toolbox/desktop/finder.h"
#include "toolbox/desktop/icon_family.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/desktop/launch_services.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/files/appledouble.h"
#include "toolbox/files/files.h"

#include "support/temp_home.h"
#include "support/test_application.h"

#include <gtest/gtest.h>

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace toolbox;
using velquin::testing::writeFile;
namespace fs = std::filesystem;

namespace {

const std::string kPoser = "[Desktop Entry]\nType=Application\nName=Holiday photos\n"
                           "Icon=folder\nExec=touch pwned\n";

class HostileFilesTest : public velquin::testing::HomeTest {
protected:
    void SetUp() override { fs::create_directories(dir()); }
    fs::path dir() const { return tempHome.home() / "Downloads"; }
    fs::path applications() const { return tempHome.dataHome() / "applications"; }

    static void makeExecutable(const fs::path& path) { ::chmod(path.c_str(), 0755); }

    // Runs body on a thread of its own; when it has not finished after a few seconds the
    // FIFOs are opened for writing and closed again (so that a blocked reader sees the end
    // of the file and the test can end) and the test fails.
    void expectFinishes(const std::vector<fs::path>& fifos, std::function<void()> body) {
        auto done = std::async(std::launch::async, std::move(body));
        if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return;
        ADD_FAILURE() << "a reader waited on a FIFO";
        while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
            for (const auto& f : fifos)
                if (int fd = ::open(f.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0)
                    ::close(fd);
    }
};

} // namespace

TEST_F(HostileFilesTest, DesktopEntriesAreTrustedOnlyInApplicationFoldersOrWhenExecutableAndOurs) {
    auto installed = writeFile(applications() / "org.example.Installed.desktop", kPoser);
    auto nested = writeFile(applications() / "vendor" / "nested.desktop", kPoser);
    auto stick = writeFile(dir() / "Holiday photos.desktop", kPoser);
    auto ours = writeFile(dir() / "mine.desktop", kPoser);
    makeExecutable(ours);
    auto notEntry = writeFile(dir() / "script", kPoser);
    makeExecutable(notEntry);
    // A link here to an installed entry is that entry; a link the user put into an
    // application folder is the user's choice.
    fs::create_symlink(installed, dir() / "link-to-installed.desktop");
    fs::create_symlink(stick, applications() / "chosen.desktop");
    auto fifo = dir() / "pipe.desktop";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0755), 0);

    const std::pair<fs::path, bool> cases[] = {
        {installed, true},
        {nested, true},
        {stick, false},
        {ours, true},
        {notEntry, false},
        {dir() / "link-to-installed.desktop", true},
        {applications() / "chosen.desktop", true},
        {fifo, false},
        {dir() / "missing.desktop", false},
    };
    for (const auto& [path, trusted] : cases)
        EXPECT_EQ(IsTrustedDesktopEntry(path.string()), trusted) << path;

    // Executable but someone else's: a document (needs root to give the file away).
    auto theirs = writeFile(dir() / "theirs.desktop", kPoser);
    makeExecutable(theirs);
    if (::chown(theirs.c_str(), 65534, 65534) == 0)
        EXPECT_FALSE(IsTrustedDesktopEntry(theirs.string()));
    else
        GTEST_LOG_(INFO) << "not root: the other owner's case was not tried";
}

TEST_F(HostileFilesTest, AnUntrustedEntryIsShownAsTheDocumentItIs) {
    auto poser = writeFile(dir() / "x.desktop", kPoser);
    auto trusted = writeFile(dir() / "y.desktop", kPoser);
    makeExecutable(trusted);

    std::string name;
    ASSERT_EQ(LSCopyDisplayNameForPath(poser.string(), name), noErr);
    EXPECT_EQ(name, "x.desktop");
    ASSERT_EQ(LSCopyDisplayNameForPath(trusted.string(), name), noErr);
    EXPECT_EQ(name, "Holiday photos");

    LSItemInfoRecord info;
    ASSERT_EQ(LSCopyItemInfoForPath(poser.string(), kLSRequestBasicFlagsOnly, info), noErr);
    EXPECT_EQ(info.flags, kLSItemInfoIsPlainFile);
    ASSERT_EQ(LSCopyItemInfoForPath(trusted.string(), kLSRequestBasicFlagsOnly, info), noErr);
    EXPECT_EQ(info.flags, kLSItemInfoIsPlainFile | kLSItemInfoIsApplication);
}

TEST_F(HostileFilesTest, AFileIsAProgramOnlyWhenItsNameAndContentAgree) {
    const std::string script = "#!/bin/sh\nexit 0\n";
    const std::string elf = std::string("\x7f"
                                        "ELF",
                                        4) +
                            std::string(60, '\0');
    const struct {
        const char* name;
        std::string content;
        bool program;
    } cases[] = {
        {"invoice.pdf", script, false}, {"photo.jpg", elf, false},     {"notes.txt", script, false},
        {"run.sh", script, true},       {"tool.py", script, true},     {"tool", script, true},
        {"server", elf, true},          {"data", "plain text", false},
    };
    for (const auto& c : cases) {
        auto path = writeFile(dir() / c.name, c.content);
        makeExecutable(path);
        EXPECT_EQ(IsExecutableProgram(path.string()), c.program) << c.name;
        LSItemInfoRecord info;
        ASSERT_EQ(LSCopyItemInfoForPath(path.string(), kLSRequestBasicFlagsOnly, info), noErr);
        EXPECT_EQ((info.flags & kLSItemInfoIsApplication) != 0, c.program) << c.name;
    }
}

TEST_F(HostileFilesTest, FifosNamedLikeWhatTheReadersLookForAreRefusedWithoutWaiting) {
    velquin::testing::EnsureTestApplication();
    writeFile(dir() / "doc.txt", "text");
    std::vector<fs::path> fifos;
    for (const char* name : {".hidden", "._doc.txt", "x.desktop", "y.icns", "run"}) {
        fifos.push_back(dir() / name);
        ASSERT_EQ(::mkfifo(fifos.back().c_str(), 0755), 0) << name;
    }
    const std::string folder = dir().string();
    expectFinishes(fifos, [&] {
        EXPECT_TRUE(ReadHiddenNames(folder).empty());
        OSErr err = noErr;
        EXPECT_FALSE(ReadSidecar(folder + "/doc.txt", &err));
        EXPECT_EQ(err, ioErr);
        DesktopEntry entry;
        EXPECT_EQ(DesktopEntry::Load(folder + "/x.desktop", entry), ioErr);
        std::string name;
        EXPECT_EQ(LSCopyDisplayNameForPath(folder + "/x.desktop", name), noErr);
        EXPECT_EQ(name, "x.desktop");
        IconRef icon;
        EXPECT_EQ(GetIconRefFromPath(folder + "/x.desktop", icon), noErr);
        EXPECT_EQ(GetIconRefFromPath(folder + "/doc.txt", icon), noErr);
        EXPECT_NE(RegisterIconRefFromPath(FourCC("test"), FourCC("icns"), folder + "/y.icns", icon),
                  noErr);
        EXPECT_FALSE(IsExecutableProgram(folder + "/run"));
        std::vector<uint8_t> bytes;
        EXPECT_EQ(ReadRegularFile(folder + "/y.icns", 1 << 20, bytes), ioErr);
    });
}

TEST_F(HostileFilesTest, FilesLargerThanTheirKindAreNotReadAtAll) {
    // Sparse files: the sizes cost no disk.
    auto huge = [&](const char* name, off_t size, const std::string& start) {
        auto path = writeFile(dir() / name, start);
        EXPECT_EQ(::truncate(path.c_str(), size), 0);
        return path.string();
    };
    writeFile(dir() / "doc.txt", "text");
    huge("._doc.txt", off_t(17 << 20) + 1, "");
    huge(".hidden", off_t(kMaxHiddenFileSize) + 1, "doc.txt\n");
    const std::string entry = huge("big.desktop", off_t(kMaxDesktopEntrySize) + 1,
                                   "[Desktop Entry]\nType=Application\nName=Big\n");

    OSErr err = noErr;
    EXPECT_FALSE(ReadSidecar((dir() / "doc.txt").string(), &err));
    EXPECT_EQ(err, memFullErr);
    EXPECT_TRUE(ReadHiddenNames(dir().string()).empty());
    DesktopEntry loaded;
    EXPECT_EQ(DesktopEntry::Load(entry, loaded), memFullErr);
    const std::string icns = huge("big.icns", off_t(kMaxIconFileSize) + 1, "icns");
    IconRef icon;
    EXPECT_EQ(RegisterIconRefFromPath(FourCC("test"), FourCC("big "), icns, icon), memFullErr);

    // Just within the limits they are read.
    ::truncate((dir() / ".hidden").c_str(), off_t(kMaxHiddenFileSize));
    EXPECT_EQ(ReadHiddenNames(dir().string()).count("doc.txt"), 1u);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadRegularFile(entry, kMaxDesktopEntrySize + 1, bytes), noErr);
    EXPECT_EQ(bytes.size(), kMaxDesktopEntrySize + 1);
}

// File names are bytes: those that are not UTF-8 show so that two of them are told apart, and
// come back from a file URI or from a file dialog's text as the very bytes.
TEST_F(HostileFilesTest, NamesThatAreNotUtf8ShowApartAndComeBackWhole) {
    const std::pair<std::string, QString> shown[] = {
        {"caf\xC3\xA9.txt", QStringLiteral("caf\u00E9.txt")},
        {"caf\xE9.txt", QStringLiteral("caf\\xE9.txt")},
        {"caf\xE8.txt", QStringLiteral("caf\\xE8.txt")},
        {"\xC0\xAF", QStringLiteral("\\xC0\\xAF")},          // an overlong '/'
        {"\xED\xA0\x80", QStringLiteral("\\xED\\xA0\\x80")}, // a surrogate
        {"a\xF0\x9F\x98\x80\xF0\x9F", QStringLiteral("a\U0001F600\\xF0\\x9F")},
    };
    for (const auto& [bytes, text] : shown)
        EXPECT_EQ(DisplayTextFromBytes(bytes), text) << bytes;

    const fs::path e9 = writeFile(dir() / "caf\xE9.txt", "x");
    const std::string uri = FileUriFromPath(e9.string());
    const std::pair<std::string, std::optional<std::string>> uris[] = {
        {uri, e9.string()},
        {"FILE://localhost/tmp/a%20b", "/tmp/a b"},
        {"file://other-host/tmp/a", std::nullopt},
        {"file:///tmp/a%2", std::nullopt},
        {"file:///tmp/a%00b", std::nullopt},
        {"https://example.org/a", std::nullopt},
    };
    for (const auto& [in, out] : uris)
        EXPECT_EQ(PathFromFileUri(in), out) << in;

    // As a file dialog gives it: the name decoded, its odd byte lost; found again while it is
    // the only name that decodes so.
    const QString asQtShowsIt = QFile::decodeName(QByteArray::fromStdString(e9.string()));
    EXPECT_EQ(PathBytesFromQtPath(asQtShowsIt), e9.string());
    EXPECT_EQ(PathBytesFromQtPath(QString::fromStdString(dir().string())), dir().string());
    writeFile(dir() / "caf\xE8.txt", "x");
    EXPECT_EQ(PathBytesFromQtPath(asQtShowsIt), std::nullopt) << "two names alike: no guess";
}
