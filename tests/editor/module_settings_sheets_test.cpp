// The settings sheets of the modules (launch, open folder, favorites, move and alias
// destinations): each control against the bit it writes in the settings resource of its file,
// the values shown from missing and damaged records, failed writes, the one sheet that edits
// two files, and the tabs, names and texts a user meets.

#include "editor_test_support.h"

#include "common/settings_records.h"
#include "editor/core/modules.h"
#include "editor/core/startup.h"
#include "editor/settings/about_quit_alert.h"
#include "editor/settings/favorites_window.h"
#include "editor/settings/folder_window.h"
#include "editor/settings/launch_window.h"
#include "editor/settings/move_window.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/controls.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/desktop/menus.h"
#include "toolbox/desktop/windows.h"
#include "toolbox/files/files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace editor;
using editor::testing::ClickCommand;
using editor::testing::Command;
using namespace toolbox::literals;
using velquin::testing::readFile;
using velquin::testing::writeFile;

namespace {

// A sheet: the command opening it, its file, its checkboxes (ids first..first+count-1 standing
// for bits 7, 6, ... of byte 0), its close command and what it shows without a record.
struct SheetCase {
    const char* open;
    const char* file;
    int32_t first;
    int count;
    const char* close;
    // Entry i belongs to the checkbox with id first + i, and so to bit 0x80 >> i. For the folder
    // sheet the sixth entry, 0, is checkbox 505 and bit 0x04.
    std::vector<bool> defaults;
};

// The order matters: the destinations test picks entries 3 and 4 by index. Those two rows share
// their ids and close command and differ in the file and the opening command. Ids repeat between
// sheets (502 is in four rows), so a control is looked up within one window.
const SheetCase kSheets[] = {
    {"FIMD", "Favorites Items Setting", 502, 1, "cLOS", {1}},
    {"fmOD", "Open Folder Setting", 500, 7, "cLOS", {1, 1, 1, 1, 1, 0, 0}},
    {"LMoD", "Velquin Setting", 301, 6, "clo%", {1, 1, 1, 1, 1, 1}},
    {"EMOD", "Move Items Setting", 502, 4, "cMOV", {1, 1, 0, 0}},
    {"CMOD", "Make Alias Setting", 502, 4, "cMOV", {1, 1, 0, 0}},
};

class ModuleSheets : public editor::testing::EditorTest {
protected:
    std::filesystem::path prefs(const std::string& name) const {
        return tempHome.preferences() / name;
    }
    static QWidget* sheet() { return QApplication::activeModalWidget(); }
    // An id counts only together with the sheet signature; the tab panes use a signature of their
    // own, so pane 1 and a control with id 1 would not be mixed up.
    static QWidget* control(QWidget* window, int32_t id) {
        return toolbox::GetControlByID(window, {kSheetSignature, id});
    }
    // The default argument is evaluated at each call, so it follows whichever sheet is modal then.
    // A missing control fails the test but reads as off, and the test goes on.
    static bool checked(int32_t id, QWidget* window = sheet()) {
        auto* b = qobject_cast<QAbstractButton*>(control(window, id));
        EXPECT_NE(b, nullptr) << id;
        return b && b->isChecked();
    }
    // The states come in id order, the same order as SheetCase::defaults, so the two vectors
    // compare directly.
    static std::vector<bool> shown(const SheetCase& c) {
        std::vector<bool> out;
        for (int32_t id = c.first; id < c.first + c.count; ++id)
            out.push_back(checked(id));
        return out;
    }
    // A click as the user makes it, with the pane of the checkbox brought up first.
    static void click(int32_t id) {
        QWidget* window = sheet();
        QWidget* c = control(window, id);
        // ASSERT_NE leaves only this helper, not the test that called it; the test goes on with
        // the checks after the click.
        ASSERT_NE(c, nullptr) << id;
        // On a sheet without tabs the checkbox is visible from the start and no pane is switched.
        // Otherwise panes 1 to 3 are tried in turn until it shows, since a click on a hidden
        // checkbox would not count.
        for (int32_t tab = 1; tab <= 3 && !c->isVisibleTo(window); ++tab)
            SetControlTabPane(window, tab);
        // The point lies 8 pixels from the left edge, on the box itself. The centre of a wide
        // checkbox with a short text may lie beyond the part that reacts to the mouse.
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(8, c->height() / 2));
    }
    // The settings resource of a file: the 4 bytes, or "" when there is none.
    static std::string resource(std::string_view file) {
        common::SettingsRecord record{};
        // A failed read gives the empty string, which stays distinct from a record of four zero
        // bytes.
        if (common::ReadSettingsRecord(file, common::SettingsKind::MenuExtra, record) !=
            toolbox::noErr)
            return {};
        return std::string(record.begin(), record.end());
    }
};

