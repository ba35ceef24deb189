/*
 * Shows and takes down the about window, the save-changes window and the alert sheet, each built
 * from the nib and held in a global that is null while the window is not open. ShowAboutWindow and
 * ShowAlertWindow return at once, and their event handlers close the window later. ShowQuitWindow
 * instead waits in a nested event loop until QuitWindowEventHandler calls HideQuitWindow, and the
 * caller then reads the answer from gAskSave. The about window and the alert also set
 * gOtherWindowOpen and the menu state, which their closing undoes unless the alert lies on a
 * settings sheet.
 */
#include "editor/settings/about_quit_alert.h"

#include "editor/core/startup.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/desktop/input.h"
#include "toolbox/desktop/localization.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace editor {

toolbox::WindowRef gAboutWindow = nullptr;
toolbox::WindowRef gQuitWindow = nullptr;
toolbox::WindowRef gAlertWindow = nullptr;
// ShowQuitWindow does not reset this, so a caller that must tell a window closed without an answer
// from an earlier answer sets kAskNone first.
int16_t gAskSave = kAskNone;

using namespace toolbox::literals;

namespace {

constexpr toolbox::OSType kSignature = "ZQKO"_4cc;
const toolbox::EventTypeSpec kCommandEvent{toolbox::kEventClassCommand,
                                           toolbox::kEventCommandProcess};
const toolbox::EventTypeSpec kCloseEvent{toolbox::kEventClassWindow, toolbox::kEventWindowClose};
const toolbox::EventTypeSpec kKeyDownEvent{toolbox::kEventClassKeyboard, toolbox::kEventRawKeyDown};

// The loop ShowQuitWindow is waiting in, a local of that function; null when nobody waits.
QPointer<QEventLoop> gQuitLoop;
// Whether the alert disabled the menus itself (it did not when it came over a settings sheet).
bool gAlertOwnsMenus = false;

// Looks key up in the localization and puts the result in control id; a window without that
// control is left as it is.
void SetStaticText(toolbox::WindowRef window, int32_t id, std::string_view key) {
    if (toolbox::ControlRef text = toolbox::GetControlByID(window, {kSignature, id}))
        toolbox::SetControlTitle(text, toolbox::CopyLocalizedString(key).toStdString());
}

// A text longer than the alert's text box (a translation, say) makes the alert taller rather
// than being cut off.
void FitAlertText(toolbox::WindowRef window) {
    auto* text = qobject_cast<QLabel*>(toolbox::GetControlByID(window, {kSignature, 100}));
    if (!text) return;
    // A box 48 high whose text needs 80 at the same width gives 32: the box and the window grow by
    // 32 and the buttons move down by 32. Zero or less means that the text fits.
    const int extra = text->heightForWidth(text->width()) - text->height();
    if (extra <= 0) return;
    text->resize(text->width(), text->height() + extra);
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        b->move(b->x(), b->y() + extra);
    window->setFixedHeight(window->height() + extra);
}

void CloseAboutWindow() {
    // A second close finds null and does nothing, so the menu state is changed back only once for
    // a window.
    if (!gAboutWindow) return;
    toolbox::HideWindow(gAboutWindow);
    ChangeMenuState(kOtherWindowCloses);
    gOtherWindowOpen = false;
    toolbox::DisposeWindow(gAboutWindow);
    gAboutWindow = nullptr;
}

void CloseAlertWindow() {
    if (!gAlertWindow) return;
    toolbox::HideSheetWindow(gAlertWindow);
    toolbox::DisposeWindow(gAlertWindow);
    gAlertWindow = nullptr;
    // Over a settings sheet the sheet is still open, so the menus stay disabled and
    // gOtherWindowOpen stays true.
    if (!gAlertOwnsMenus) return;
    ChangeMenuState(kOtherWindowCloses);
    gOtherWindowOpen = false;
}

} // namespace

// ---- About ----------------------------------------------------------------------------------

void ShowAboutWindow() {
    // There is one about window at most: asking again brings the open one forward.
    if (gAboutWindow) {
        toolbox::SelectWindow(gAboutWindow);
        return;
    }
    toolbox::WindowRef window = nullptr;
    if (toolbox::CreateWindowFromNib(gNibRef, "AboutBox", window) != toolbox::noErr) return;
    gAboutWindow = window;
    toolbox::InstallWindowEventHandler(window, AboutWindowEventHandler,
                                       {kCommandEvent, kCloseEvent});
    gOtherWindowOpen = true;
    CenterWindow(window);

    // The editor's icon at 128 x 128 in 79, 32, 207, 160.
    toolbox::IconRef icon;
    // If the icon cannot be registered, the same picture is loaded directly, so the window has its
    // icon either way.
    if (toolbox::RegisterIconRefFromPath(kSignature, "ABoT"_4cc, ":/icons/velquin-editor.svg",
                                         icon) != toolbox::noErr)
        icon = toolbox::IconRef(QIcon(QStringLiteral(":/icons/velquin-editor.svg")));
    // The window is the label's parent, so Qt deletes the label together with it.
    auto* iconControl = new QLabel(window);
    iconControl->setObjectName(QStringLiteral("aboutIcon"));
    iconControl->setGeometry(79, 32, 128, 128);
    iconControl->setPixmap(toolbox::IconPixmap(icon, 128, toolbox::kTransformNone));
    iconControl->setAccessibleName(toolbox::CopyLocalizedString("Velquin Editor"));
    iconControl->show();
    // The label holds its own pixmap by now, so the icon reference is no longer needed.
    toolbox::ReleaseIconRef(icon);

    toolbox::ShowWindow(window);
    ChangeMenuState(kOtherWindowOpens);
}

