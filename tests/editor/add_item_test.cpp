// Adding and replacing items, the 91-item limit, the choose dialog and the ".app" rule.

#include "editor_test_support.h"

#include "editor/core/add_item.h"
#include "editor/core/choose_dialog.h"
#include "editor/core/item_table.h"
#include "editor/core/modules.h"
#include "editor/core/painting.h"
#include "editor/core/row_images.h"
#include "editor/settings/sheet_protocol.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace editor;
using editor::testing::ChooseByTyping;
using editor::testing::Command;
using editor::testing::WhenModalShows;

namespace {

// The tests read and set the editor's globals directly, such as gPref, gTotalItem and
// gCurrentSelection. Each test starts its own editor with an empty list, so row numbers count from
// 0.
class Adding : public editor::testing::EditorTest {
protected:
    // Uses EXPECT because an ASSERT macro returns without a value and does not compile in a
    // function that has a result.
    toolbox::FSSpec specFor(const std::filesystem::path& path) {
        toolbox::FSSpec spec;
        EXPECT_EQ(toolbox::FSSpecFromPath(path.string(), spec), toolbox::noErr);
        return spec;
    }
    // Moves the selection by key presses, down and then up, until it reaches the row. The limit of
    // 200, more than twice the 91 rows a list can hold, ends the loop when the keys have no
    // effect.
    void select(int row) {
        for (int n = 0; n < 200 && gCurrentSelection < row; ++n)
            QTest::keyClick(gListArea, Qt::Key_Down);
        for (int n = 0; n < 200 && gCurrentSelection > row; ++n)
            QTest::keyClick(gListArea, Qt::Key_Up);
        ASSERT_EQ(gCurrentSelection, row);
    }
};

TEST_F(Adding, WithoutSelectionItemsAreAppendedAndNothingIsSelected) {
    addFiles(3);
    EXPECT_EQ(rowNames(), (std::vector<QString>{"f0", "f1", "f2"}));
    EXPECT_EQ(gCurrentSelection, -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(gPref[i].selected);
    EXPECT_TRUE(gNeedUpdate);
}

TEST_F(Adding, WithASelectionTheItemGoesBelowItAndIsSelected) {
    addFiles(5);
    select(2);
    addFiles(1, "new");
    EXPECT_EQ(rowNames(), (std::vector<QString>{"f0", "f1", "f2", "new0", "f3", "f4"}));
    EXPECT_EQ(gCurrentSelection, 3);
    // The selection is recorded twice, in gCurrentSelection and in the flag of each row. Both have
    // to name row 3, and no other row may stay marked.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(gPref[i].selected, i == 3);
}

TEST_F(Adding, AnItemAddedPastTheVisibleRowsIsScrolledIntoView) {
    addFiles(18);
    select(17);
    addFiles(1, "new");
    EXPECT_EQ(gCurrentSelection, 18);
    // Rows are 20 pixels high and 18 of them fit, which is 360 pixels. Nineteen rows take 380,
    // leaving a maximum of 20, and the last row is in full view only at that end.
    EXPECT_EQ(gScrollBarRef->maximum(), 20);
    EXPECT_EQ(gScrollValue, 20);
}

TEST_F(Adding, ASeparatorIsStoredWithoutDataAndFilledWithTheSeparatorColour) {
    Command("ADDS");
    ASSERT_EQ(gTotalItem, 1);
    EXPECT_EQ(gPref[0].aliasSize, 0);
    EXPECT_FALSE(gPref[0].alias.has_value());
    const QImage& row = gPref[0].normalPicture;
    // Steps of 3 and 7 sample the whole picture without reading every pixel.
    for (int y = 0; y < 20; y += 3)
        for (int x = 0; x < row.width(); x += 7)
            ASSERT_EQ(editor::testing::Rgb(row, x, y), 0xD2E1F3u) << x << "," << y;
}

TEST_F(Adding, ReplacingKeepsThePlaceAndTheSelection) {
    addFiles(3);
    select(1);
    // Adding the files has already set the flag, so it is cleared to show that the replacement
    // sets it again.
    gNeedUpdate = false;
    AddItem(specFor(makeFile("items/other")), kReplaceMode);
    EXPECT_EQ(rowNames(), (std::vector<QString>{"f0", "other", "f2"}));
    EXPECT_EQ(gCurrentSelection, 1);
    EXPECT_TRUE(gPref[1].selected);
    EXPECT_TRUE(gNeedUpdate);
    // Without a selection there is nothing to replace.
    gCurrentSelection = -1;
    // Clearing gCurrentSelection alone would leave row 1 marked, so its flag is reset by hand as
    // well.
    gPref[1].selected = false;
    gNeedUpdate = false;
    AddItem(specFor(makeFile("items/third")), kReplaceMode);
    EXPECT_EQ(rowNames(), (std::vector<QString>{"f0", "other", "f2"}));
    EXPECT_FALSE(gNeedUpdate);
}

TEST_F(Adding, AFullListTakesNothingMore) {
    // Separators need no files, which makes them the simplest way to reach 91 rows.
    for (int i = 0; i < 91; ++i)
        Command("ADDS");
    ASSERT_EQ(gTotalItem, 91);
    // Gives the replace call below a target, so that its refusal is due to the full list and not
    // to a missing selection.
    select(5);
    // Saving clears gNeedUpdate, which then tells whether a refused item has marked the list as
    // changed.
    Command("SAVE");
    ASSERT_FALSE(gNeedUpdate);
    Command("ADDS");
    AddItem(specFor(makeFile("items/more")), kAddMode);
    // Replacing is refused too, although it would not lengthen the list. Row 5 keeps an alias size
    // of 0, so it is still the separator.
    AddItem(specFor(makeFile("items/more")), kReplaceMode);
    EXPECT_EQ(gTotalItem, 91);
    EXPECT_EQ(gPref[5].aliasSize, 0);
    EXPECT_FALSE(gNeedUpdate);
}

TEST_F(Adding, AFileThatIsGoneAddsNothing) {
    // The spec is made while the file exists and used after its removal, so it is AddItem that
    // meets the missing file and not FSSpecFromPath.
    const toolbox::FSSpec spec = specFor(makeFile("items/brief"));
    std::filesystem::remove(tempHome.home() / "items/brief");
    gNeedUpdate = false;
    AddItem(spec, kAddMode);
    EXPECT_EQ(gTotalItem, 0);
    EXPECT_FALSE(gNeedUpdate);
}

// ---- Names ---------------------------------------------------------------------------------

TEST(DisplayNameNoApp, OnlyAnExactTrailingDotAppIsLeftOff) {
    // The comparison respects case and needs the dot. The short names matter as well: ab has fewer
    // characters than the suffix, and .app consists of nothing else and leaves an empty name.
    const std::pair<const char*, const char*> cases[] = {{"Mail.app", "Mail"},
                                                         {"APP.APP", "APP.APP"},
                                                         {"x.App", "x.App"},
                                                         {"app", "app"},
                                                         {"ab", "ab"},
                                                         {".app", ""},
                                                         {"a.app.txt", "a.app.txt"},
                                                         {"Text Edit.app", "Text Edit"}};
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(DisplayNameNoApp(name), shown) << name;
}

TEST_F(Adding, AnApplicationIsShownWithoutItsSuffix) {
    // An empty folder is enough, as the rule goes by the name and not by what the application
    // contains.
    std::filesystem::create_directories(tempHome.home() / "Apps/Mail.app");
    AddItem(specFor(tempHome.home() / "Apps/Mail.app"), kAddMode);
    AddItem(specFor(makeFile("Apps/x.App")), kAddMode);
    EXPECT_EQ(rowNames(), (std::vector<QString>{"Mail", "x.App"}));
}

TEST_F(Adding, ALongNameRunsToTheRowsEdgeWithoutAnEllipsis) {
    const std::string name(60, 'W');
    AddItem(specFor(makeFile("items/" + name)), kAddMode);
    ASSERT_EQ(gTotalItem, 1);
    EXPECT_EQ(gPref[0].name.toStdString(), name);
    // Text reaches the last columns of the row.
    const QImage& row = gPref[0].normalPicture;
    // Counts dark pixels in the last six columns. One is enough, because which strokes fall there
    // depends on the font.
    int dark = 0;
    for (int y = 3; y < 16; ++y)
        for (int x = row.width() - 6; x < row.width(); ++x)
            dark += qGray(row.pixel(x, y)) < 0x80;
    EXPECT_GT(dark, 0);
}

// ---- The choose dialog ---------------------------------------------------------------------

TEST_F(Adding, TheDialogAddsTheChosenFile) {
    const auto path = makeFile("Documents/Letter.txt");
    QString title, button;
    // The handler has to be installed before the command, which does not return until the dialog
    // is closed. Title and button text are copied out while the dialog is open and compared
    // afterwards.
    WhenModalShows([&](QWidget* w) {
        auto* dialog = qobject_cast<ChooseDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        button = dialog->labelText(QFileDialog::Accept);
        EXPECT_TRUE(gOtherWindowOpen);
        dialog->setDirectory(QString::fromStdString(path.parent_path().string()));
        ChooseByTyping(dialog, "Letter.txt");
    });
    Command("ADDI");
    EXPECT_EQ(title, "Select an Item");
    EXPECT_EQ(button, "Select");
    EXPECT_EQ(rowNames(), (std::vector<QString>{"Letter.txt"}));
    EXPECT_FALSE(gOtherWindowOpen);
}

TEST_F(Adding, TheDialogCanChooseAFolderAndReplaceTheSelection) {
    addFiles(2);
    select(0);
    const auto folder = tempHome.home() / "Projects";
    std::filesystem::create_directories(folder);
    QString title;
    WhenModalShows([&](QWidget* w) {
        auto* dialog = qobject_cast<ChooseDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        dialog->setDirectory(QString::fromStdString(tempHome.home().string()));
        ChooseByTyping(dialog, "Projects");
    });
    // UPDx acts on the selected row, so the folder takes the place of f0 and f1 stays where it
    // was.
    Command("UPDx");
    EXPECT_EQ(title, "Replace the Selected Item");
    EXPECT_EQ(rowNames(), (std::vector<QString>{"Projects", "f1"}));
    EXPECT_EQ(gCurrentSelection, 0);
}

// The dialog opens where the user last was: the chosen item's folder, or the folder shown
// when it was cancelled; a folder gone since gives the home folder again.
TEST_F(Adding, TheDialogOpensInTheFolderUsedLast) {
    const auto letter = makeFile("Documents/Letters/Letter.txt");
    const auto music = tempHome.home() / "Music";
    std::filesystem::create_directories(music);
    // Notes the folder the dialog starts in before act can change it. Each call therefore reveals
    // what the one before left behind: the file chosen in Letters shows in the second call, the
    // cancel in Music in the third. act must close the dialog, or the command would not return.
    auto opensIn = [&](std::function<void(ChooseDialog*)> act) {
        QString shown;
        WhenModalShows([&](QWidget* w) {
            auto* dialog = qobject_cast<ChooseDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            shown = dialog->directory().absolutePath();
            act(dialog);
        });
        Command("ADDI");
        return shown.toStdString();
    };
    EXPECT_EQ(opensIn([&](ChooseDialog* d) {
                  d->setDirectory(QString::fromStdString(letter.parent_path().string()));
                  d->selectFile(QString::fromStdString(letter.string()));
                  d->accept();
              }),
              tempHome.home().string());
    EXPECT_EQ(opensIn([&](ChooseDialog* d) {
                  d->setDirectory(QString::fromStdString(music.string()));
                  d->reject();
              }),
              letter.parent_path().string());
    EXPECT_EQ(opensIn([](ChooseDialog* d) { d->reject(); }), music.string());
    // Music is the remembered folder at this point, so removing it forces the return to the home
    // folder.
    std::filesystem::remove_all(music);
    EXPECT_EQ(opensIn([](ChooseDialog* d) { d->reject(); }), tempHome.home().string());
    // Of the four runs only the first accepted a file; the cancelled ones changed the folder but
    // not the list.
    EXPECT_EQ(rowNames(), (std::vector<QString>{"Letter.txt"}));
}

TEST_F(Adding, ACancelledDialogAddsNothing) {
    WhenModalShows([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    Command("ADDI");
    EXPECT_EQ(gTotalItem, 0);
    EXPECT_FALSE(gNeedUpdate);
    EXPECT_FALSE(gOtherWindowOpen);
}

TEST_F(Adding, DisplayAppNarrowsTheListToFoldersAndApplications) {
    const auto dir = tempHome.home() / "mixed";
    const QFileInfo document(QString::fromStdString(makeFile("mixed/notes.txt").string()));
    const QFileInfo entry(QString::fromStdString(makeFile("mixed/editor.desktop").string()));
    const auto tool = makeFile("mixed/tool");
    // The execute bit is what makes tool pass as an application, while editor.desktop passes
    // without it.
    std::filesystem::permissions(tool, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    std::filesystem::create_directories(dir / "sub");
    const QFileInfo sub(QString::fromStdString((dir / "sub").string()));
    // QFileInfo caches what it has read about a file, so this one is made after the permissions
    // have changed.
    const QFileInfo executable(QString::fromStdString(tool.string()));

    ChooseDialog dialog(kAddMode);
    QCheckBox* box = dialog.displayAppBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Show Applications and Folders Only");
    // The box is the inverse of the global gShowAll: ticking it sets gShowAll to false, and
    // FilterProc, which is given only the file, answers by that state. The second click below sets
    // it back to true.
    EXPECT_TRUE(gShowAll);
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(FilterProc(document));

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(gShowAll);
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(FilterProc(document));
    EXPECT_TRUE(FilterProc(sub));
    EXPECT_TRUE(FilterProc(entry));
    EXPECT_TRUE(FilterProc(executable));

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(gShowAll);
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(FilterProc(document));
}

} // namespace
