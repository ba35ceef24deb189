// Exporting the list as a launcher: the file's forks checked by an independent reading, the
// replacement of an old launcher, failures that keep it, and the command with its dialog.

#include "editor_test_support.h"

#include "support/disk_full.h"
#include "support/resource_fork_reader.h"

#include "editor/core/editor_resources.h"
#include "editor/core/item_table.h"
#include "editor/core/modules.h"
#include "editor/interaction/launcher_export.h"
#include "editor/settings/about_quit_alert.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/controls.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/files/appledouble.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace editor;
using editor::testing::AlertLabel;
using editor::testing::AlertText;
using editor::testing::ClickCommand;
using editor::testing::Command;
using editor::testing::SortedFolderNames;
using editor::testing::WhenModalShows;
using velquin::testing::readFile;
using velquin::testing::ReadSidecarIndependently;
using velquin::testing::writeFile;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::vector<uint8_t> FileBytes(const fs::path& p) {
    return Bytes(readFile(p));
}

// Gives the AppleDouble partner of a file, in the same folder: for Desktop/Launcher it is
// Desktop/._Launcher. The type, flags and resources are read from there, the data fork from the
// file itself.
fs::path Sidecar(const fs::path& p) {
    return p.parent_path() / ("._" + p.filename().string());
}

// An item whose alias data is n copies of one byte. It is no real alias record, which is enough
// here because the tests only compare the bytes that come out. A default ItemData, with no data,
// stands for a separator.
common::ItemData Alias(size_t n, uint8_t fill) {
    return common::ItemData{std::vector<uint8_t>(n, fill)};
}

// Tests either call write(), which goes straight to WriteLauncher, or arm answerDialog() and then
// send the command, which passes through the save dialog. Both are checked against the templates
// loaded in SetUp.
class LauncherExport : public editor::testing::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_EQ(LoadLauncherTemplates(templates), toolbox::noErr)
            << "the editor's resource file: " << EditorResourceFilePath();
        folder = tempHome.home() / "Desktop";
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The resource file path outlives a single test, so it is reset here and not only in the
        // test that changes it: a failed ASSERT there returns early and would leave the next test
        // with missing templates.
        SetEditorResourceFilePath({});
        EditorTest::TearDown();
    }
    // Writes items to path without the dialog. A name not yet in use gives fnfErr, yet the spec is
    // still filled in and usable, so that result is accepted next to noErr.
    toolbox::OSErr write(const fs::path& path, const std::vector<common::ItemData>& items) {
        toolbox::FSSpec spec;
        const toolbox::OSErr err = toolbox::FSSpecFromPath(path.string(), spec);
        EXPECT_TRUE(err == toolbox::noErr || err == toolbox::fnfErr) << err;
        return WriteLauncher(spec, templates, items);
    }
    // Answers the save dialog with name in folder (or cancels with an empty name).
    std::shared_ptr<QString> answerDialog(const std::string& name) {
        // The action runs only when the dialog shows, after this method has returned. Shared
        // ownership keeps the string alive until then, and the caller may read it only after the
        // command has come back.
        auto title = std::make_shared<QString>();
        WhenModalShows([this, title, name](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            *title =
                dialog->windowTitle() + "|" + dialog->selectedFiles().value(0).section('/', -1);
            // While the dialog is up the editor must count another window as open; the tests check
            // that the flag is cleared again afterwards.
            EXPECT_TRUE(gOtherWindowOpen);
            if (name.empty()) {
                dialog->reject();
                return;
            }
            // Typed into the name field, as a user does (selectFile leaves a focused field be).
            dialog->setDirectory(QString::fromStdString(folder.string()));
            auto* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(nameField, nullptr);
            nameField->setText(QString::fromStdString(name));
            // QFileDialog makes accept() protected, while QDialog has it public. The call is
            // virtual, so the file dialog's own accept still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        return title;
    }

    LauncherTemplates templates;
    fs::path folder;
};

// ---- The file ---------------------------------------------------------------------------------

struct ListCase {
    const char* name;
    std::vector<common::ItemData> items;
    std::vector<uint8_t> expected; // the 'zqkl' 128 bytes
};

// Joins byte runs. A braced part lists its bytes, so {0, 2} is a 0 and a 2, while vector(5, 0xAB)
// in round brackets is five bytes of 0xAB.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<ListCase> ListCases() {
    std::vector<ListCase> cases;
    cases.push_back({"empty list", {}, {0, 0}});
    // The layout is a two-byte count, then for each item a four-byte big-endian length and its
    // data. A separator is a length of zero with no data, so this list takes 2 + 4 + 4 + 5 = 15
    // bytes.
    cases.push_back({"separator and one alias",
                     {common::ItemData{}, Alias(5, 0xAB)},
                     Concat({{0, 2}, {0, 0, 0, 0}, {0, 0, 0, 5}, std::vector<uint8_t>(5, 0xAB)})});
    // Three aliases of 20000 bytes: 60000 in all, past what a 16-bit size could count.
    std::vector<uint8_t> big = {0, 3};
    // 0x4E20 is 20000. Each round appends a length and its data to what is there, ending at 2 + 3
    // * 20004 = 60014 bytes.
    for (uint8_t fill : {1, 2, 3})
        big = Concat({big, {0, 0, 0x4E, 0x20}, std::vector<uint8_t>(20000, fill)});
    cases.push_back(
        {"aliases over 32767 bytes", {Alias(20000, 1), Alias(20000, 2), Alias(20000, 3)}, big});
    return cases;
}

