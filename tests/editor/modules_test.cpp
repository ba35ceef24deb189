// Module switching, loading and saving item list files, and the save prompt before a switch.

#include "editor_test_support.h"

#include "common/item_list_file.h"
#include "editor/core/add_item.h"
#include "editor/core/general_prefs.h"
#include "editor/core/item_table.h"
#include "editor/core/main_menu.h"
#include "editor/core/modules.h"
#include "editor/core/painting.h"
#include "editor/core/row_images.h"
#include "editor/core/startup.h"
#include "editor/settings/about_quit_alert.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/carbon_events.h"
#include "toolbox/desktop/controls.h"
#include "toolbox/desktop/menus.h"
#include "toolbox/desktop/windows.h"

#include <QLabel>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <sys/stat.h>

using namespace editor;
using editor::testing::AlertText;
using editor::testing::ClickCommand;
using editor::testing::Command;
using editor::testing::ListFileBytes;
using editor::testing::WhenModalShows;
using namespace toolbox::literals;

namespace {

class Modules : public editor::testing::EditorTest {
protected:
    bool exportEnabled() {
        // The menu is found by a command it holds, not by its position in the menu bar.
        toolbox::MenuRef menu = toolbox::GetMenuHoldingCommand(gMenuBar, main_menu::kLauncherMenu);
        EXPECT_NE(menu, nullptr);
        return menu && toolbox::IsMenuItemEnabled(menu, main_menu::kExportLauncherItem);
    }
    // The export entry is enabled in module 7 only.
    static bool exportExpected(bool inLauncherModule) { return inLauncherModule; }
    std::string title() { return toolbox::GetWindowTitle(gMainWindow); }
    // Answers the next save prompt by clicking the button with command; returns its text.
    std::shared_ptr<QString> answerPrompt(std::string code) {
        // The callback runs later, when the prompt shows, so the text is shared between it and the
        // caller. The caller must queue the answer before the command that opens the prompt, and
        // the text stays empty until then.
        auto text = std::make_shared<QString>();
        WhenModalShows([text, code](QWidget* w) {
            // The text is read before the click, because the click closes the prompt that owns the
            // label.
            if (auto* label = qobject_cast<QLabel*>(toolbox::GetControlByID(w, {"ZQKO"_4cc, 200})))
                *text = label->text();
            ClickCommand(w, code);
        });
        return text;
    }
};

TEST_F(Modules, SavingWritesTheListInTheFileFormat) {
    Command("SAVE");
    // An empty list is still a file: two bytes with a count of zero. The length is given because
    // the string holds zero bytes.
    EXPECT_EQ(ListFileBytes(tempHome, "Velquin Setting"), std::string("\0\0", 2));
    Command("ADDS");
    Command("ADDS");
    Command("SAVE");
    // The count takes two bytes, high byte first, and each item without a target takes four zero
    // bytes for its alias size: 2 + 2 * 4 = 10.
    EXPECT_EQ(ListFileBytes(tempHome, "Velquin Setting"), std::string("\0\2\0\0\0\0\0\0\0\0", 10));
    EXPECT_FALSE(gNeedUpdate);
    EXPECT_EQ(gPref[0].aliasSize, 0);
}

TEST_F(Modules, SavedItemsComeBackAfterARestart) {
    addFiles(3);
    Command("SAVE");
    StartEditor();
    EXPECT_EQ(rowNames(), (std::vector<QString>{"f0", "f1", "f2"}));
    EXPECT_EQ(gCurrentSelection, -1);
    EXPECT_FALSE(gNeedUpdate);
}

// The module number as stored in the key file, the module the editor then opens, and the window
// title that goes with it. Numbers outside the range, such as 0, 12 and -3, open module 1.
struct StoredModule {
    int16_t stored;
    int16_t opened;
    const char* title;
};

// Lets the test framework name the failing parameter by its stored number instead of dumping its
// bytes.
std::ostream& operator<<(std::ostream& os, const StoredModule& c) {
    return os << "stored " << c.stored;
}

class StartModule : public Modules, public ::testing::WithParamInterface<StoredModule> {};

TEST_P(StartModule, OpensOnTheStoredModule) {
    const StoredModule c = GetParam();
    // The number is stored high byte first: 12 becomes 00 0C, and -3 becomes FF FD.
    const char bytes[2] = {char(uint16_t(c.stored) >> 8), char(c.stored & 0xFF)};
    velquin::testing::writeFile(tempHome.preferences() / "Velquin Keys", std::string(bytes, 2));
    StartEditor();
    EXPECT_EQ(gKey.module, c.opened);
    EXPECT_EQ(title(), c.title);
    EXPECT_EQ(exportEnabled(), exportExpected(c.opened == 7));
}

INSTANTIATE_TEST_SUITE_P(Table, StartModule,
                         ::testing::Values(StoredModule{6, 6, "Open Document Setting"},
                                           StoredModule{7, 7, "Launcher Setting"},
                                           StoredModule{9, 9, "Browse Volumes Settings"},
                                           StoredModule{0, 1, "Velquin Setting"},
                                           StoredModule{12, 1, "Velquin Setting"},
                                           StoredModule{-3, 1, "Velquin Setting"}));

TEST_F(Modules, EveryModuleCommandSwitchesWithTheExportEntryOnlyInModule7) {
    const std::pair<const char*, int16_t> commands[] = {
        {"LMOD", 1}, {"LmOD", 1}, {"WMOD", 2}, {"FMOD", 3}, {"fmoD", 3},
        {"5MOD", 4}, {"BMOD", 4}, {"6MOD", 5}, {"DMOD", 5}, {"4MOD", 6},
        {"BUI1", 7}, {"8MOD", 8}, {"9MOD", 8}, {"7MOD", 9}, {"7mOD", 9}};
    // Several codes lead to the same module, and case matters: "fmoD" switches to module 3, while
    // "fmOD" opens the settings sheet of that module. Nothing is changed between the switches, so
    // no save prompt gets in the way.
    for (const auto& [code, module] : commands) {
        toolbox::ProcessHICommand(gMainWindow, toolbox::FourCCFromString(code));
        EXPECT_EQ(gKey.module, module) << code;
        EXPECT_EQ(exportEnabled(), exportExpected(module == 7)) << code;
    }
    EXPECT_EQ(title(), "Browse Volumes Settings");
}

TEST_F(Modules, ALongListLoadsScrollableAndUnselected) {
    std::vector<common::ItemData> items(19);
    ASSERT_EQ(common::WriteItemList("Open Web Setting", items), toolbox::noErr);
    Command("WMOD");
    EXPECT_EQ(gTotalItem, 19);
    EXPECT_TRUE(gScrollBarRef->isEnabled());
    // With 18 rows the bar is off and its maximum is 0; the nineteenth row adds 20, the height of
    // one row.
    EXPECT_EQ(gScrollBarRef->maximum(), 20);
    EXPECT_EQ(gScrollValue, 0);
    EXPECT_EQ(gCurrentSelection, -1);
    items.resize(18);
    ASSERT_EQ(common::WriteItemList("Open Web Setting", items), toolbox::noErr);
    // Module 2 is already open here; sending its command again reads the shortened file from disk.
    Command("WMOD");
    EXPECT_FALSE(gScrollBarRef->isEnabled());
    EXPECT_EQ(gScrollBarRef->maximum(), 0);
}

TEST_F(Modules, LoadingCreatesNothing) {
    Command("FMOD");
    // A module without a file opens as an empty list, and the file must not be created before
    // something is saved.
    EXPECT_FALSE(std::filesystem::exists(tempHome.preferences() / "Open Folder Setting"));
    EXPECT_EQ(gTotalItem, 0);
}

TEST_F(Modules, AnItemWhoseTargetIsGoneStaysAndIsSavedBackUnchanged) {
    const auto target = makeFile("items/Gone.app");
    // An item whose target stays takes row 0, so the one that disappears is row 1.
    addFiles(1);
    toolbox::FSSpec spec;
    ASSERT_EQ(toolbox::FSSpecFromPath(target.string(), spec), toolbox::noErr);
    // The item has to be added while its target exists, since the alias saved with it is made from
    // the file. The file is removed only after the save.
    AddItem(spec, 1);
    Command("SAVE");
    const std::string before = ListFileBytes(tempHome, "Velquin Setting");
    std::filesystem::remove(target);

    StartEditor();
    ASSERT_EQ(gTotalItem, 2);
    EXPECT_EQ(gPref[1].name, "Gone"); // the recorded name, with the .app rule
    // Drawn in the unresolved style: a gray name on the row background.
    const QImage& row = gPref[1].normalPicture;
    // The darkest text pixel is the gray itself (anti-aliasing only blends it with the ground).
    int darkest = 0xFF;
    // The scan covers the 20 pixel rows of the picture and starts at x = 30, so nothing drawn
    // further left can pass for text.
    for (int y = 0; y < 20; ++y)
        for (int x = 30; x < row.width(); ++x)
            darkest = std::min(darkest, qGray(row.pixel(x, y)));
    // 0xA0 is 160, so values from 157 to 163 pass. A name drawn in black would come out close to
    // 0.
    EXPECT_NEAR(darkest, 0xA0, 3);
    Command("SAVE");
    // Saving must write the unresolved alias back byte for byte; otherwise the item could not be
    // found again if its target returned.
    EXPECT_EQ(ListFileBytes(tempHome, "Velquin Setting"), before);
}

TEST_F(Modules, AMovedTargetResolvesAndItsUpdatedRecordIsSaved) {
    const auto target = makeFile("items/Report.txt");
    toolbox::FSSpec spec;
    ASSERT_EQ(toolbox::FSSpecFromPath(target.string(), spec), toolbox::noErr);
    AddItem(spec, 1);
    Command("SAVE");
    const std::string before = ListFileBytes(tempHome, "Velquin Setting");
    std::filesystem::rename(target, target.parent_path() / "Report final.txt");

    StartEditor();
    ASSERT_EQ(gTotalItem, 1);
    EXPECT_EQ(gPref[0].name, "Report final.txt");
    // Resolving the alias to the new name refreshes the record in memory without marking the list
    // as changed, so no save prompt would follow from merely opening it.
    EXPECT_FALSE(gNeedUpdate);
    Command("SAVE");
    const common::ItemListRead read = common::ReadItemList("Velquin Setting");
    ASSERT_EQ(read.items.size(), 1u);
    // The file must now hold the refreshed alias, the same bytes and the same length as in memory.
    // The save command writes even though the list is not marked as changed.
    EXPECT_EQ(read.items[0].alias, *gPref[0].alias);
    EXPECT_EQ(int32_t(read.items[0].alias.size()), gPref[0].aliasSize);
    EXPECT_NE(ListFileBytes(tempHome, "Velquin Setting"), before);
}

TEST_F(Modules, SavingLeavesTheFilesSettingsRecordAlone) {
    Command("SAVE");
    const auto sidecar = tempHome.preferences() / "._Velquin Setting";
    const std::string settings = velquin::testing::readFile(sidecar);
    // Without this check two empty strings would compare equal below and prove nothing.
    ASSERT_FALSE(settings.empty()); // created with its Finder info
    addFiles(2);
    Command("SAVE");
    EXPECT_EQ(velquin::testing::readFile(sidecar), settings);
}

// ---- The prompt before a switch --------------------------------------------------------------

struct Answer {
    // The button's command, whether the editor then moves on to the new module, and whether the
    // old list reaches its file. Saving does both, not saving only switches, and cancelling does
    // neither.
    const char* command;
    bool switched;
    bool written;
};

std::ostream& operator<<(std::ostream& os, const Answer& a) {
    return os << a.command;
}

class SwitchPrompt : public Modules, public ::testing::WithParamInterface<Answer> {};

TEST_P(SwitchPrompt, TheAnswerDecides) {
    const Answer a = GetParam();
    Command("BUI1");
    addFiles(2);
    // The two key presses leave the second row selected. Loading a list would reset the selection
    // to -1, so the cancelled switch can show that the list was not reloaded.
    QTest::keyClick(gListArea, Qt::Key_Down);
    QTest::keyClick(gListArea, Qt::Key_Down);
    // The answer must be waiting before the switch is sent: the prompt is modal, and the command
    // returns only once it has been answered.
    auto text = answerPrompt(a.command);
    Command("WMOD");
    EXPECT_EQ(*text, "Do you want to save the changes to this list before switching lists?");
    EXPECT_EQ(!ListFileBytes(tempHome, "Launcher Setting").empty(), a.written);
    if (a.switched) {
        EXPECT_EQ(gKey.module, 2);
        EXPECT_EQ(title(), "Open Web Setting");
        EXPECT_EQ(gTotalItem, 0);
        EXPECT_FALSE(gNeedUpdate);
        EXPECT_FALSE(exportEnabled());
    } else {
        // Everything as it was: module, title, list, selection, dirty flag, export entry.
        EXPECT_EQ(gKey.module, 7);
        EXPECT_EQ(title(), "Launcher Setting");
        EXPECT_EQ(rowNames(), (std::vector<QString>{"f0", "f1"}));
        EXPECT_EQ(gCurrentSelection, 1);
        EXPECT_TRUE(gNeedUpdate);
        EXPECT_EQ(exportEnabled(), exportExpected(true));
    }
    // Whatever the answer, the prompt must give up the open-window flag and the list menu must be
    // enabled again.
    EXPECT_FALSE(gOtherWindowOpen);
    EXPECT_TRUE(toolbox::IsMenuItemEnabled(
        toolbox::GetMenuHoldingCommand(gMenuBar, main_menu::kListMenu), main_menu::kWholeMenu));
}

INSTANTIATE_TEST_SUITE_P(Answers, SwitchPrompt,
                         ::testing::Values(Answer{"SAVE", true, true}, Answer{"DONT", true, false},
                                           Answer{"CLOS", false, false}));

TEST_F(Modules, SwitchingToTheCurrentModuleReloadsItsFile) {
    addFiles(1);
    Command("SAVE");
    addFiles(1, "g");
    answerPrompt("DONT");
    Command("LMOD");
    // The unsaved second item is gone, and what shows is the file: the command for the current
    // module reloads the list instead of being ignored.
    EXPECT_EQ(rowNames(), (std::vector<QString>{"f0"}));
}

// A list file that holds more than the editor could read is told about when its module opens
// and kept, byte for byte, as a backup before the first save over it; a whole file gets
// neither.
TEST_F(Modules, AListFileNotReadWholeIsToldAndKeptBeforeItIsSavedOver) {
    namespace fs = std::filesystem;
    // Four zero bytes are a whole record: an item with an alias size of 0.
    const std::string separator(4, '\0');
    std::string over = std::string("\0\x96", 2); // 150 separators
    for (int i = 0; i < 150; ++i)
        over += separator;
    struct Case {
        const char* what;
        std::string bytes;
        int rows;
        bool told;
    };
    // In the first case the count promises two records, but the second announces 0x0A, ten alias
    // bytes, and only three follow, so one row is loaded. In the second case 150 records are whole
    // but only the first 100 are taken. The last case holds just what its count says.
    const Case cases[] = {
        {"cut short in its second record",
         std::string("\0\2", 2) + separator + std::string("\0\0\0\x0A", 4) + "abc", 1, true},
        {"150 records", over, 100, true},
        {"whole", std::string("\0\1", 2) + separator, 1, false},
    };
    const fs::path file = tempHome.preferences() / "Velquin Setting";
    const fs::path backup = tempHome.preferences() / "Velquin Setting (backup)";
    // Gives an empty text when no alert is up, so one comparison serves both the cases that are
    // told and the one that is not.
    auto alertText = [] {
        auto* label =
            gAlertWindow
                ? qobject_cast<QLabel*>(toolbox::GetControlByID(gAlertWindow, {"ZQKO"_4cc, 100}))
                : nullptr;
        return label && gAlertWindow->isVisible() ? label->text() : QString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the backup of the round before, so that the check below speaks for this round
        // alone.
        fs::remove(backup);
        velquin::testing::writeFile(file, c.bytes);
        Command("LMOD");
        EXPECT_EQ(gTotalItem, c.rows);
        EXPECT_EQ(alertText().startsWith("This list’s file could not be read whole"), c.told)
            << alertText().toStdString();
        if (gAlertWindow) ClickCommand(gAlertWindow, "cLos");
        EXPECT_EQ(ListFileBytes(tempHome, "Velquin Setting"), c.bytes); // opening wrote nothing
        Command("SAVE");
        EXPECT_FALSE(gNeedUpdate);
        ASSERT_EQ(fs::exists(backup), c.told);
        if (c.told) {
            EXPECT_EQ(velquin::testing::readFile(backup), c.bytes);
        }
        // One backup is enough: later saves write over the list alone.
        Command("SAVE");
        // The first save has put a whole list in the file, so the second one has nothing left to
        // back up.
        EXPECT_FALSE(fs::exists(tempHome.preferences() / "Velquin Setting (backup 2)"));
    }

    // A backup already there is never replaced; the next free name is taken.
    velquin::testing::writeFile(backup, "an older backup");
    // The damaged list is put back and loaded again, because the earlier saves replaced it and a
    // backup belongs to a list that was not read whole.
    velquin::testing::writeFile(file, over);
    Command("LMOD");
    if (gAlertWindow) ClickCommand(gAlertWindow, "cLos");
    Command("SAVE");
    EXPECT_EQ(velquin::testing::readFile(tempHome.preferences() / "Velquin Setting (backup 2)"),
              over);
    EXPECT_EQ(velquin::testing::readFile(backup), "an older backup");

    // At start-up the user is told once the window shows.
    velquin::testing::writeFile(file, over);
    StartEditor();
    EXPECT_TRUE(alertText().startsWith("This list’s file could not be read whole"));
}

TEST_F(Modules, AListFileThatCannotBeReadIsToldAndNeverReplaced) {
    namespace fs = std::filesystem;
    const fs::path file = tempHome.preferences() / "Velquin Setting";
    // The folder must exist for the FIFO to be made in it, and an older file of that name must be
    // gone, since mkfifo fails on a path already in use.
    fs::create_directories(file.parent_path());
    fs::remove(file);
    // A FIFO in the list file's place: opening it must neither wait nor pass for an empty list.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    Command("LMOD");
    EXPECT_EQ(gTotalItem, 0);
    ASSERT_NE(gAlertWindow, nullptr);
    ClickCommand(gAlertWindow, "cLos");
    addFiles(1);
    // SavePref is called directly to see its result. The list must stay marked as changed, because
    // the added item exists only in memory.
    EXPECT_NE(SavePref(), toolbox::noErr);
    EXPECT_TRUE(gNeedUpdate);
    struct stat st {};
    // lstat looks at the entry itself without opening it; opening a FIFO to read could wait for a
    // writer.
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(Modules, ACleanListSwitchesWithoutAPrompt) {
    addFiles(1);
    Command("SAVE");
    Command("WMOD"); // a prompt here would never be answered and the test would hang
    EXPECT_EQ(gKey.module, 2);
}

// A combination of modifiers pressed with D, and whether it answers the prompt with "don't save".
struct KeyAnswer {
    Qt::KeyboardModifiers modifiers;
    bool dontSave;
};

std::ostream& operator<<(std::ostream& os, const KeyAnswer& k) {
    return os << "modifiers " << k.modifiers.toInt();
}

class PromptKeys : public Modules, public ::testing::WithParamInterface<KeyAnswer> {};

TEST_P(PromptKeys, OnlyCtrlDMeansDontSave) {
    const KeyAnswer k = GetParam();
    addFiles(1);
    WhenModalShows([k](QWidget* w) {
        QTest::keyClick(w, Qt::Key_D, k.modifiers);
        // If the key did not answer the prompt it is still open and is cancelled here; otherwise
        // the modal loop would not end and the test would hang.
        if (gQuitWindow) ClickCommand(w, "CLOS");
    });
    Command("WMOD");
    // Module 2 means that the changes were dropped and the switch went on, module 1 that the
    // prompt was cancelled. Neither way writes the old list, which the next check confirms.
    EXPECT_EQ(gKey.module, k.dontSave ? 2 : 1);
    EXPECT_TRUE(ListFileBytes(tempHome, "Velquin Setting").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PromptKeys,
    ::testing::Values(KeyAnswer{Qt::ControlModifier, true},
                      KeyAnswer{Qt::ControlModifier | Qt::ShiftModifier, false},
                      KeyAnswer{Qt::AltModifier, false}, KeyAnswer{Qt::NoModifier, false}));

// ---- A save that fails loses nothing ---------------------------------------------------------

class FailedSave : public Modules {
protected:
    void SetUp() override {
        // The base set-up comes first because it provides the running editor and the temporary
        // home. The two files are added while the folder is still usable, which leaves the list
        // changed and unsaved.
        Modules::SetUp();
        addFiles(2);
        // The Preferences folder's place is taken by a file: nothing can be written there.
        std::filesystem::remove_all(tempHome.preferences());
        // A plain file at the folder's path makes every file below it impossible to create, even
        // for a user whom permission bits would not stop.
        velquin::testing::writeFile(tempHome.preferences(), "not a folder");
    }
};

TEST_F(FailedSave, SaveReportsTheErrorAndKeepsTheListChanged) {
    EXPECT_NE(SavePref(), toolbox::noErr);
    EXPECT_TRUE(gNeedUpdate);
    // The save command has the same outcome as the direct call, the list staying marked as
    // changed, and tells the user in an alert that holds the open-window flag until it is closed.
    Command("SAVE");
    EXPECT_TRUE(gNeedUpdate);
    EXPECT_TRUE(AlertText().startsWith("The list could not be saved."))
        << AlertText().toStdString();
    EXPECT_TRUE(gOtherWindowOpen);
    ClickCommand(gAlertWindow, "cLos");
    EXPECT_EQ(gAlertWindow, nullptr);
    EXPECT_FALSE(gOtherWindowOpen);
    // The save must not clear away what stands in its path to make the folder.
    EXPECT_EQ(velquin::testing::readFile(tempHome.preferences()), "not a folder");
}

TEST_F(FailedSave, ASwitchWhoseSaveFailedStaysOnTheList) {
    // The user chose to save, so going on after the failure would lose the list. The switch is
    // given up, and module, title, rows and changed mark stay as they were.
    answerPrompt("SAVE");
    Command("WMOD");
    EXPECT_EQ(gKey.module, 1);
    EXPECT_EQ(title(), "Velquin Setting");
    EXPECT_EQ(rowNames(), (std::vector<QString>{"f0", "f1"}));
    EXPECT_TRUE(gNeedUpdate);
    EXPECT_TRUE(AlertText().startsWith("The list could not be saved."));
}

} // namespace