TEST_F(ModuleSheets, EachCheckboxFlipsItsBitInTheResourceForkOnly) {
    for (const SheetCase& c : kSheets) {
        SCOPED_TRACE(c.open);
        // A module list in the data fork; a record with every other bit set, reserved bytes
        // set.
        const std::string dataFork = std::string("item list of ") + c.file;
        writeFile(prefs(c.file), dataFork);
        // byte0 is the expected first byte and follows each click. From 0x55 the first click sets
        // 0x80 and gives 0xD5, the second clears 0x40 and gives 0x95. The alternating bits make
        // neighbouring checkboxes flip in opposite directions.
        uint8_t byte0 = 0x55;
        // The bytes 1, 2, 3 are not zero, so a sheet that built a new record instead of changing
        // the stored one would be noticed.
        ASSERT_EQ(common::WriteSettingsRecord(c.file, {byte0, 1, 2, 3}), toolbox::noErr);
        Command(c.open);
        ASSERT_NE(sheet(), nullptr);
        for (int i = 0; i < c.count; ++i) {
            const uint8_t bit = uint8_t(0x80 >> i);
            EXPECT_EQ(checked(c.first + i), (byte0 & bit) != 0) << c.first + i;
            click(c.first + i);
            byte0 ^= bit;
            // The resource is read while the sheet is still open: a flip is written at once and
            // does not wait for the close command. Comparing the whole record also shows that no
            // neighbouring bit moved.
            EXPECT_EQ(resource(c.file), std::string({char(byte0), 1, 2, 3})) << c.first + i;
            EXPECT_EQ(checked(c.first + i), (byte0 & bit) != 0) << c.first + i;
        }
        EXPECT_EQ(readFile(prefs(c.file)), dataFork);
        ClickCommand(sheet(), c.close);
        // The sheet has to be gone before the next round, because sheet() takes whatever window is
        // modal.
        EXPECT_EQ(sheet(), nullptr);
    }
}

TEST_F(ModuleSheets, WithoutAFileTheDefaultsShowAndTheFirstFlipMakesTheFile) {
    for (const SheetCase& c : kSheets) {
        SCOPED_TRACE(c.open);
        Command(c.open);
        ASSERT_NE(sheet(), nullptr);
        EXPECT_EQ(shown(c), c.defaults);
        // Showing the defaults must not store them; the file may appear only with the first flip.
        EXPECT_FALSE(std::filesystem::exists(prefs(c.file)));
        click(c.first + c.count - 1); // the last checkbox
        ClickCommand(sheet(), c.close);
    }
    // The defaults with the last option flipped; the bits without a checkbox as the default
    // rule leaves them, the reserved bytes zero.
    const std::pair<const char*, std::string> written[] = {
        {"Favorites Items Setting", std::string("\x00\0\0\0", 4)},
        {"Open Folder Setting", std::string("\xFA\0\0\0", 4)},
        {"Velquin Setting", std::string("\xF8\0\0\0", 4)},
        {"Move Items Setting", std::string("\xDF\0\0\0", 4)},
        {"Make Alias Setting", std::string("\xDF\0\0\0", 4)},
    };
    // For the folder sheet the defaults fill bits 7 to 1 with 1111100, which is 0xF8, and flipping
    // 506, bit 0x02, gives 0xFA. For the destinations 1100 in the top bits and ones in the four
    // bits without a checkbox make 0xCF, and flipping 505, bit 0x10, gives 0xDF.
    for (const auto& [file, bytes] : written) {
        EXPECT_EQ(resource(file), bytes) << file;
        // The new file has an empty data fork: a settings flip must not write an item list.
        EXPECT_EQ(readFile(prefs(file)), "") << file;
        toolbox::FSSpec spec;
        ASSERT_EQ(toolbox::FSSpecFromPath(prefs(file).string(), spec), toolbox::noErr);
        toolbox::FInfo info;
        ASSERT_EQ(toolbox::FSpGetFInfo(spec, info), toolbox::noErr);
        EXPECT_EQ(info.fdType, "pref"_4cc) << file;
        EXPECT_EQ(info.fdCreator, "ZQKO"_4cc) << file;
    }
}

