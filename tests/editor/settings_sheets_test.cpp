// The settings sheets over the main window: each control against the bytes it writes, the
// values shown from missing, short and damaged files, failed writes, and the protocol they
// share (opening, the title and menus, closing by button, Escape or the window manager).

#include "editor_test_support.h"

#include "common/prefs_files.h"
#include "editor/core/general_prefs.h"
#include "editor/core/modules.h"
#include "editor/core/startup.h"
#include "editor/settings/about_quit_alert.h"
#include "editor/settings/icon_window.h"
#include "editor/settings/menu_window.h"
#include "editor/settings/option_window.h"
#include "editor/settings/parent_window.h"
#include "editor/settings/pref_window.h"
#include "editor/settings/settings_records.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/controls.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/desktop/menus.h"
#include "toolbox/desktop/windows.h"
#include "toolbox/files/resources.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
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

// Two sheets share this file: '7MoD' edits the flags at its start and '7mod' the recent items part
// behind them, so each has to write back the other's bytes unchanged.
constexpr char kBrowseFile[] = "Browse Volumes Setting";
// Offsets 0 to 10 are the flags of controls 301 to 311. Offsets 12 and 13 belong to controls 1000
// and 1001 of '7mod', and 14 and 15 are a big-endian count, here 10. The length has to be given:
// without it the string would end at the zero byte at offset 4.
const std::string kBrowseDefaults("\1\1\1\1\0\1\1\1\0\1\0\0\1\1\0\x0A\0\0\0\0", 20);

class Sheets : public editor::testing::EditorTest {
protected:
    std::filesystem::path prefs(const std::string& name) const {
        return tempHome.preferences() / name;
    }
    // A missing file and an empty one both come back as "", so a test that must tell them apart
    // asks std::filesystem::exists as well.
    std::string bytes(const std::string& name) const {
        return std::filesystem::exists(prefs(name)) ? readFile(prefs(name)) : std::string();
    }
    // Finds controls under the sheets' signature only. The tab panes carry kPaneSignature and are
    // looked up directly where they are needed.
    static QWidget* control(QWidget* window, int32_t id) {
        return toolbox::GetControlByID(window, {kSheetSignature, id});
    }
    static bool checked(QWidget* window, int32_t id) {
        auto* b = qobject_cast<QAbstractButton*>(control(window, id));
        // A function that returns a value cannot use ASSERT_NE, so a missing control is recorded
        // as a failure and then read as unchecked instead of being dereferenced.
        EXPECT_NE(b, nullptr) << id;
        return b && b->isChecked();
    }
    // Both ends are included: 301 to 311 gives eleven entries, in the order of the ids.
    static std::vector<bool> checkedRange(QWidget* window, int32_t first, int32_t last) {
        std::vector<bool> out;
        for (int32_t id = first; id <= last; ++id)
            out.push_back(checked(window, id));
        return out;
    }
    // A click as the user makes it, so the control's own state changes as well.
    static void click(QWidget* window, int32_t id) {
        QWidget* c = control(window, id);
        // Leaves only this helper, not the calling test, which goes on without the click.
        ASSERT_NE(c, nullptr) << id;
        // Eight pixels from the left at mid height is where a check box or radio button has its
        // indicator; the centre of a wide control may lie beyond its text, where a click does
        // nothing.
        QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(8, c->height() / 2));
    }
    // The Preferences folder becomes a plain file: every write fails from here on.
    void breakPreferencesFolder() {
        // The folder has to go first, since a file cannot be written under the name of an existing
        // folder. A sheet that should show values read normally must be open before this is
        // called.
        std::filesystem::remove_all(tempHome.preferences());
        writeFile(tempHome.preferences(), "not a folder");
    }
    // The settings resource of a file: the 4 bytes, or "" when there is none.
    static std::string resource(std::string_view file) {
        common::SettingsRecord record{};
        // Any error reads as "", so a comparison with four expected bytes fails on an unreadable
        // record as well as on a wrong one.
        if (common::ReadSettingsRecord(file, common::SettingsKind::MenuExtra, record) !=
            toolbox::noErr)
            return {};
        return std::string(record.begin(), record.end());
    }
    bool menusEnabled() const {
        // Looks at one command and, through item index 0, at a whole menu. Both must be enabled
        // for true, so a false result means that at least one of them is disabled.
        return toolbox::IsMenuCommandEnabled(gMenuBar, "pref"_4cc) &&
               toolbox::IsMenuItemEnabled(toolbox::GetMenuHoldingCommand(gMenuBar, "ADDI"_4cc), 0);
    }
};

// ---- Browse preferences ('7MoD') --------------------------------------------------------------

TEST_F(Sheets, BrowsePreferencesFlipEachFlagIntoTheWholeFile) {
    // The recent items part and the reserved bytes on disk are written back as they are.
    std::string expected("\1\1\1\1\0\1\1\1\0\1\0\x5A\0\1\0\x07\1\2\3\4", 20);
    // Offsets 11, 12 and 15 to 19 differ from kBrowseDefaults, so a sheet that filled in defaults
    // instead of keeping what it read would show up in the first comparison.
    writeFile(prefs(kBrowseFile), expected);
    Command("7MoD");
    ASSERT_NE(gPrefWindow, nullptr);
    EXPECT_EQ(checkedRange(gPrefWindow, 301, 311),
              (std::vector<bool>{1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0}));
    // Control 301 + i stands for byte i. The expected bytes are carried from one round to the
    // next, so each write must also keep the flips made before it.
    for (int i = 0; i < 11; ++i) {
        // The checkbox of a flag sits on one of the panes: bring it up first.
        for (int32_t tab = 1; tab <= 3; ++tab) {
            SetControlTabPane(gPrefWindow, tab);
            // isVisibleTo is false for a control on a hidden pane, which ends the search at the
            // first tab that shows it.
            if (control(gPrefWindow, 301 + i)->isVisibleTo(gPrefWindow)) break;
        }
        click(gPrefWindow, 301 + i);
        // The byte becomes exactly 0 or 1: flag 0 goes from 1 to 0, flag 4 from 0 to 1.
        expected[std::size_t(i)] = expected[std::size_t(i)] ? 0 : 1;
        EXPECT_EQ(bytes(kBrowseFile), expected) << "control " << 301 + i;
        EXPECT_EQ(checked(gPrefWindow, 301 + i), expected[std::size_t(i)] != 0);
    }
}