TEST_F(LauncherExport, TheFileCarriesTheProgramTheResourcesAndTheList) {
    for (const ListCase& c : ListCases()) {
        SCOPED_TRACE(c.name);
        // The path is the same for every case, so the second and third also write over the
        // launcher of the case before.
        const fs::path path = folder / "Launcher";
        ASSERT_EQ(write(path, c.items), toolbox::noErr);

        EXPECT_EQ(FileBytes(path), templates.program);
        EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_exec, fs::perms::none);

        const auto read = ReadSidecarIndependently(FileBytes(Sidecar(path)));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->fileType, "APPL");
        EXPECT_EQ(read->creator, "ZQKL");
        EXPECT_EQ(read->finderFlags, 0x0400);
        // Must stop the test on a mismatch, since the lines below index the first five resources
        // directly.
        ASSERT_EQ(read->resources.size(), 5u);
        const std::pair<const char*, int16_t> order[] = {
            {"cfrg", 0}, {"SIZE", -1}, {"carb", 0}, {"icns", -16455}, {"zqkl", 128}};
        // The order in the file is part of the check, and the data comparisons after the loop rely
        // on it.
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(read->resources[i].type, order[i].first);
            EXPECT_EQ(read->resources[i].id, order[i].second);
            EXPECT_FALSE(read->resources[i].hasName);
        }
        EXPECT_EQ(read->resources[0].data, templates.fragment);
        EXPECT_EQ(read->resources[1].data, templates.size);
        // One byte of value zero, not an empty resource.
        EXPECT_EQ(read->resources[2].data, std::vector<uint8_t>{0});
        EXPECT_EQ(read->resources[3].data, templates.icon);
        EXPECT_EQ(read->resources[4].data, c.expected);
    }
}

TEST_F(LauncherExport, TheTemplatesAreTheLauncherProgramAndItsPieces) {
    // The program is an ELF executable; the icon family holds images.
    ASSERT_GT(templates.program.size(), 4u);
    // The literal is split because E is a hex digit: written in one piece, the escape would take
    // it in as well.
    EXPECT_EQ(std::string(templates.program.begin(), templates.program.begin() + 4), "\x7f"
                                                                                     "ELF");
    EXPECT_EQ(std::string(templates.icon.begin(), templates.icon.begin() + 4), "icns");
    // The member named size holds the data of the 'SIZE' resource; the second size() is its length
    // in bytes.
    EXPECT_EQ(templates.size.size(), 10u);
    EXPECT_FALSE(templates.fragment.empty());
}

