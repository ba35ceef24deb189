// The Edit menu acts on the focused text field and is disabled where there is none.

#include "editor_test_support.h"

#include "editor/core/painting.h"
#include "editor/core/startup.h"
#include "toolbox/desktop/menus.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

using namespace editor;
using editor::testing::Command;

namespace {

class EditMenu : public editor::testing::EditorTest {
protected:
    // Asks the menu bar afresh on each call, so pending focus events have to be processed first.
    // Codes are four characters long, hence the space after cut.
    std::map<std::string, bool> states() {
        std::map<std::string, bool> out;
        for (const char* c : {"cut ", "copy", "past", "clea", "sall"})
            out[c] = toolbox::IsMenuCommandEnabled(gMenuBar, toolbox::FourCCFromString(c));
        return out;
    }
    // Builds a map with the same keys as states, so one comparison covers all five commands and a
    // mismatch prints both maps.
    static std::map<std::string, bool> expect(bool cut, bool copy, bool paste, bool clear,
                                              bool all) {
        return {{"cut ", cut}, {"copy", copy}, {"past", paste}, {"clea", clear}, {"sall", all}};
    }
};

// This is one sequence: the clipboard and the field text left by a step are what the next step
// starts from.
TEST_F(EditMenu, ActsOnTheFocusedFieldOfAnotherWindowAndIsOffElsewhere) {
    // With text on the clipboard, Paste is off over the list because no text field has the focus,
    // not because there is nothing to paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    gMainWindow->activateWindow();
    gListArea->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(states(), expect(false, false, false, false, false)) << "the list has the focus";

    // A dialog's text field.
    QDialog dialog(gMainWindow);
    auto* field = new QLineEdit(&dialog);
    auto* readOnly = new QLineEdit(QStringLiteral("fixed"), &dialog);
    readOnly->setReadOnly(true);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(field);
    layout->addWidget(readOnly);
    dialog.show();
    dialog.activateWindow();
    // A widget gets the keyboard focus only in an active window, so the test waits before moving
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    field->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(states(), expect(false, false, true, false, false)) << "an empty field";

    Command("past");
    EXPECT_EQ(field->text(), QStringLiteral("clip"));
    EXPECT_EQ(states(), expect(false, false, true, false, true)) << "text, nothing selected";
    Command("sall");
    EXPECT_EQ(field->selectedText(), QStringLiteral("clip"));
    EXPECT_EQ(states(), expect(true, true, true, true, true)) << "all selected";
    Command("cut ");
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("clip"));
    field->setText(QStringLiteral("abc"));
    // Selects one character at position 1, the b of abc, so clearing leaves ac. The unchanged
    // clipboard distinguishes Clear from Cut.
    field->setSelection(1, 1);
    Command("clea");
    EXPECT_EQ(field->text(), QStringLiteral("ac"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("clip")) << "Clear kept it";

    // A read-only field: copy and select all only.
    readOnly->setFocus();
    QApplication::processEvents();
    // With text selected and a filled clipboard, only the read-only state can be what turns Cut,
    // Paste and Clear off.
    readOnly->selectAll();
    EXPECT_EQ(states(), expect(false, true, false, false, true)) << "read-only";
    Command("copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("fixed"));
    Command("past");
    EXPECT_EQ(readOnly->text(), QStringLiteral("fixed"));

    dialog.close();
    // The states have to follow the focus back and not stay as the dialog's field left them.
    gMainWindow->activateWindow();
    gListArea->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(states(), expect(false, false, false, false, false)) << "back on the list";
}

} // namespace