TEST_F(Sheets, BrowsePreferencesOpenWithWhatTheFileHolds) {
    struct Case {
        const char* what;
        std::string file; // "" = no file
        std::vector<bool> shown;
    };
    // A short file covers only the flags it reaches: with 5 bytes, flags 5 to 10 keep their
    // defaults 1, 1, 1, 0, 1, 0. The 12-byte case ends in a 1 at offset 11, which no check box
    // shows. The files of 16 and 24 bytes are all zero, so any value taken from them would untick
    // a box that is on by default.
    const Case cases[] = {
        {"no file", "", {1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0}},
        {"5 bytes: entries 0-4 only",
         std::string("\0\0\0\0\1", 5),
         {0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 0}},
        {"12 bytes", std::string(11, '\0') + '\1', {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"16 bytes: ignored", std::string(16, '\0'), {1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0}},
        {"24 bytes: ignored", std::string(24, '\0'), {1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0}},
        {"flags of 2 and 0xFF are on",
         std::string("\2\xFF\0\0\2\0\0\0\0\0\0\0", 12),
         {1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Without the removal, a case that has no file would read the one left by the case before
        // or by an earlier test step.
        std::filesystem::remove(prefs(kBrowseFile));
        if (!c.file.empty()) writeFile(prefs(kBrowseFile), c.file);
        Command("7MoD");
        ASSERT_NE(gPrefWindow, nullptr) << c.what;
        EXPECT_EQ(checkedRange(gPrefWindow, 301, 311), c.shown) << c.what;
        // The sheet must be closed before the next round, as a second one does not open over it.
        ClickCommand(gPrefWindow, "CLOS");
    }
    // No file: the first flip writes the 20 defaults with that one flag changed. A damaged
    // (16-byte) file is replaced the same way.
    for (bool damaged : {false, true}) {
        std::filesystem::remove(prefs(kBrowseFile));
        // Filled with 7s, so that a single byte kept from the damaged file would differ from the
        // defaults expected below.
        if (damaged) writeFile(prefs(kBrowseFile), std::string(16, '\7'));
        Command("7MoD");
        click(gPrefWindow, 301);
        std::string expected = kBrowseDefaults;
        expected[0] = 0;
        EXPECT_EQ(bytes(kBrowseFile), expected) << damaged;
        ClickCommand(gPrefWindow, "CLOS");
    }
}

TEST_F(Sheets, AFlagByteOfAnotherToolUnticksToZero) {
    // Stored as 2 and 0xFF: shown on, and unticking stores 0 (a bitwise flip would store 3 or
    // 0xFE, still on for Velquin Menu).
    std::string file = kBrowseDefaults;
    file[0] = 2;
    file[1] = char(0xFF);
    writeFile(prefs(kBrowseFile), file);
    Command("7MoD");
    SetControlTabPane(gPrefWindow, 1);
    click(gPrefWindow, 301);
    // Controls 301 and 302 are neighbours in the file but sit on different panes, so the tab has
    // to change between the two clicks.
    SetControlTabPane(gPrefWindow, 2);
    click(gPrefWindow, 302);
    EXPECT_EQ(bytes(kBrowseFile).substr(0, 2), std::string("\0\0", 2));
    EXPECT_FALSE(checked(gPrefWindow, 301));
    EXPECT_FALSE(checked(gPrefWindow, 302));
    click(gPrefWindow, 302);
    // Ticking again stores 1, not the 0xFF that was there at first: the sheet normalises a flag
    // once the user has changed it.
    EXPECT_EQ(bytes(kBrowseFile)[1], 1);
}

TEST_F(Sheets, BrowsePreferencesTabsShowTheirPaneAndTheFolderIconsOnTab2) {
    Command("7MoD");
    auto* tabs = qobject_cast<QTabWidget*>(control(gPrefWindow, 399));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs, gTab1Ref);
    // Same order as the tops below, which are uneven: the steps are 30, 29 and 31.
    const QList<toolbox::ControlRef> icons{gHomeRef, gApplicationRef, gFavoritesRef, gDevaRef};
    const int tops[] = {109, 139, 168, 199};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(icons[i], nullptr);
        EXPECT_EQ(icons[i]->geometry(), QRect(108, tops[i], 16, 16));
        EXPECT_FALSE(icons[i]->accessibleName().isEmpty());
    }
    auto pane = [](int i) { return toolbox::GetControlByID(gPrefWindow, {kPaneSignature, i}); };
    // Going up and back again checks that panes 1 and 2 return after being hidden, not only that
    // they are hidden.
    for (int tab : {1, 2, 3, 2, 1}) {
        // QTabWidget counts its tabs from 0, the panes are numbered from 1.
        tabs->setCurrentIndex(tab - 1); // as a click on the tab does: 'TAB1' follows
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(toolbox::IsControlVisible(pane(i)), i == tab) << tab << " " << i;
        for (toolbox::ControlRef icon : icons)
            EXPECT_EQ(toolbox::IsControlVisible(icon), tab == 2) << tab;
        // The desktop icon in the well stays whatever the tab.
        auto* well = qobject_cast<QLabel*>(gWellRef);
        ASSERT_NE(well, nullptr);
        EXPECT_FALSE(well->pixmap().isNull());
    }
    // A number with no pane of its own hides all three panes; the pane shown before does not stay
    // up.
    SetControlTabPane(gPrefWindow, 4);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(toolbox::IsControlVisible(pane(i)));

    // The images stand for pictures: the icon on a light grey square. Before 10.3 the icon
    // alone.
    const auto onGrey = [](QWidget* image) {
        // Builds the expected picture by hand, the icon over a filled square. Both images are
        // brought to the same format, because QImage also compares unequal when only the formats
        // differ.
        QImage expected(image->size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(QColor(0xE5, 0xE5, 0xE5));
        QPainter painter(&expected);
        ImageContentIcon("thom"_4cc).icon().paint(&painter, QRect(0, 0, 16, 16));
        painter.end();
        return image->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
               expected;
    };
    EXPECT_TRUE(onGrey(gHomeRef));
    // The sheet is closed and opened again so that its images are made anew with gIsPanther off;
    // those already made would still be on grey.
    ClickCommand(gPrefWindow, "CLOS");
    gIsPanther = false;
    Command("7MoD");
    gHomeRef->setVisible(true);
    EXPECT_FALSE(onGrey(gHomeRef));
    // The flag is a global that outlives the sheet, so it is put back for whatever opens a sheet
    // next.
    gIsPanther = true;
}

// ---- Options ('pref') ---------------------------------------------------------------------------

TEST_F(Sheets, OptionsFlipEachGeneralFlagIntoVelquinKeys) {
    // This value comes out as the first two bytes of the expected file, 00 03, while the file
    // written below holds 00 01. It shows that the sheet saves the record in memory and not what
    // is on disk.
    gKey.module = 3;
    // A file written meanwhile by another program is neither shown nor kept.
    writeFile(prefs("Velquin Keys"), std::string("\0\1\0\0\0\0\0\0\0\0", 10));
    Command("pref");
    ASSERT_NE(gOptionWindow, nullptr);
    EXPECT_EQ(checkedRange(gOptionWindow, 401, 405), (std::vector<bool>{1, 1, 1, 1, 0}));
    // id, tab, the offsets of the flag in the 12-byte file.
    struct Row {
        int32_t id;
        int tab;
        std::vector<int> offsets;
    };
    // Controls 402 and 403 each stand for two bytes that must change together: one click on 402
    // takes offsets 3 and 4 from 1 to 0.
    const Row rows[] = {
        {401, 1, {2}}, {402, 1, {3, 4}}, {403, 2, {5, 6}}, {404, 3, {8}}, {405, 3, {10}}};
    // All five controls are clicked once, so the file ends as 00 03, then zeros up to offset 9,
    // then a 1 at offset 10 and a last 0.
    std::string expected("\0\3\1\1\1\1\1\0\1\0\0\0", 12);
    for (const Row& r : rows) {
        SetControlTabPane(gOptionWindow, r.tab);
        click(gOptionWindow, r.id);
        for (int offset : r.offsets)
            expected[std::size_t(offset)] = expected[std::size_t(offset)] ? 0 : 1;
        EXPECT_EQ(bytes("Velquin Keys"), expected) << r.id;
    }
    // The record in memory has to follow the file. generalFlag5 is the one that started at 0, so
    // it is the one that ends at 1.
    EXPECT_EQ(gKey.showMenuIcons, 0);
    EXPECT_EQ(gKey.generalFlag5, 1);
}

TEST_F(Sheets, OptionsShowTheFinderIconAndTheirTabs) {
    Command("pref");
    auto* well = qobject_cast<QLabel*>(control(gOptionWindow, 400));
    ASSERT_NE(well, nullptr);
    EXPECT_FALSE(well->pixmap().isNull());
    ASSERT_EQ(gTab2Ref, control(gOptionWindow, 499));
    // Index 2 is the third tab. Changing the tab widget itself leaves it to the sheet's own
    // handling to swap the panes.
    qobject_cast<QTabWidget*>(gTab2Ref)->setCurrentIndex(2);
    EXPECT_TRUE(
        toolbox::IsControlVisible(toolbox::GetControlByID(gOptionWindow, {kPaneSignature, 3})));
    EXPECT_FALSE(
        toolbox::IsControlVisible(toolbox::GetControlByID(gOptionWindow, {kPaneSignature, 1})));
}

// ---- Menu settings ('aMOD') ---------------------------------------------------------------------

TEST_F(Sheets, MenuSettingsFlipEachBitOfTheResourceOnly) {
    // A module list in the data fork and a record with bit 0 and reserved bytes set.
    const std::string dataFork = "module list bytes";
    // The file's two forks are used for different things: the module list is plain file content,
    // the settings are a resource. Saving one must not disturb the other.
    writeFile(prefs("Velquin Menu Setting"), dataFork);
    ASSERT_EQ(common::WriteMenuExtraPreferences({0x7F, 1, 2, 3}), toolbox::noErr);
    Command("aMOD");
    ASSERT_NE(gMenuWindow, nullptr);
    // Control 1000 + i shows bit 0x80 >> i. 0x7F has only the top bit clear, so the first box is
    // off and the other six are on. Bit 0 has no control.
    EXPECT_EQ(checkedRange(gMenuWindow, 1000, 1006), (std::vector<bool>{0, 1, 1, 1, 1, 1, 1}));
    uint8_t byte0 = 0x7F;
    for (int i = 0; i < 7; ++i) {
        click(gMenuWindow, 1000 + i);
        // Follows the sheet bit by bit: 0x7F becomes 0xFF, then 0xBF, then 0x9F, and after seven
        // clicks 0x81, with bit 0 still set.
        byte0 ^= uint8_t(0x80 >> i);
        EXPECT_EQ(resource("Velquin Menu Setting"), std::string({char(byte0), 1, 2, 3}))
            << "control " << 1000 + i;
        EXPECT_EQ(checked(gMenuWindow, 1000 + i), (byte0 & (0x80 >> i)) != 0);
    }
    // Seven writes of the resource have left the data fork byte for byte as it was.
    EXPECT_EQ(readFile(prefs("Velquin Menu Setting")), dataFork);
}

TEST_F(Sheets, MenuSettingsWithoutAFileShowAllAndWriteFromTheDefaults) {
    Command("aMOD");
    EXPECT_EQ(checkedRange(gMenuWindow, 1000, 1006), std::vector<bool>(7, true));
    click(gMenuWindow, 1002);
    // The defaults have the seven shown bits on, 0xFE. Control 1002 stands for 0x80 >> 2 = 0x20,
    // and 0xFE without it is 0xDE.
    EXPECT_EQ(resource("Velquin Menu Setting"), std::string("\xDE\0\0\0", 4));
    // The module file made by the write has an empty data fork.
    EXPECT_EQ(readFile(prefs("Velquin Menu Setting")), "");
}

TEST_F(Sheets, MenuSettingsFromAShortResourceKeepWhatItLacks) {
    // A 2-byte 'pref' 1: byte 0 and byte 1 come from it, bytes 2 and 3 stay as held (zero).
    writeFile(prefs("Velquin Menu Setting"), "");
    toolbox::FSSpec spec;
    ASSERT_EQ(toolbox::FSSpecFromPath(prefs("Velquin Menu Setting").string(), spec),
              toolbox::noErr);
    ASSERT_EQ(toolbox::FSpCreateResFile(spec, "ZQKO"_4cc, "pref"_4cc, 0), toolbox::noErr);
    const int16_t fork = toolbox::FSpOpenResFile(spec, toolbox::fsRdWrPerm);
    ASSERT_GT(fork, 0);
    // AddResource puts the new resource into the current resource file, so the fork just opened
    // has to be made current first.
    toolbox::UseResFile(fork);
    toolbox::AddResource({0x80, 9}, "pref"_4cc, 1, "");
    // Closing writes the resource to disk. It has to happen before the sheet opens and reads the
    // file.
    toolbox::CloseResFile(fork);

    Command("aMOD");
    // 0x80 has only the top bit set, so only control 1000 is on. The defaults would show all
    // seven, so they do not fill in for bits the short record holds as 0.
    EXPECT_EQ(checkedRange(gMenuWindow, 1000, 1006), (std::vector<bool>{1, 0, 0, 0, 0, 0, 0}));
    click(gMenuWindow, 1001);
    // Control 1001 adds 0x40 to 0x80, giving 0xC0. The 9 is kept, and the record is written at its
    // full four bytes although only two were read.
    EXPECT_EQ(resource("Velquin Menu Setting"), std::string("\xC0\x09\0\0", 4));
}

TEST_F(Sheets, MenuSettingsPlaceTheIconColumnByLanguage) {
    for (auto [language, left] : {std::pair{"en", 120}, {"fr", 125}, {"de", 122}}) {
        // Has to come before the command, since the sheet takes its texts and its icon column from
        // the language in force when it is opened.
        toolbox::InstallLocalization(QString::fromLatin1(language));
        Command("aMOD");
        ASSERT_NE(gMenuWindow, nullptr) << language;
        const QList<QWidget*> icons =
            gMenuWindow->findChildren<QWidget*>(QStringLiteral("menuRowIcon"));
        ASSERT_EQ(icons.size(), 7) << language;
        // Rows are 32 apart starting at 54, so the seventh icon has its top at 54 + 32 * 6 = 246.
        // Only the left edge depends on the language.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(icons[i]->geometry(), QRect(left, 54 + 32 * i, 16, 16)) << language << i;
        ClickCommand(gMenuWindow, "cLoS");
    }
    // The language holds for the whole program, so English is put back for what follows.
    toolbox::InstallLocalization(QStringLiteral("en"));
    toolbox::IconRef icon;
    // Getting the first row's icon also registers it, which is why it can then be looked up by
    // creator and type.
    ImportResourcesIcon(0, icon);
    EXPECT_FALSE(icon.isNull());
    toolbox::IconRef registered;
    EXPECT_EQ(toolbox::GetIconRef("ZQKO"_4cc, "mNU%"_4cc, registered), toolbox::noErr);
    toolbox::IconRef untouched;
    // The rows are 0 to 6, so 7 is one past the end: the caller's reference is left null.
    ImportResourcesIcon(7, untouched);
    EXPECT_TRUE(untouched.isNull());
}

// ---- Browse volumes ('7mod') --------------------------------------------------------------------

TEST_F(Sheets, BrowseVolumesWriteTheirPartAndKeepTheFlags) {
    // The flags in front and the four bytes at the end differ from the defaults, so the sheet is
    // caught if it writes anything beyond offsets 12 to 15 from its own values.
    std::string expected("\0\1\0\1\1\0\1\0\1\0\1\x33\1\1\0\x07\x09\x08\x07\x06", 20);
    writeFile(prefs(kBrowseFile), expected);
    Command("7mod");
    ASSERT_NE(gParentWindow, nullptr);
    // The stored count is 7, which none of the four radio buttons stands for, so none of them is
    // on and the 7 stays in the file until one is clicked.
    EXPECT_EQ(checkedRange(gParentWindow, 1000, 1005), (std::vector<bool>{1, 1, 0, 0, 0, 0}));
    struct Step {
        int32_t id;
        std::size_t offset;
        std::string value; // the bytes at offset after the click
        std::vector<bool> shown;
    };
    // Controls 1000 and 1001 are the flags at offsets 12 and 13. Controls 1002 to 1005 are radio
    // buttons for the counts 5, 10, 15 and 20, stored big-endian at 14 and 15: 1005 writes 00 14,
    // which is 20. Choosing one turns the others off, and the two flags do not change the count.
    const Step steps[] = {
        {1000, 12, std::string("\0", 1), {0, 1, 0, 0, 0, 0}},
        {1001, 13, std::string("\0", 1), {0, 0, 0, 0, 0, 0}},
        {1004, 14, std::string("\0\x0F", 2), {0, 0, 0, 0, 1, 0}},
        {1002, 14, std::string("\0\x05", 2), {0, 0, 1, 0, 0, 0}},
        {1005, 14, std::string("\0\x14", 2), {0, 0, 0, 0, 0, 1}},
        {1005, 14, std::string("\0\x14", 2), {0, 0, 0, 0, 0, 1}}, // again: stays on
        {1003, 14, std::string("\0\x0A", 2), {0, 0, 0, 1, 0, 0}},
        {1001, 13, std::string("\1", 1), {0, 1, 0, 1, 0, 0}},
    };
    for (const Step& s : steps) {
        click(gParentWindow, s.id);
        // Replaces as many bytes as the value has, so the length stays 20 and the earlier steps
        // stay in the expected file.
        expected.replace(s.offset, s.value.size(), s.value);
        EXPECT_EQ(bytes(kBrowseFile), expected) << s.id;
        EXPECT_EQ(checkedRange(gParentWindow, 1000, 1005), s.shown) << s.id;
    }
}

TEST_F(Sheets, BrowseVolumesOpenWithDefaultsAndForgetTheRecentItems) {
    Command("7mod");
    // With no file the two flags are on and the count is 10, which is the second radio button,
    // control 1003.
    EXPECT_EQ(checkedRange(gParentWindow, 1000, 1005), (std::vector<bool>{1, 1, 0, 1, 0, 0}));
    // No "Velquin Recent": nothing to forget, nothing made.
    ClickCommand(gParentWindow, "CLRF");
    // Asks for the file itself, because bytes() would return "" for an empty file too.
    EXPECT_FALSE(std::filesystem::exists(prefs("Velquin Recent")));
    EXPECT_EQ(gAlertWindow, nullptr);
    writeFile(prefs("Velquin Recent"), std::string("\0\0\0\3abc", 7));
    ClickCommand(gParentWindow, "CLRF");
    // Forgetting empties the file and leaves it in place, so both its presence and its length are
    // checked.
    EXPECT_TRUE(std::filesystem::exists(prefs("Velquin Recent")));
    EXPECT_EQ(bytes("Velquin Recent"), "");
    EXPECT_EQ(bytes(kBrowseFile), ""); // forgetting writes no settings
}

// ---- Failed writes ------------------------------------------------------------------------------

struct FailCase {
    // The command that opens the sheet; id is then the control whose write fails first.
    const char* command;
    int32_t id;
    int32_t second; // another control, whose failure is not told again
};

class FailedWrites : public Sheets, public ::testing::WithParamInterface<FailCase> {};

TEST_P(FailedWrites, PutTheValueBackAndTellOncePerOpening) {
    const FailCase c = GetParam();
    Command(c.command);
    // The sheet is found as the active modal window because the same steps run for four different
    // sheets, each with a global pointer of its own.
    QWidget* window = QApplication::activeModalWidget();
    ASSERT_NE(window, nullptr);
    // What the sheet shows is what it read.
    const std::vector<bool> before = checkedRange(window, c.id, c.id);
    // Copies of all four records, not only the one this sheet edits: a failed write has to leave
    // every one of them as it was.
    const common::KeyRecord keyBefore = gKey;
    const common::CustomPref customBefore = gCustomPref;
    const common::ExtendPref extendBefore = gExtendPref;
    const common::SettingsRecord menuBefore = gMenuExtraRecord;
    // Done only now, after the sheet has read its values, so that just the writing fails.
    breakPreferencesFolder();

    for (int32_t tab = 1; tab <= 3; ++tab) {
        SetControlTabPane(window, tab);
        if (control(window, c.id)->isVisibleTo(window)) break;
    }
    click(window, c.id);
    // The click has already toggled the control on screen by the time the write fails, so the
    // sheet has to set the control back as well as the record.
    EXPECT_EQ(checkedRange(window, c.id, c.id), before);
    EXPECT_TRUE(gKey == keyBefore && gCustomPref == customBefore && gExtendPref == extendBefore &&
                gMenuExtraRecord == menuBefore);
    ASSERT_NE(gAlertWindow, nullptr);
    // The alert belongs to the sheet and not to the main window, so closing it leads back to the
    // sheet.
    EXPECT_EQ(gAlertWindow->parentWidget(), window);
    ClickCommand(gAlertWindow, "cLos");
    QApplication::processEvents();
    EXPECT_TRUE(gOtherWindowOpen); // the sheet is still up: the menus stay disabled
    EXPECT_FALSE(menusEnabled());

    for (int32_t tab = 1; tab <= 3; ++tab) {
        SetControlTabPane(window, tab);
        if (control(window, c.second)->isVisibleTo(window)) break;
    }
    // This write fails as well, but the alert was already shown since the sheet was opened, so
    // none comes up this time.
    click(window, c.second);
    EXPECT_EQ(gAlertWindow, nullptr) << "told once per opening";
    EXPECT_EQ(readFile(tempHome.preferences()), "not a folder");
}

INSTANTIATE_TEST_SUITE_P(EverySheet, FailedWrites,
                         ::testing::Values(FailCase{"7MoD", 301, 305}, FailCase{"pref", 402, 405},
                                           FailCase{"aMOD", 1003, 1006},
                                           FailCase{"7mod", 1001, 1004}),
                         [](const auto& info) {
                             // The cases are named by position, as test names must be unique and
                             // may hold only letters, digits and underscores: sheet_0 is '7MoD',
                             // sheet_3 is '7mod'.
                             return std::string("sheet_") + std::to_string(info.index);
                         });

TEST_F(Sheets, AResourceForkThatCannotBeReadIsShownAsDefaultsAndNeverOverwritten) {
    // A "._" file beside the real one is where the resource fork is kept when the file system has
    // no forks. One that cannot be parsed differs from a missing one: a missing record is written
    // from the defaults, but here the write is refused, so that data the editor could not read is
    // not lost.
    writeFile(prefs("._Velquin Menu Setting"), "garbage, not a sidecar");
    writeFile(prefs("Velquin Menu Setting"), "");
    Command("aMOD");
    EXPECT_EQ(checkedRange(gMenuWindow, 1000, 1006), std::vector<bool>(7, true));
    click(gMenuWindow, 1000);
    EXPECT_TRUE(checked(gMenuWindow, 1000)); // still what it showed: the default, on
    EXPECT_NE(gAlertWindow, nullptr);
    EXPECT_EQ(readFile(prefs("._Velquin Menu Setting")), "garbage, not a sidecar");
}

// ---- The protocol -------------------------------------------------------------------------------

struct CloseWay {
    const char* open;
    // The command of the sheet's closing button, used only when how is "button".
    const char* close;
    const char* how; // "button", "escape", "window manager"
};

// Lets GoogleTest print a failing case in readable form, such as "pref by escape".
std::ostream& operator<<(std::ostream& os, const CloseWay& w) {
    return os << w.open << " by " << w.how;
}

class Closing : public Sheets, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(Closing, TitleAndMenusComeBackHoweverTheSheetCloses) {
    const CloseWay w = GetParam();
    const std::string title = toolbox::GetWindowTitle(gMainWindow);
    // With no sheet open the main window carries gPreferenceName. An opened sheet replaces it, and
    // each way of closing has to bring it back.
    ASSERT_EQ(title, gPreferenceName.str());
    ASSERT_TRUE(menusEnabled());
    Command(w.open);
    QWidget* sheet = QApplication::activeModalWidget();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), gMainWindow);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(gOtherWindowOpen);
    EXPECT_FALSE(menusEnabled());
    EXPECT_NE(toolbox::GetWindowTitle(gMainWindow), title);
    // A second sheet cannot open over the first.
    Command("7mod");
    Command("7MoD");
    // The two attempts include a command that may be this sheet's own, so neither another sheet
    // nor a second copy of the same one may come up.
    EXPECT_EQ(QApplication::activeModalWidget(), sheet);

    const std::string how = w.how;
    if (how == "button") {
        ClickCommand(sheet, w.close);
    } else if (how == "escape") {
        // A typed key goes to the widget that has the focus and travels up from there, so it is
        // sent there; the sheet itself is used when nothing in it has the focus.
        QWidget* focus = sheet->focusWidget() ? sheet->focusWidget() : sheet;
        QTest::keyClick(focus, Qt::Key_Escape);
    } else {
        // QWidget::close sends the same close event that the sheet gets when the window manager
        // asks it to close.
        sheet->close();
    }
    QApplication::processEvents();
    EXPECT_FALSE(gOtherWindowOpen);
    EXPECT_TRUE(menusEnabled());
    EXPECT_EQ(toolbox::GetWindowTitle(gMainWindow), title);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Every sheet pointer must be null again, including those of the two sheets that were refused
    // above.
    for (QWidget* w2 : {gPrefWindow, gOptionWindow, gMenuWindow, gParentWindow, gIconWindow})
        EXPECT_EQ(w2, nullptr);
    // And it opens again.
    Command(w.open);
    EXPECT_NE(QApplication::activeModalWidget(), nullptr);
}