toolbox::OSStatus AboutWindowEventHandler(const toolbox::Event& event) {
    if ((event.eventClass == toolbox::kEventClassCommand && event.commandID == "cLos"_4cc) ||
        (event.eventClass == toolbox::kEventClassWindow &&
         event.kind == toolbox::kEventWindowClose))
        CloseAboutWindow();
    return toolbox::eventNotHandledErr;
}

// ---- Save changes ---------------------------------------------------------------------------

void ShowQuitWindow(std::string_view key) {
    toolbox::WindowRef window = nullptr;
    // When the window cannot be built this returns without waiting, and gAskSave keeps the value
    // it had.
    if (toolbox::CreateWindowFromNib(gNibRef, "QuitWindow", window) != toolbox::noErr) return;
    gQuitWindow = window;
    toolbox::InstallWindowEventHandler(window, QuitWindowEventHandler,
                                       {kCommandEvent, kKeyDownEvent, kCloseEvent});
    SetStaticText(window, 200, key);
    window->setWindowModality(Qt::ApplicationModal);
    CenterWindow(window);
    toolbox::ShowWindow(window);
    // The keyboard starts on Save: Space or Return keeps the changes, Escape cancels, and the
    // button that throws them away is only ever reached on purpose.
    if (auto* save = window->findChild<QPushButton*>(QStringLiteral("saveButton"))) {
        save->setDefault(true);
        save->setFocus(Qt::OtherFocusReason);
    }
    ChangeMenuState(kOtherWindowOpens);
    QEventLoop loop;
    gQuitLoop = &loop;
    // Blocks here while events are still delivered. quit() only marks the loop to end, so
    // HideQuitWindow finishes disposing of the window before exec() returns.
    loop.exec();
    gQuitLoop = nullptr;
}

toolbox::OSStatus QuitWindowEventHandler(const toolbox::Event& event) {
    if (event.eventClass == toolbox::kEventClassCommand) {
        switch (event.commandID) {
        case "SAVE"_4cc:
            gAskSave = kAskSave;
            break;
        case "CLOS"_4cc:
            gAskSave = kAskCancel;
            break;
        case "DONT"_4cc:
            gAskSave = kAskDontSave;
            break;
        default:
            // Any other command is no answer: the window stays open and the loop goes on.
            return toolbox::eventNotHandledErr;
        }
        // The answer is stored before the loop is told to end, so it is there when ShowQuitWindow
        // returns.
        HideQuitWindow();
    } else if (event.eventClass == toolbox::kEventClassKeyboard) {
        // Ctrl+D, and nothing else with it, is "don't save". A Ctrl chord may arrive as the
        // letter or as its control character.
        const bool isD = event.charCode == 'd' || event.charCode == 0x04;
        // The control character is the letter's low five bits: 'd' is 0x64, which leaves 0x04. The
        // modifiers are compared whole, so Ctrl+Shift+D does not throw the changes away.
        if (isD && event.modifiers == toolbox::cmdKey) {
            gAskSave = kAskDontSave;
            HideQuitWindow();
        }
    } else if (event.eventClass == toolbox::kEventClassWindow &&
               event.kind == toolbox::kEventWindowClose) {
        // Closed without an answer: gAskSave stays as it is.
        HideQuitWindow();
    }
    return toolbox::eventNotHandledErr;
}

void HideQuitWindow() {
    if (gQuitLoop) gQuitLoop->quit();
    if (!gQuitWindow) return;
    toolbox::WindowRef window = gQuitWindow;
    // Cleared before the window is hidden and disposed of, so a call that comes back in through a
    // close event finds null and does not dispose of it twice.
    gQuitWindow = nullptr;
    toolbox::HideWindow(window);
    toolbox::DisposeWindow(window);
}

// ---- Alert ----------------------------------------------------------------------------------

void ShowAlertWindow(std::string_view key, toolbox::WindowRef over) {
    // An older alert goes first, while gAlertOwnsMenus still describes it; the flag is overwritten
    // for the new alert below.
    if (gAlertWindow) CloseAlertWindow();
    toolbox::WindowRef window = nullptr;
    if (toolbox::CreateWindowFromNib(gNibRef, "AlertWindow", window) != toolbox::noErr) return;
    gAlertWindow = window;
    toolbox::InstallWindowEventHandler(window, AlertWindowEventHandler,
                                       {kCommandEvent, kCloseEvent});
    gAlertOwnsMenus = over == nullptr;
    gOtherWindowOpen = true;
    SetStaticText(window, 100, key);
    // The final height must be known before the window is centred.
    FitAlertText(window);
    CenterWindow(window);
    toolbox::ShowSheetWindow(window, over ? over : gMainWindow);
    if (gAlertOwnsMenus) ChangeMenuState(kOtherWindowOpens);
}

toolbox::OSStatus AlertWindowEventHandler(const toolbox::Event& event) {
    if ((event.eventClass == toolbox::kEventClassCommand && event.commandID == "cLos"_4cc) ||
        (event.eventClass == toolbox::kEventClassWindow &&
         event.kind == toolbox::kEventWindowClose))
        CloseAlertWindow();
    return toolbox::eventNotHandledErr;
}

} // namespace editor
