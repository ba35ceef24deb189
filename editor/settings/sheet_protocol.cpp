/*
 * Keeps the main window out of use while another window lies over it and runs settings sheets from
 * tables. Opening a sheet loads its record, sets the controls from it, then shows the sheet and
 * disables the menus and command buttons; closing undoes this. In between, events reach
 * HandleSettingsSheetEvent, which changes the record in memory through the table's pointers, saves
 * it and puts the old value back when the save fails. The caller's window variable and
 * gOtherWindowOpen carry the open state, so they must change together. The image helpers fill a
 * sheet's pictures from icon types.
 */
#include "editor/settings/sheet_protocol.h"

#include "common/module_table.h"
#include "editor/core/general_prefs.h"
#include "editor/core/main_menu.h"
#include "editor/core/main_window_handler.h"
#include "editor/core/modules.h"
#include "editor/core/startup.h"
#include "editor/settings/about_quit_alert.h"
#include "toolbox/desktop/controls.h"
#include "toolbox/desktop/input.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/desktop/windows.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <map>

namespace editor {

// OpenSettingsSheet refuses to open while this is set, whichever window set it. For a sheet it is
// cleared by CloseSettingsSheet, or by the destroyed connection when the sheet goes without being
// closed.
bool gOtherWindowOpen = false;

using namespace toolbox::literals;

namespace {

// heldCommand serves to find the menu: the first item carrying it tells which menu is meant, and
// its own position, found, is not used. The item changed is index in that menu. Without a menu
// bar, or when no item carries the command, nothing changes.
void SetMenuEnabled(toolbox::MenuCommand heldCommand, toolbox::MenuItemIndex index, bool enabled) {
    if (!gMenuBar) return;
    toolbox::MenuRef menu = nullptr;
    toolbox::MenuItemIndex found = 0;
    if (toolbox::GetIndMenuItemWithCommandID(gMenuBar, heldCommand, 1, &menu, &found) !=
        toolbox::noErr)
        return;
    if (enabled)
        toolbox::EnableMenuItem(menu, index);
    else
        toolbox::DisableMenuItem(menu, index);
}

// The main window's own command buttons follow the menus, so that nothing starts a second
// window or changes the list while another window is open over it.
void SetMainButtonsEnabled(bool enabled) {
    if (!gMainContent) return;
    // Buttons with command ID 0 start no command and keep their state.
    for (QAbstractButton* b : gMainContent->findChildren<QAbstractButton*>())
        if (toolbox::GetControlCommandID(b) != 0) b->setEnabled(enabled);
}

} // namespace

void ChangeMenuState(int16_t mode) {
    const bool enable = mode != kOtherWindowOpens;
    using namespace main_menu;
    SetMenuEnabled(kApplicationMenu, kAboutItem, enable);
    SetMenuEnabled(kListMenu, kWholeMenu, enable);
    SetMenuEnabled(kEditMenu, kWholeMenu, enable);
    SetMenuEnabled(kModulesMenu, kWholeMenu, enable);
    SetMenuEnabled(kLauncherMenu, kWholeMenu, enable);
    if (gMenuBar) {
        if (enable)
            toolbox::EnableMenuCommand(gMenuBar, toolbox::kHICommandPreferences);
        else
            toolbox::DisableMenuCommand(gMenuBar, toolbox::kHICommandPreferences);
    }
    SetMainButtonsEnabled(enable);
    // Must come last: the calls above enable without regard to the module, and this takes the
    // export entry back out for any module but the launcher.
    if (enable && gKey.module != common::kLauncherModule) SetExportEntryEnabled(false);
}

void CenterWindow(toolbox::WindowRef window) {
    if (!window) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect s = screen->geometry();
    const QSize w = window->size();
    // For a 600 x 400 window on a 1920 x 1080 screen, h is 660 and v is 340 - 50 = 290. The
    // screen's own left and top are added below because the primary screen need not start at 0, 0.
    const int h = (s.width() - w.width()) / 2;
    const int v = (s.height() - w.height()) / 2 - 50;
    window->move(s.left() + h, s.top() + v);
    window->raise();
}

// ---- Images and tab panes -------------------------------------------------------------------

namespace {

// An image made by SetImageContent: the icon, on a light grey square when it stands for a
// picture, painted at the device's scale each time so it stays sharp at any scale factor.
class SheetImage : public QWidget {
public:
    SheetImage(QWidget* parent, toolbox::IconRef icon, bool picture)
        : QWidget(parent), icon_(std::move(icon)), picture_(picture) {
        setObjectName(QStringLiteral("sheetImage"));
        // Clicks pass through to whatever lies beneath, so the image never takes them from a
        // control.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    const toolbox::IconRef& icon() const { return icon_; }
    bool isPicture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect box(0, 0, kImageSize, kImageSize);
        if (picture_) painter.fillRect(box, QColor(0xE5, 0xE5, 0xE5));
        icon_.icon().paint(&painter, box);
    }

private:
    toolbox::IconRef icon_;
    bool picture_;
};

// The accessible name of an image: what it shows.
QString ImageName(toolbox::OSType iconType) {
    // The codes do not read as their names: 'home' is the applications folder, and the home folder
    // is 'thom'. A type not listed gives an empty name.
    switch (iconType) {
    case "thom"_4cc:
        return toolbox::CopyLocalizedString("Home");
    case "home"_4cc:
        return toolbox::CopyLocalizedString("Applications");
    case "tfav"_4cc:
        return toolbox::CopyLocalizedString("Favorites");
    case "deva"_4cc:
        return toolbox::CopyLocalizedString("Developer");
    case "util"_4cc:
        return toolbox::CopyLocalizedString("Utilities");
    case "desk"_4cc:
        return toolbox::CopyLocalizedString("Desktop");
    case "FNDR"_4cc:
        return toolbox::CopyLocalizedString("File Manager");
    default:
        return {};
    }
}

// Fills an image well (a label of the nib) with icon at its size and the screen's scale.
void FillImageWell(QWidget* well, const toolbox::IconRef& icon) {
    auto* label = qobject_cast<QLabel*>(well);
    if (!label) return;
    // The picture is a square on the label's shorter side, from 1 to 128 pixels: a 200 x 96 label
    // is bounded to 128 x 96 and gets side 96. The side is in logical pixels; at a device ratio of
    // 2 the pixmap is asked for at 192 device pixels.
    const QSize size = label->size().boundedTo(QSize(128, 128));
    const int side = std::max(1, std::min(size.width(), size.height()));
    label->setPixmap(icon.icon().pixmap(QSize(side, side), label->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
}

} // namespace

toolbox::IconRef ImageContentIcon(toolbox::OSType iconType) {
    // The editor's families are installed under these types on first use and stay installed.
    static const std::map<toolbox::OSType, std::pair<int16_t, toolbox::OSType>> kFamilies{
        {kApplicationsImage, {kApplicationsFolderFamily, "appi"_4cc}},
        {kDeveloperImage, {kDeveloperFamily, "deva"_4cc}},
        {kUtilitiesImage, {kUtilitiesFamily, "util"_4cc}},
    };
    toolbox::IconRef icon;
    if (auto it = kFamilies.find(iconType); it != kFamilies.end()) {
        const auto [family, installedType] = it->second;
        // An icon registered by an earlier call is found here, so the family is read again only
        // when this lookup fails.
        if (toolbox::GetIconRef(kSheetSignature, installedType, icon) == toolbox::noErr)
            return icon;
        icon = EditorFamilyIcon(family);
        // An empty icon is not registered, so a later call tries the family again.
        if (icon) toolbox::RegisterIconRef(kSheetSignature, installedType, icon);
        return icon;
    }
    toolbox::GetIconRef(toolbox::kOnSystemDisk, toolbox::kSystemIconsCreator, iconType, icon);
    return icon;
}

void SetImageContent(toolbox::WindowRef window, toolbox::OSType iconType,
                     toolbox::ControlRef* controlRef, int16_t top, bool create) {
    if (!controlRef) return;
    toolbox::IconRef icon = ImageContentIcon(iconType);
    if (create) {
        if (!window) return;
        // Before 10.3 the image was an icon control; since, a picture of it on grey.
        auto* image = new SheetImage(window, icon, gIsPanther);
        // The new image is a child of window and is deleted with it; the caller's reference does
        // not own it.
        image->setGeometry(kImageLeft, top, kImageSize, kImageSize);
        image->setAccessibleName(ImageName(iconType));
        image->show();
        *controlRef = image;
    } else if (*controlRef) {
        FillImageWell(*controlRef, icon);
        // A name the control already has is kept; only a nameless one is given the name of its
        // icon.
        if ((*controlRef)->accessibleName().isEmpty())
            (*controlRef)->setAccessibleName(ImageName(iconType));
    }
    // A created image holds its own IconRef, passed by value, so the local one can be given up
    // here.
    toolbox::ReleaseIconRef(icon);
    if (*controlRef) toolbox::Draw1Control(*controlRef);
}

void SetControlTabPane(toolbox::WindowRef window, int32_t tab) {
    for (int32_t i = 1; i <= 3; ++i)
        if (toolbox::ControlRef pane = toolbox::GetControlByID(window, {kPaneSignature, i}))
            toolbox::SetControlVisibility(pane, i == tab, true);
    toolbox::DrawControls(window);
}

// ---- The settings sheet protocol ------------------------------------------------------------

namespace {

// Whether the failed-write alert was shown since the sheet opened.
bool gWriteAlertShown = false;

// With bit 0x04, a byte of 0x06 is on, since 0x06 & 0x04 is 0x04, and a byte of 0x02 is off.
bool IsOn(const CheckboxSetting& c) {
    return c.bit == 0 ? *c.byte != 0 : (*c.byte & c.bit) != 0;
}

// The exclusive or changes just the one bit, so settings sharing the byte survive: 0x06 with bit
// 0x04 becomes 0x02, and a second flip gives 0x06 again. A whole-byte flag does not get its old
// value back that way: 0xFF goes to 0, then to 1.
void Flip(const CheckboxSetting& c) {
    if (c.bit == 0)
        *c.byte = *c.byte != 0 ? 0 : 1;
    else
        *c.byte = uint8_t(*c.byte ^ c.bit);
}

void ShowCheckbox(const CheckboxSetting& c, toolbox::WindowRef window) {
    toolbox::SetControlValue(toolbox::GetControlByID(window, {kSheetSignature, c.id}), IsOn(c));
}

void ShowTab(const SettingsSheet& sheet, toolbox::WindowRef window, int32_t tab) {
    if (sheet.showTab)
        sheet.showTab(window, tab);
    else
        SetControlTabPane(window, tab);
}

// A change could not be written: the user hears of it once per opening.
void TellWriteFailed(toolbox::WindowRef window) {
    if (gWriteAlertShown) return;
    gWriteAlertShown = true;
    ShowAlertWindow(kSettingWriteAlert, window);
}

// Escape held with a modifier does not count and leaves the sheet open.
bool IsEscape(const toolbox::Event& event) {
    return event.eventClass == toolbox::kEventClassKeyboard &&
           event.kind == toolbox::kEventRawKeyDown && event.charCode == toolbox::kEscapeCharCode &&
           event.modifiers == 0;
}

} // namespace

void ShowRadioGroup(const SettingsSheet& sheet, toolbox::WindowRef window) {
    // A sheet without a radio field has no value to compare, so its buttons are left as they are.
    if (!sheet.radioField) return;
    for (const RadioSetting& r : sheet.radios)
        toolbox::SetControlValue(toolbox::GetControlByID(window, {kSheetSignature, r.id}),
                                 r.value == *sheet.radioField);
}

// The destroyed connection keeps a reference to the window variable itself, so the caller must
// pass one that outlives the sheet, not a local. It must be null on entry, which also stops the
// same sheet from opening twice.
bool OpenSettingsSheet(const SettingsSheet& sheet, toolbox::WindowRef& window,
                       toolbox::EventHandler handler) {
    if (window || gOtherWindowOpen || !gMainWindow) return false;
    toolbox::WindowRef made = nullptr;
    if (toolbox::CreateWindowFromNib(gNibRef, sheet.windowName, made) != toolbox::noErr)
        return false;
    window = made;
    // A sheet that goes with the main window (the editor taken down) leaves no dangling
    // reference behind.
    QObject::connect(made, &QObject::destroyed, [&window, made] {
        // After CloseSettingsSheet the variable is already null, or may hold a newer sheet, and
        // the late signal must not disturb that state.
        if (window != made) return;
        window = nullptr;
        gOtherWindowOpen = false;
    });
    toolbox::InstallWindowEventHandler(
        window, std::move(handler),
        {{toolbox::kEventClassCommand, toolbox::kEventCommandProcess},
         {toolbox::kEventClassKeyboard, toolbox::kEventRawKeyDown},
         {toolbox::kEventClassWindow, toolbox::kEventWindowClose}});
    gOtherWindowOpen = true;
    gWriteAlertShown = false;

    // Comes before the controls are set, because the table's pointers are read right after it. Its
    // result is not looked at: the controls show whatever the record then holds.
    if (sheet.load) sheet.load();
    for (const CheckboxSetting& c : sheet.checkboxes)
        ShowCheckbox(c, window);
    ShowRadioGroup(sheet, window);
    // The images first: a tab may show or hide some of them.
    if (sheet.decorate) sheet.decorate(window);
    // Each opening starts on tab 1, whatever tab was last used.
    if (sheet.tabID != 0) {
        toolbox::SetControlValue(toolbox::GetControlByID(window, {kSheetSignature, sheet.tabID}),
                                 1);
        ShowTab(sheet, window, 1);
    }

    toolbox::SetWindowTitle(gMainWindow,
                            toolbox::CopyLocalizedString(sheet.titleKey).toStdString());
    toolbox::ShowSheetWindow(window, gMainWindow);
    ChangeMenuState(kOtherWindowOpens);
    return true;
}

bool IsSettingsSheetCommand(const SettingsSheet& sheet, toolbox::MenuCommand command) {
    // Zero is the default of every command field in the table, so without this test an event with
    // no command would match an entry left unset.
    if (command == 0) return false;
    for (const CheckboxSetting& c : sheet.checkboxes)
        if (c.command == command) return true;
    for (const RadioSetting& r : sheet.radios)
        if (r.command == command) return true;
    return command == sheet.closeCommand || (sheet.tabID != 0 && command == sheet.tabCommand);
}

// HandleSettingsSheetEvent answers eventNotHandledErr even for commands it has carried out; a
// handler passes that status through here to report them as handled. Only the table and the event
// are consulted, so the answer also holds once the close command has disposed of the sheet.
toolbox::OSStatus TakenAsHandled(const SettingsSheet& sheet, const toolbox::Event& event,
                                 toolbox::OSStatus status) {
    if (event.eventClass == toolbox::kEventClassCommand &&
        event.kind == toolbox::kEventCommandProcess &&
        IsSettingsSheetCommand(sheet, event.commandID))
        return toolbox::noErr;
    return status;
}

void CloseSettingsSheet(toolbox::WindowRef& window) {
    if (!window) return;
    toolbox::WindowRef closing = window;
    // Cleared before anything is taken down, so that an event arriving meanwhile finds no open
    // sheet, a second close returns at once and the destroyed connection has nothing to do.
    window = nullptr;
    // An alert still up over the sheet goes with it.
    if (gAlertWindow && gAlertWindow->parentWidget() == closing)
        toolbox::ProcessHICommand(gAlertWindow, "cLos"_4cc);
    toolbox::HideSheetWindow(closing);
    toolbox::DisposeWindow(closing);
    // The main window may be gone already when the editor is being taken down.
    if (gMainWindow) toolbox::SetWTitle(gMainWindow, toolbox::Str255(gPreferenceName.view()));
    ChangeMenuState(kOtherWindowCloses);
    gOtherWindowOpen = false;
}

toolbox::OSStatus HandleSettingsSheetEvent(const SettingsSheet& sheet, toolbox::WindowRef& window,
                                           const toolbox::Event& event) {
    if (!window) return toolbox::eventNotHandledErr;
    // Tested before the command check, since neither event is of the command class.
    if (IsEscape(event) || (event.eventClass == toolbox::kEventClassWindow &&
                            event.kind == toolbox::kEventWindowClose)) {
        CloseSettingsSheet(window);
        return toolbox::eventNotHandledErr;
    }
    if (event.eventClass != toolbox::kEventClassCommand) return toolbox::eventNotHandledErr;
    const toolbox::MenuCommand command = event.commandID;

    for (const CheckboxSetting& c : sheet.checkboxes) {
        if (c.command != command) continue;
        // The whole byte is kept rather than the bit, because flipping a flag of 2 or 0xFF twice
        // would not restore it.
        const uint8_t before = *c.byte;
        Flip(c);
        // A sheet with checkboxes or radio buttons must supply save: calling an empty
        // std::function throws.
        if (sheet.save() != toolbox::noErr) {
            *c.byte = before;
            ShowCheckbox(c, window);
            TellWriteFailed(window);
        }
        return toolbox::eventNotHandledErr;
    }
    for (const RadioSetting& r : sheet.radios) {
        // Without a radio field the command is not taken here and goes on to the tests for tab,
        // close and otherCommand.
        if (r.command != command || !sheet.radioField) continue;
        const int16_t before = *sheet.radioField;
        *sheet.radioField = r.value;
        if (sheet.save() != toolbox::noErr) {
            *sheet.radioField = before;
            TellWriteFailed(window);
        }
        // Runs after success and failure alike: a new choice must turn the other buttons off, and
        // a failed write must show the former choice again.
        ShowRadioGroup(sheet, window);
        return toolbox::eventNotHandledErr;
    }
    if (sheet.tabID != 0 && command == sheet.tabCommand) {
        ShowTab(sheet, window,
                toolbox::GetControlValue(
                    toolbox::GetControlByID(window, {kSheetSignature, sheet.tabID})));
    } else if (command == sheet.closeCommand) {
        CloseSettingsSheet(window);
    } else if (sheet.otherCommand) {
        // Reached by commands nothing above has claimed. The returned bool is dropped, as the
        // status below is the same either way.
        sheet.otherCommand(window, command);
    }
    return toolbox::eventNotHandledErr;
}

} // namespace editor