TEST_F(ModuleSheets, ADamagedForkShowsTheDefaultsAndAFailedFlipIsPutBackAndTold) {
    for (const SheetCase& c : kSheets) {
        SCOPED_TRACE(c.open);
        const std::string sidecar = std::string("._") + c.file;
        // The resource fork is kept in a file beside the list whose name starts with "._". Garbage
        // there makes the record unreadable while the list itself stays readable.
        writeFile(prefs(sidecar), "garbage, not a resource fork");
        writeFile(prefs(c.file), "list");
        Command(c.open);
        ASSERT_NE(sheet(), nullptr);
        // The sheet is kept in a variable because an alert opens over it after the click, and
        // sheet() might then give another window.
        QWidget* opened = sheet();
        EXPECT_EQ(shown(c), c.defaults);
        // The first option is on by default in every row of the table, so a flip that was not put
        // back would show as off.
        click(c.first);
        ASSERT_NE(gAlertWindow, nullptr);
        EXPECT_EQ(gAlertWindow->parentWidget(), opened);
        // What is on disk: still the default.
        EXPECT_EQ(checked(c.first, opened), c.defaults[0]);
        // The failed write must leave the damaged bytes as they were and not replace them with a
        // fresh fork.
        EXPECT_EQ(readFile(prefs(sidecar)), "garbage, not a resource fork");
        EXPECT_EQ(readFile(prefs(c.file)), "list");
        ClickCommand(opened, c.close);
        // Nobody closed the alert: it goes with the sheet it belongs to, and its pointer and the
        // open-window flag must be cleared along with it.
        EXPECT_EQ(gAlertWindow, nullptr);
        EXPECT_FALSE(gOtherWindowOpen);
    }
}

TEST_F(ModuleSheets, TheDestinationsSheetEditsOnlyTheFileItWasOpenedFor) {
    // The label is looked up anew at each call, since the sheet is closed and opened again in
    // between. The text "no label" tells a missing label from an empty one.
    const auto label = [] {
        auto* l = qobject_cast<QLabel*>(control(sheet(), 501));
        return l ? l->text().toStdString() : std::string("no label");
    };
    Command("EMOD");
    ASSERT_EQ(sheet(), gMoveWindow);
    EXPECT_EQ(label(), "Ferrant.plugin :");
    EXPECT_EQ(toolbox::GetWindowTitle(gMainWindow), "Move Items Setting");
    click(504); // on
    click(502); // off
    // From the default 0xCF, checkbox 504 sets 0x20 and gives 0xEF, then 502 clears 0x80 and
    // leaves 0x6F.
    EXPECT_EQ(resource("Move Items Setting"), std::string("\x6F\0\0\0", 4));
    ClickCommand(gMoveWindow, "cMOV");
    EXPECT_EQ(toolbox::GetWindowTitle(gMainWindow), gPreferenceName.str());

    Command("CMOD");
    EXPECT_EQ(label(), "Tallisk.plugin :");
    EXPECT_EQ(toolbox::GetWindowTitle(gMainWindow), "Make Alias Setting");
    // The alias file has no record yet, so the defaults show. The move options just stored, 0110,
    // must not linger in the shared window.
    EXPECT_EQ(shown(kSheets[4]), (std::vector<bool>{1, 1, 0, 0}));
    // A refused opening for the other file changes nothing of the open sheet.
    Command("EMOD");
    EXPECT_EQ(label(), "Tallisk.plugin :");
    // This click comes after the refused command and shows which file the sheet still writes to:
    // 0xCF with bit 0x10 set is 0xDF in the alias file, while the move file keeps 0x6F.
    click(505);
    EXPECT_EQ(resource("Make Alias Setting"), std::string("\xDF\0\0\0", 4));
    EXPECT_EQ(resource("Move Items Setting"), std::string("\x6F\0\0\0", 4));
    ClickCommand(gMoveWindow, "cMOV");

    // And back: the move options, not the alias options just shown.
    Command("EMOD");
    EXPECT_EQ(shown(kSheets[3]), (std::vector<bool>{0, 1, 1, 0}));
}