std::vector<CloseWay> AllCloseWays() {
    std::vector<CloseWay> ways;
    // The codes are case-sensitive: '7MoD' and '7mod' open different sheets, and "CLOS", "cLoS"
    // and "clos" are three different commands.
    const std::pair<const char*, const char*> sheets[] = {
        {"7MoD", "CLOS"}, {"pref", "CLOS"}, {"aMOD", "cLoS"}, {"7mod", "cmoV"}, {"AMOD", "clos"}};
    // Five sheets closed in three ways give 15 cases, grouped by sheet: case_7 is 'aMOD' by
    // Escape.
    for (auto [open, close] : sheets)
        for (const char* how : {"button", "escape", "window manager"})
            ways.push_back({open, close, how});
    return ways;
}

INSTANTIATE_TEST_SUITE_P(ThreeWays, Closing, ::testing::ValuesIn(AllCloseWays()),
                         [](const auto& info) { return "case_" + std::to_string(info.index); });

TEST_F(Sheets, TheMainWindowTitleNamesTheSheet) {
    const std::pair<const char*, const char*> titles[] = {{"7MoD", "Browse Volumes Settings"},
                                                          {"pref", "Preferences"},
                                                          {"aMOD", "Velquin Menu Setting"},
                                                          {"7mod", "Browse Volumes Settings"},
                                                          {"AMOD", "Change Menu Icon"}};
    for (auto [command, title] : titles) {
        Command(command);
        EXPECT_EQ(toolbox::GetWindowTitle(gMainWindow), title) << command;
        // Closes the sheet before the next round, whose command would otherwise be refused.
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    }
}