TEST_F(LauncherExport, AnOldLauncherIsReplacedCompletely) {
    const fs::path path = folder / "Launcher";
    // An old launcher with a resource of its own, other Finder flags and a longer data fork.
    toolbox::AppleDouble old;
    old.setFileType(toolbox::FourCC("APPL"));
    old.setFinderFlags(toolbox::kIsInvisible | toolbox::kHasBundle);
    toolbox::ResourceFork fork;
    ASSERT_EQ(fork.Add(toolbox::FourCC("STR "), 5, std::string("old"), Bytes("old text")),
              toolbox::noErr);
    old.resourceFork = fork.Serialize();
    // The old data fork is 100 bytes longer than the program, so writing over it without cutting
    // it short would leave a tail of 'o' and fail the comparison.
    writeFile(path, std::string(templates.program.size() + 100, 'o'));
    // The pointer into the serialized bytes stays valid because the temporary lives until the end
    // of the whole expression, by which time the string has copied them.
    writeFile(Sidecar(path), std::string(reinterpret_cast<const char*>(old.Serialize().data()),
                                         old.Serialize().size()));

    ASSERT_EQ(write(path, {Alias(7, 9)}), toolbox::noErr);
    EXPECT_EQ(FileBytes(path), templates.program);
    const auto read = ReadSidecarIndependently(FileBytes(Sidecar(path)));
    ASSERT_TRUE(read);
    // The whole flags word is compared, so the old invisible and bundle bits must be gone, not
    // merely joined by the new one.
    EXPECT_EQ(read->finderFlags, 0x0400);
    ASSERT_EQ(read->resources.size(), 5u);
    for (const auto& r : read->resources)
        EXPECT_NE(r.type, "STR ");
    EXPECT_EQ(SortedFolderNames(folder), (std::vector<std::string>{"._Launcher", "Launcher"}));
}

TEST_F(LauncherExport, AFailedWriteKeepsTheOldLauncherAndLeavesNothingBehind) {
    const fs::path path = folder / "Launcher";
    ASSERT_EQ(write(path, {Alias(7, 9)}), toolbox::noErr);
    const auto oldData = FileBytes(path);
    const auto oldSidecar = FileBytes(Sidecar(path));
    {
        // A disk that is full before the program is written.
        velquin::testing::FileSizeCap full(templates.program.size() / 2);
        // The cap is half the program's length, so the data fork cannot be completed. The list
        // differs from the old one, so a sidecar replaced despite the error would show in the
        // comparison below.
        EXPECT_EQ(write(path, {common::ItemData{}}), toolbox::dskFulErr);
    }
    // A folder that is gone once the name is chosen.
    fs::create_directories(folder / "gone");
    toolbox::FSSpec inGone;
    ASSERT_EQ(toolbox::FSSpecFromPath((folder / "gone" / "Launcher").string(), inGone),
              toolbox::fnfErr);
    // The spec was resolved while the folder existed, hence fnfErr above; removing the folder now
    // makes the write meet a missing parent, hence dirNFErr.
    fs::remove(folder / "gone");
    EXPECT_EQ(WriteLauncher(inGone, templates, {}), toolbox::dirNFErr);
    EXPECT_EQ(FileBytes(path), oldData);
    EXPECT_EQ(FileBytes(Sidecar(path)), oldSidecar);
    EXPECT_EQ(SortedFolderNames(folder), (std::vector<std::string>{"._Launcher", "Launcher"}));
}

TEST_F(LauncherExport, WhatAlreadyHasTheNameDecidesTheOutcome) {
    // An alias file (a link) is replaced itself; the file it points at stays.
    const fs::path target = writeFile(tempHome.home() / "target.txt", "keep me");
    fs::create_symlink(target, folder / "Linked");
    EXPECT_EQ(write(folder / "Linked", {}), toolbox::noErr);
    EXPECT_FALSE(fs::is_symlink(folder / "Linked"));
    EXPECT_EQ(FileBytes(folder / "Linked"), templates.program);
    EXPECT_EQ(readFile(target), "keep me");

    // A locked file and a folder are refused and kept as they are.
    const fs::path locked = writeFile(folder / "Locked", "old");
    // This replaces the whole mode, leaving no write permission for anyone; the owner keeps read
    // so that the content can be checked afterwards.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(write(locked, {}), toolbox::fLckdErr);
    EXPECT_EQ(readFile(locked), "old");
    fs::create_directories(folder / "Folder" / "inside");
    toolbox::FSSpec folderSpec;
    ASSERT_EQ(toolbox::FSSpecFromPath((folder / "Folder").string(), folderSpec), toolbox::noErr);
    EXPECT_EQ(WriteLauncher(folderSpec, templates, {}), toolbox::dupFNErr);
    EXPECT_TRUE(fs::is_directory(folder / "Folder" / "inside"));
    // The only sidecar is that of the replaced link: neither refused name may gain one.
    EXPECT_EQ(SortedFolderNames(folder),
              (std::vector<std::string>{"._Linked", "Folder", "Linked", "Locked"}));
}