TEST_F(ModuleSheets, LaunchTabsShowTheirPaneAndTheFolderIconsOnTab2) {
    Command("LMoD");
    ASSERT_NE(gLaunchWindow, nullptr);
    auto* tabs = qobject_cast<QTabWidget*>(control(gLaunchWindow, 307));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(gControl[7], tabs);
    EXPECT_EQ(gControl[1], control(gLaunchWindow, 301));
    const int tops[] = {110, 145, 180};
    for (int i = 0; i < 3; ++i) {
        // Stops the test before the next lines dereference the entry.
        ASSERT_NE(gControl[std::size_t(2 + i)], nullptr);
        EXPECT_EQ(gControl[std::size_t(2 + i)]->geometry(), QRect(108, tops[i], 16, 16));
        EXPECT_FALSE(gControl[std::size_t(2 + i)]->accessibleName().isEmpty());
    }
    auto* well = qobject_cast<QLabel*>(gControl[0]);
    ASSERT_NE(well, nullptr);
    EXPECT_FALSE(well->pixmap().isNull());
    EXPECT_EQ(well->accessibleName(), "Desktop");
    auto pane = [](int i) { return toolbox::GetControlByID(gLaunchWindow, {kPaneSignature, i}); };
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Tab 1 is already current, so the first round changes nothing and checks the panes as the
    // sheet opened. The rest goes up and back down, so that each pane is also seen being hidden
    // again.
    for (int tab : {1, 2, 3, 2, 1}) {
        tabs->setCurrentIndex(tab - 1); // as a click on the tab does: 'TAB3' follows
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(toolbox::IsControlVisible(pane(i)), i == tab) << tab << " " << i;
        for (std::size_t entry = 2; entry <= 4; ++entry)
            EXPECT_EQ(toolbox::IsControlVisible(gControl[entry]), tab == 2) << tab;
    }
    ClickCommand(gLaunchWindow, "clo%");
    // The controls die with their window, so the global table must not keep pointers to them.
    EXPECT_EQ(gControl[2], nullptr);
}

TEST_F(ModuleSheets, HandlersReportTheCommandsTheyTake) {
    struct Case {
        const char* open;
        toolbox::OSStatus (*handler)(const toolbox::Event&);
        const char* own;
        const char* close;
        toolbox::OSStatus taken; // what the handler answers for its own commands
    };
    // The move handler answers eventNotHandledErr even for commands it carries out; that its close
    // command still works is shown by the sheet being gone at the end of each round.
    const Case cases[] = {
        {"FIMD", FavWindowEventHandler, "FPF1", "cLOS", toolbox::noErr},
        {"fmOD", FolderWindowEventHandler, "OF%3", "cLOS", toolbox::noErr},
        {"LMoD", LaunchWindowEventHandler, "TAB3", "clo%", toolbox::noErr},
        {"EMOD", MoveWindowEventHandler, "mOV1", "cMOV", toolbox::eventNotHandledErr},
    };
    // The event is built by hand and given straight to the handler, so the result is the handler's
    // own answer and not that of a dispatcher or another handler.
    const auto command = [](const char* code) {
        toolbox::Event e;
        e.eventClass = toolbox::kEventClassCommand;
        e.kind = toolbox::kEventCommandProcess;
        e.commandID = toolbox::FourCCFromString(code);
        return e;
    };
    for (const Case& c : cases) {
        Command(c.open);
        ASSERT_NE(sheet(), nullptr) << c.open;
        EXPECT_EQ(c.handler(command(c.own)), c.taken) << c.open;
        EXPECT_EQ(c.handler(command("zzzz")), toolbox::eventNotHandledErr) << c.open;
        toolbox::Event other = command(c.own);
        // The same command id under another event class must be turned down: the handler has to
        // look at the class before the id.
        other.eventClass = toolbox::kEventClassMouse;
        EXPECT_EQ(c.handler(other), toolbox::eventNotHandledErr) << c.open;
        // The close command comes last because it takes the sheet away from the other checks.
        EXPECT_EQ(c.handler(command(c.close)), c.taken) << c.open;
        EXPECT_EQ(sheet(), nullptr) << c.open;
    }
}