TEST_F(Sheets, AReopenedSheetShowsTheDiskNotTheLastWindow) {
    Command("7mod");
    // The box starts ticked by default, so this click stores 0 at offset 13. The file is then
    // changed back to 1 behind the editor's back, and only a sheet that reads the disk again shows
    // it ticked.
    click(gParentWindow, 1001);
    ClickCommand(gParentWindow, "cmoV");
    std::string file = bytes(kBrowseFile);
    file[13] = 1;
    writeFile(prefs(kBrowseFile), file);
    Command("7mod");
    EXPECT_TRUE(checked(gParentWindow, 1001));
}

// ---- A real desktop
// ------------------------------------------------------------------------------

TEST_F(Sheets, EveryControlIsNamedReachableAndUnclippedInEveryLanguage) {
    for (const char* language : {"en", "fr", "de"}) {
        toolbox::InstallLocalization(QString::fromLatin1(language));
        for (const char* command : {"7MoD", "pref", "aMOD", "7mod", "AMOD"}) {
            Command(command);
            QWidget* sheet = QApplication::activeModalWidget();
            ASSERT_NE(sheet, nullptr) << command;
            // The checks are repeated for each tab, as they look only at what is visible on the
            // current one.
            for (int32_t tab = 1; tab <= 3; ++tab) {
                SetControlTabPane(sheet, tab);
                // No two mnemonics among what is reachable at once: the tabs and the buttons
                // shown.
                std::map<int, QString> mnemonics;
                // A text without an ampersand gives an empty key sequence, which reads as 0 and is
                // skipped. emplace does not insert a key that is already there, and that is how a
                // clash is found. The map starts afresh on each tab, so buttons on different panes
                // may share a letter.
                const auto addMnemonic = [&](const QString& text) {
                    const int key = QKeySequence::mnemonic(text)[0].toCombined();
                    if (key == 0) return;
                    EXPECT_TRUE(mnemonics.emplace(key, text).second)
                        << language << " " << command << " " << text.toStdString() << " and "
                        << mnemonics[key].toStdString();
                };
                // The labels of all the tabs count, not only the current one, since each can be
                // reached at any time.
                for (QTabWidget* t : sheet->findChildren<QTabWidget*>())
                    for (int i = 0; i < t->count(); ++i)
                        addMnemonic(t->tabText(i));
                for (QAbstractButton* b : sheet->findChildren<QAbstractButton*>()) {
                    // Skips what sits on the hidden panes; it gets its turn when its tab is
                    // chosen.
                    if (!b->isVisibleTo(sheet)) continue;
                    addMnemonic(b->text());
                    const std::string where =
                        std::string(language) + " " + command + " " + b->objectName().toStdString();
                    // An accessible name takes precedence over the text. The ampersand is removed
                    // first, so that a text holding nothing else does not pass as a name.
                    QString name = b->accessibleName().isEmpty() ? b->text() : b->accessibleName();
                    EXPECT_FALSE(name.remove(QLatin1Char('&')).trimmed().isEmpty()) << where;
                    EXPECT_NE(b->focusPolicy() & Qt::TabFocus, 0) << where;
                    // Only the settings themselves and the 'CLRF' button must have a mnemonic; the
                    // other buttons may do without.
                    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) ||
                        toolbox::GetControlCommandID(b) == "CLRF"_4cc) {
                        EXPECT_TRUE(b->text().contains(QLatin1Char('&'))) << where;
                    }
                    // The size hint is the room the translated text needs, so a hint wider than
                    // the button means clipped text.
                    EXPECT_LE(b->sizeHint().width(), b->width()) << where;
                    EXPECT_LE(b->geometry().right(), b->parentWidget()->width()) << where;
                }
                for (QLabel* l : sheet->findChildren<QLabel*>()) {
                    if (!l->isVisibleTo(sheet) || l->text().isEmpty()) continue;
                    // A wrapped label needs a height that depends on its width. A label on one
                    // line must also fit across, which is checked separately below.
                    const int needed =
                        l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
                    EXPECT_LE(needed, l->height())
                        << language << " " << command << " " << l->objectName().toStdString();
                    if (!l->wordWrap()) {
                        EXPECT_LE(l->sizeHint().width(), l->width())
                            << language << " " << command << " " << l->objectName().toStdString();
                    }
                }
                // A sheet without panes looks the same for every tab number, so one pass is
                // enough.
                if (!toolbox::GetControlByID(sheet, {kPaneSignature, 1})) break;
            }
            QTest::keyClick(sheet, Qt::Key_Escape);
        }
    }
    toolbox::InstallLocalization(QStringLiteral("en"));
}

