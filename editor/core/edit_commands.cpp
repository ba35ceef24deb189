/*
 * Applies the Edit commands to whichever text field has the keyboard focus and enables just those
 * the field can carry out. No field is remembered: DoEditCommand and UpdateEditMenu each ask Qt
 * for the focus widget afresh. TrackEditFocus connects the signals for focus, clipboard and
 * one-line field changes, and each of them ends in UpdateEditMenu; DoEditCommand also refreshes
 * the menu after acting. The menu is left alone while gMenuBar is null.
 */
#include "editor/core/edit_commands.h"

#include "editor/core/startup.h"
#include "toolbox/desktop/menus.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace editor {

using namespace toolbox::literals;

namespace {

constexpr toolbox::MenuCommand kCut = "cut "_4cc;
constexpr toolbox::MenuCommand kCopy = "copy"_4cc;
constexpr toolbox::MenuCommand kPaste = "past"_4cc;
constexpr toolbox::MenuCommand kClear = "clea"_4cc;
constexpr toolbox::MenuCommand kSelectAll = "sall"_4cc;
// Dynamic property that marks a line edit whose signals are connected. It lives and dies with the
// widget, so no list of watched fields has to be kept.
constexpr char kWatchedProperty[] = "_velquinEditWatched";

// The focused one-line field (a spin box's included), else null.
QLineEdit* FocusedLine() {
    QWidget* w = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line;
    // Qt gives the focus to the spin box, not to the line edit inside it, so the inner field has
    // to be looked up.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return spin->findChild<QLineEdit*>();
    return nullptr;
}

// What the focused field allows now.
struct FieldState {
    bool field = false, editable = false, selection = false, text = false;
};

// With no text field focused every flag stays false, which disables all the Edit commands.
FieldState StateOfFocus() {
    FieldState s;
    QWidget* w = QApplication::focusWidget();
    if (QLineEdit* line = FocusedLine()) {
        s.field = true;
        s.editable = !line->isReadOnly();
        // Qt does not copy from a field whose echo mode hides its text, so a selection there
        // counts as none.
        s.selection = line->hasSelectedText() && line->echoMode() == QLineEdit::Normal;
        s.text = !line->text().isEmpty();
    } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
        s.field = true;
        s.editable = !edit->isReadOnly();
        s.selection = edit->textCursor().hasSelection();
        s.text = !edit->document()->isEmpty();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        s.field = true;
        s.editable = !plain->isReadOnly();
        s.selection = plain->textCursor().hasSelection();
        s.text = !plain->document()->isEmpty();
    }
    return s;
}

// A clipboard holding only an image yields an empty string here, which keeps Paste off.
bool ClipboardHasText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard && !clipboard->text().isEmpty();
}

} // namespace

bool DoEditCommand(toolbox::MenuCommand command) {
    // Sifting the codes first means that the default case of each switch below can only be Select
    // All. A new command has to be added here and get a case of its own.
    if (command != kCut && command != kCopy && command != kPaste && command != kClear &&
        command != kSelectAll)
        return false;
    QWidget* w = QApplication::focusWidget();
    if (QLineEdit* line = FocusedLine()) {
        switch (command) {
        case kCut:
            line->cut();
            break;
        case kCopy:
            line->copy();
            break;
        case kPaste:
            line->paste();
            break;
        case kClear:
            // del() removes the selection, or the character after the cursor when nothing is
            // selected.
            if (!line->isReadOnly()) line->del();
            break;
        default:
            line->selectAll();
            break;
        }
    } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
        switch (command) {
        case kCut:
            edit->cut();
            break;
        case kCopy:
            edit->copy();
            break;
        case kPaste:
            edit->paste();
            break;
        case kClear:
            // textCursor() returns a copy, but its edits reach the shared document. A cursor can
            // change even a read-only document, hence the test.
            if (!edit->isReadOnly()) edit->textCursor().removeSelectedText();
            break;
        default:
            edit->selectAll();
            break;
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        switch (command) {
        case kCut:
            plain->cut();
            break;
        case kCopy:
            plain->copy();
            break;
        case kPaste:
            plain->paste();
            break;
        case kClear:
            if (!plain->isReadOnly()) plain->textCursor().removeSelectedText();
            break;
        default:
            plain->selectAll();
            break;
        }
    }
    UpdateEditMenu();
    return true;
}

void UpdateEditMenu() {
    if (!gMenuBar) return;
    const FieldState s = StateOfFocus();
    // A read-only field with selected text, for example, gets only Copy and Select All; Paste
    // needs an editable field but no selection.
    const std::pair<toolbox::MenuCommand, bool> states[] = {
        {kCut, s.editable && s.selection},
        {kCopy, s.selection},
        {kPaste, s.editable && ClipboardHasText()},
        {kClear, s.editable && s.selection},
        {kSelectAll, s.field && s.text},
    };
    for (const auto& [command, enabled] : states) {
        if (enabled)
            toolbox::EnableMenuCommand(gMenuBar, command);
        else
            toolbox::DisableMenuCommand(gMenuBar, command);
    }
}

void TrackEditFocus() {
    static bool tracking = false;
    // Without an application object the flag stays unset, so a later call can still connect. Once
    // it is set, returning here prevents doubled connections.
    if (tracking || !qApp) return;
    tracking = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget* old, QWidget* now) {
        Q_UNUSED(old);
        // A field is watched from its first focus on: selecting or typing changes what the
        // menu can do.
        QLineEdit* line = qobject_cast<QLineEdit*>(now);
        // For a spin box, now is the box itself. Qt has already updated the focus widget when it
        // sends this signal, so FocusedLine finds the inner field.
        if (!line) line = FocusedLine();
        // Without the mark, each return of the focus would add another pair of connections.
        if (line && !line->property(kWatchedProperty).toBool()) {
            line->setProperty(kWatchedProperty, true);
            QObject::connect(line, &QLineEdit::selectionChanged, line, [] { UpdateEditMenu(); });
            QObject::connect(line, &QLineEdit::textChanged, line, [] { UpdateEditMenu(); });
        }
        // Also reached when now is null or no text field, which turns the commands off.
        UpdateEditMenu();
    });
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        QObject::connect(clipboard, &QClipboard::dataChanged, qApp, [] { UpdateEditMenu(); });
}

} // namespace editor