// Each sheet in every language: the main window's title names its file while it is up, every
// checkbox and button is named, reachable by Tab and a mnemonic of its own, and no text is
// clipped; Escape closes it and gives the title and menus back.
TEST_F(ModuleSheets, EverySheetIsNamedReachableAndUnclippedInEveryLanguage) {
    for (const char* language : {"en", "fr", "de"}) {
        toolbox::InstallLocalization(QString::fromLatin1(language));
        for (const SheetCase& c : kSheets) {
            const std::string where = std::string(language) + " " + c.open;
            Command(c.open);
            QWidget* window = sheet();
            ASSERT_NE(window, nullptr) << where;
            EXPECT_EQ(toolbox::GetWindowTitle(gMainWindow), c.file) << where;
            EXPECT_FALSE(toolbox::IsMenuCommandEnabled(gMenuBar, "pref"_4cc)) << where;
            for (int32_t tab = 1; tab <= 3; ++tab) {
                // This runs on sheets without tabs too; they leave the loop after one pass, at the
                // check for pane 1 at its end.
                SetControlTabPane(window, tab);
                // The map starts empty for each tab, so two panes may use the same letter, while
                // controls visible together may not.
                std::map<int, QString> mnemonics;
                const auto addMnemonic = [&](const QString& text) {
                    // A text without a mnemonic gives an empty key sequence, whose first key
                    // combines to 0 and is skipped. "&Open" would give Alt+O.
                    const int key = QKeySequence::mnemonic(text)[0].toCombined();
                    if (key == 0) return;
                    EXPECT_TRUE(mnemonics.emplace(key, text).second)
                        << where << " " << text.toStdString();
                };
                // Tab titles stay visible with every pane, so their letters count against the
                // checkboxes of each one.
                for (QTabWidget* t : window->findChildren<QTabWidget*>())
                    for (int i = 0; i < t->count(); ++i)
                        addMnemonic(t->tabText(i));
                for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
                    if (!b->isVisibleTo(window)) continue;
                    addMnemonic(b->text());
                    const std::string what = where + " " + b->objectName().toStdString();
                    // The ampersands are removed first, so a text holding nothing but a mnemonic
                    // mark still counts as empty.
                    EXPECT_FALSE(QString(b->text()).remove(QLatin1Char('&')).trimmed().isEmpty())
                        << what;
                    EXPECT_NE(b->focusPolicy() & Qt::TabFocus, 0) << what;
                    if (qobject_cast<QCheckBox*>(b)) {
                        EXPECT_TRUE(b->text().contains(QLatin1Char('&'))) << what;
                    }
                    EXPECT_LE(b->sizeHint().width(), b->width()) << what;
                    EXPECT_LE(b->geometry().right(), b->parentWidget()->width()) << what;
                }
                for (QLabel* l : window->findChildren<QLabel*>()) {
                    if (!l->isVisibleTo(window) || l->text().isEmpty()) continue;
                    const std::string what = where + " " + l->objectName().toStdString();
                    // The height of a wrapped label depends on the width it was given, so it is
                    // asked for that width. A label on one line is measured by its size hint, and
                    // its width is checked as well.
                    const int needed =
                        l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
                    EXPECT_LE(needed, l->height()) << what;
                    if (!l->wordWrap()) {
                        EXPECT_LE(l->sizeHint().width(), l->width()) << what;
                    }
                }
                if (!toolbox::GetControlByID(window, {kPaneSignature, 1})) break;
            }
            QTest::keyClick(window, Qt::Key_Escape);
            // Lets events queued by the key press run before the state is checked.
            QApplication::processEvents();
            EXPECT_EQ(sheet(), nullptr) << where;
            EXPECT_EQ(toolbox::GetWindowTitle(gMainWindow), gPreferenceName.str()) << where;
            EXPECT_TRUE(toolbox::IsMenuCommandEnabled(gMenuBar, "pref"_4cc)) << where;
        }
    }
    // The language is global, so English is put back for the tests that follow.
    toolbox::InstallLocalization(QStringLiteral("en"));
}

} // namespace