TEST_F(Sheets, ReturnClosesTheSheet) {
    Command("7mod");
    QWidget* sheet = gParentWindow;
    QTest::keyClick(sheet, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(gParentWindow, nullptr);
    EXPECT_FALSE(gOtherWindowOpen);
}

} // namespace

namespace {

// Every window of the nib "main" in every language: its buttons and labels show their whole
// text, and the menus' titles are translated.
TEST_F(Sheets, EveryWindowOfTheNibFitsItsTranslatedTexts) {
    const char* windows[] = {"MainWindow",   "AboutBox",     "QuitWindow",
                             "AlertWindow",  "PrefWindow",   "MenuWindow",
                             "OptionWindow", "ParentWindow", "IconWindow"};
    for (const char* language : {"en", "fr", "de"}) {
        toolbox::InstallLocalization(QString::fromLatin1(language));
        for (const char* name : windows) {
            toolbox::WindowRef window = nullptr;
            // The windows are made straight from the nib and not by their commands, so sheets and
            // alerts can be measured without opening them over the main window. Each one belongs
            // to this loop, which deletes it.
            ASSERT_EQ(toolbox::CreateWindowFromNib(gNibRef, name, window), toolbox::noErr) << name;
            for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
                if (b->text().isEmpty()) continue;
                EXPECT_LE(b->sizeHint().width(), b->width())
                    << language << " " << name << " " << b->text().toStdString();
            }
            for (QLabel* l : window->findChildren<QLabel*>()) {
                if (l->text().isEmpty()) continue;
                const int needed =
                    l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
                EXPECT_LE(needed, l->height())
                    << language << " " << name << " " << l->text().toStdString();
            }
            delete window;
        }
    }
    toolbox::InstallLocalization(QStringLiteral("de"));
    toolbox::MenuBarRef bar = nullptr;
    ASSERT_EQ(toolbox::CreateMenuBarFromNib(gNibRef, "MainMenu", bar), toolbox::noErr);
    QStringList titles;
    for (QAction* a : bar->actions())
        titles << a->text();
    // The ampersands are part of the titles and mark the mnemonics D, L, B, M, S and H, no two of
    // them alike. The order is that of the menu bar.
    EXPECT_EQ(titles,
              (QStringList{"&Datei", "&Liste", "&Bearbeiten", "&Module", "&Starter", "&Hilfe"}));
    delete bar;
    toolbox::InstallLocalization(QStringLiteral("en"));
}