// ---- The command --------------------------------------------------------------------------------

TEST_F(LauncherExport, TheCommandExportsTheListShownThroughTheSaveDialog) {
    Command("BUI1");
    addFiles(2);
    Command("ADDS"); // a separator
    // The answer has to be armed before the command, which brings up the dialog.
    const auto title = answerDialog("My Tools");
    Command("BUI2");
    // The window title, then the file name the dialog proposed before anything was typed.
    EXPECT_EQ(*title, "Export as Launcher|Launcher");
    EXPECT_FALSE(gOtherWindowOpen);
    EXPECT_EQ(gAlertWindow, nullptr);

    const auto read = ReadSidecarIndependently(FileBytes(Sidecar(folder / "My Tools")));
    // The leading colons are needed: with namespace editor opened above, plain testing could also
    // mean editor::testing.
    ASSERT_TRUE(read) << ::testing::PrintToString(SortedFolderNames(folder));
    ASSERT_EQ(read->resources.size(), 5u);
    std::vector<common::ItemData> shown;
    // A row without an alias becomes an item with empty data, as a separator is written. Two files
    // and one separator make three items.
    for (int i = 0; i < gTotalItem; ++i)
        shown.push_back(common::ItemData{gPref[i].alias.value_or(toolbox::AliasHandle{})});
    ASSERT_EQ(shown.size(), 3u);
    std::vector<uint8_t> expected;
    // The expected bytes come from the shared serializer, so this checks that the right rows
    // arrive in order; the layout itself is checked by hand-written bytes in ListCases.
    ASSERT_TRUE(common::SerializeItemList(shown, expected));
    EXPECT_EQ(read->resources[4].data, expected);
    // The export changes nothing in the editor's list.
    EXPECT_TRUE(gNeedUpdate);
    EXPECT_EQ(gTotalItem, 3);
}

TEST_F(LauncherExport, ACancelledDialogWritesNothing) {
    Command("BUI1");
    answerDialog("");
    Command("BUI2");
    EXPECT_TRUE(SortedFolderNames(folder).empty());
    EXPECT_FALSE(gOtherWindowOpen);
    EXPECT_EQ(gAlertWindow, nullptr);
}

TEST_F(LauncherExport, FailuresAreShownAndWriteNothing) {
    Command("BUI1");
    // The templates are missing.
    SetEditorResourceFilePath((tempHome.root() / "missing.rsrc").string());
    answerDialog("Launcher");
    Command("BUI2");
    EXPECT_TRUE(AlertText().contains("templates")) << AlertText().toStdString();
    EXPECT_TRUE(SortedFolderNames(folder).empty());
    // Every failure's text fits the sheet whole, in every language.
    QLabel* label = AlertLabel();
    ASSERT_NE(label, nullptr);
    for (const char* language : {"en", "fr", "de"}) {
        ASSERT_TRUE(toolbox::InstallLocalization(QString::fromLatin1(language)));
        for (const char* key :
             {"Export Err Templates", "Export Err Disk Full", "Export Err Write"}) {
            const QString text = toolbox::CopyLocalizedString(key);
            // A text equal to its key counts as a missing translation.
            EXPECT_NE(text, QString::fromLatin1(key)) << language;
            // Each text is measured in the label's font, wrapped at the label's width with 1000
            // pixels of room below, and the height it needs is compared with the label's own.
            EXPECT_LE(label->fontMetrics()
                          .boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap, text)
                          .height(),
                      label->height())
                << language << ": " << key;
        }
    }
    // Back to English, because the check further down looks for English words.
    ASSERT_TRUE(toolbox::InstallLocalization(QStringLiteral("en")));
    // The first alert is closed so that the text read next can only come from the second failure.
    ClickCommand(gAlertWindow, "cLos");

    // The disk is full.
    SetEditorResourceFilePath({});
    answerDialog("Launcher");
    {
        velquin::testing::FileSizeCap full(1000);
        Command("BUI2");
    }
    EXPECT_TRUE(AlertText().contains("disk is full")) << AlertText().toStdString();
    EXPECT_TRUE(SortedFolderNames(folder).empty());
}

} // namespace