// The texts the alert is given at run time fit it in every language.
TEST_F(Sheets, TheAlertGrowsToItsText) {
    for (const char* language : {"en", "fr", "de"}) {
        toolbox::InstallLocalization(QString::fromLatin1(language));
        // These are keys into the localized strings, so the alert's text has a different length
        // for each key and language.
        for (const char* key : {"Save Err", "Setting Err", "Website Err"}) {
            ShowAlertWindow(key);
            ASSERT_NE(gAlertWindow, nullptr);
            auto* text = qobject_cast<QLabel*>(control(gAlertWindow, 100));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->text(), toolbox::CopyLocalizedString(key));
            // The height the wrapped text needs at the label's width must not exceed the height
            // the label was given. The buttons are checked next, as a taller text may push them
            // down past the window's edge.
            EXPECT_LE(text->heightForWidth(text->width()), text->height()) << language << key;
            for (QAbstractButton* b : gAlertWindow->findChildren<QAbstractButton*>())
                EXPECT_LE(b->geometry().bottom(), gAlertWindow->height()) << language << key;
            // The alert is closed each time so that the next key gets a new one, sized for its own
            // text.
            ClickCommand(gAlertWindow, "cLos");
        }
    }
    toolbox::InstallLocalization(QStringLiteral("en"));
}

} // namespace

namespace {

// The editor's own families are drawn from its resources and installed under their types; any
// other type is a system icon.
TEST_F(Sheets, SetImageContentTakesTheEditorsFamiliesAndTheSystemIcons) {
    QWidget window;
    window.resize(200, 200);
    // Each pair is the type asked for and the type its icon is installed under. They can differ:
    // asking for 'home' installs 'appi'.
    const std::pair<toolbox::OSType, toolbox::OSType> families[] = {
        {"home"_4cc, "appi"_4cc}, {"deva"_4cc, "deva"_4cc}, {"util"_4cc, "util"_4cc}};
    int16_t top = 10;
    for (auto [type, installed] : families) {
        toolbox::ControlRef image = nullptr;
        // With a null reference the function makes the control itself, 16 x 16 at x 108 and at the
        // given top, and hands it back through the pointer. The tops here are 10, 40 and 70.
        SetImageContent(&window, type, &image, top, true);
        ASSERT_NE(image, nullptr) << toolbox::FourCCToString(type);
        EXPECT_EQ(image->geometry(), QRect(108, top, 16, 16));
        toolbox::IconRef icon;
        EXPECT_EQ(toolbox::GetIconRef("ZQKO"_4cc, installed, icon), toolbox::noErr);
        EXPECT_FALSE(icon.icon().pixmap(32, 32).isNull()) << toolbox::FourCCToString(type);
        top = int16_t(top + 30);
    }
    // Into an existing well, at the well's size and the screen's scale.
    auto* well = new QLabel(&window);
    well->resize(48, 48);
    // A reference that already points to a control is reused: the picture goes into that label,
    // and the pointer must come back unchanged.
    toolbox::ControlRef wellRef = well;
    SetImageContent(&window, "desk"_4cc, &wellRef, 0, false);
    EXPECT_EQ(wellRef, well);
    // Measured in units and not in pixels: on a screen scaled by two the picture has 96 x 96
    // pixels and still counts as 48 x 48.
    EXPECT_EQ(well->pixmap().deviceIndependentSize().toSize(), QSize(48, 48));
    // The picture also gives the control a name for assistive tools, as an image has no text of
    // its own to read out.
    EXPECT_EQ(well->accessibleName(), "Desktop");
}

} // namespace
