// The item options window.

#include "menu/option_window.h"

#include "menu/logging.h"
#include "menu/menu_entries.h"

#include "toolbox/desktop/apple_events.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/desktop/input.h"
#include "toolbox/desktop/nibs.h"
#include "toolbox/desktop/processes.h"
#include "toolbox/files/appledouble.h"
#include "toolbox/files/hidden_list.h"
#include "toolbox/files/trash.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace menu {

using namespace toolbox;

// Runs a single reusable window in which the user changes or acts on one file or folder.
// ShowOptionWindow builds the window on first use, stores the item in gGlobalSpec and loads the
// controls from it; OptionWindowEventHandler then takes the commands the controls send. The lock
// and invisibility boxes change the item at once, while the chosen action and an edited type or
// creator wait for OK. The functions share their state through the variables below, so the window
// serves one item at a time, and DisposeOptionWindow has to clear the pointers along with the
// window.
WindowRef gOptionWindow = nullptr;
// Whether the window counts as showing: ShowOptionWindow places and shows it when false, and only
// refills and raises it when true.
bool gOpenWindow = false;
// The window's frame when it was last hidden or closed. A null rectangle means it has no place
// yet, and PlaceOptionWindow then centres it.
QRect gWinRect;
FSSpec gGlobalSpec;
// The application chosen to open the item with. An empty name stands for the Finder entry, and
// HandleRadioButton then passes no application at all.
FSSpec gCommandSpec;
// The controls with IDs 1 to 6, each at index ID - 1; IDs 1 to 4 are the radio buttons.
std::array<ControlRef, 6> gCtrlRef{};
ControlRef gType = nullptr;
ControlRef gCreator = nullptr;
// Where the two fields lie, read at each showing; a mouse press outside both ends the editing.
QRect gTypeRect, gCreatorRect;
QMenu* gPopupMenuRef = nullptr;
// True only when the item itself is a folder. An alias counts as a file even if it leads to a
// folder, because its own type and creator can be edited.
bool gIsFolder = false;

namespace {

constexpr char kContext[] = "ItemOptionsWindow";
constexpr OSType kOwnProcessType = FourCC("APPL");
// The name is shown whole up to this width; longer names are shortened in the middle.
constexpr int kNameWidth = 360;

OptionWindowPrompts gPrompts;

QString Tr(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

ControlRef Control(int32_t id) {
    return gOptionWindow ? GetControlByID(gOptionWindow, {kVelquinMenuSignature, id}) : nullptr;
}

// Null for a missing control as well as for one that is not a line edit. ShowOptionWindow checks
// both fields once, and the functions that run after it use them unchecked.
QLineEdit* Field(ControlRef control) {
    return qobject_cast<QLineEdit*>(control);
}

QString ItemName() {
    return QString::fromUtf8(gGlobalSpec.name.str());
}

// The failure is logged in either case; a reportFailure prompt, when set, replaces the message
// box.
void ReportFailure(const QString& message) {
    qCWarning(lcMenu) << message;
    if (gPrompts.reportFailure) {
        gPrompts.reportFailure(message);
        return;
    }
    QMessageBox::warning(gOptionWindow, Tr("Item Options"), message);
}

// True only for a click on the delete button. Cancel is the default, so Return or Escape keeps the
// item.
bool ConfirmDeleteForGood(const QString& name) {
    if (gPrompts.confirmDeleteForGood) return gPrompts.confirmDeleteForGood(name);
    QMessageBox box(QMessageBox::Warning, Tr("Item Options"),
                    Tr("“%1” is on a volume without a Trash. Delete it for good? This cannot "
                       "be undone.")
                        .arg(name),
                    QMessageBox::NoButton, gOptionWindow);
    QPushButton* remove = box.addButton(Tr("Delete for Good"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == remove;
}

// What a failed change or action tells the user.
QString Reason(OSErr err, const std::string& why) {
    switch (err) {
    case fBsyErr:
        return Tr("Only an empty folder can be moved to the Trash.");
    case fLckdErr:
        return Tr("The item is locked.");
    case permErr:
        return Tr("You are not allowed to change it.");
    case wPrErr:
    case vLckdErr:
        return Tr("The volume is read-only.");
    default:
        // The text a call supplied says more than a number, so the number shows only when that
        // text is empty.
        return why.empty() ? Tr("Error %1.").arg(err) : QString::fromStdString(why);
    }
}

// The Finder flags the item's sidecar holds (0 without one): what FSpSetFInfo is to keep,
// without the invisibility that a dot name or the folder's .hidden list gives.
uint16_t StoredFinderFlags(const std::string& path) {
    std::optional<AppleDouble> ad = ReadSidecar(path);
    return ad ? ad->finderFlags() : 0;
}

// Shows the locked and invisible state the item has now. An item that cannot be read any
// more (gone behind the window's back) can be neither locked nor hidden here.
void ShowFileState() {
    CatalogInfo info;
    if (FSGetCatalogInfo(gGlobalSpec, info) != noErr) {
        for (int box : {kLockedBox, kInvisibleBox}) {
            SetControlValue(gCtrlRef[box - 1], 0);
            gCtrlRef[box - 1]->setEnabled(false);
        }
        return;
    }
    SetControlValue(gCtrlRef[kLockedBox - 1], info.isLocked ? 1 : 0);
    SetControlValue(gCtrlRef[kInvisibleBox - 1], (info.finderFlags & kIsInvisible) ? 1 : 0);
    // A folder has no lock here, nor has a link: it has no permissions of its own, and
    // locking would lock its target for good. A dot name is always invisible, and a volume
    // root has no folder to list it in.
    const bool lockable = !info.isFolder && !info.isSymlink;
    const std::string name = gGlobalSpec.name.str();
    const bool hideable = gGlobalSpec.parID != fsRtParID && !(name.size() && name[0] == '.');
    gCtrlRef[kLockedBox - 1]->setEnabled(lockable);
    gCtrlRef[kInvisibleBox - 1]->setEnabled(hideable);
}

// QLineEdit::setText also clears the field's modified flag, so WriteTypeAndCreator later sees as
// modified only what the user has typed since.
void SetCodeFields(OSType type, OSType creator) {
    Field(gType)->setText(TextFromCode(type));
    Field(gCreator)->setText(TextFromCode(creator));
}

void EnableCodeFields(bool enabled) {
    for (int32_t id : {kTypeField, kCreatorField, kTypeLabel, kCreatorLabel})
        if (ControlRef c = Control(id)) c->setEnabled(enabled);
}

// The action's text is copied with its '&' escaping, which a push button reads the same way as a
// menu.
void SetPopupChoice(const QAction* action) {
    auto* popup = qobject_cast<QPushButton*>(Control(kApplicationPopup));
    if (!popup || !action) return;
    popup->setText(action->text());
    popup->setIcon(action->icon());
}

// The menu is made once and later emptied and refilled, with Finder put in first. Each filling
// ends with Finder chosen, in step with the name of gCommandSpec emptied here, so a choice made
// for an earlier item does not carry over.
void FillPopup(bool showIcons) {
    auto* popup = qobject_cast<QPushButton*>(Control(kApplicationPopup));
    if (!popup) return;
    if (!gPopupMenuRef) {
        // Made directly rather than with NewMenu, whose WireMenu would also send every choice to
        // MainEventHandler. The popup button is the parent, so the menu is deleted with it.
        gPopupMenuRef = new LevelMenu(-1, popup);
        popup->setMenu(gPopupMenuRef);
        QObject::connect(gPopupMenuRef, &QMenu::triggered, gPopupMenuRef, [](QAction* action) {
            SetPopupChoice(action);
            // The action travels along as the command's source; OptionWindowEventHandler reads the
            // application's location from it.
            ProcessHICommand(gOptionWindow, ItemCommand(action), action);
        });
    } else {
        DeleteMenuItems(gPopupMenuRef);
    }
    gCommandSpec.name = Str255();
    QAction* finder = AppendEntry(gPopupMenuRef, "Finder");
    SetItemCommand(finder, kFinderChoiceCommand);
    IconRef icon;
    if (showIcons && GetIconRef(kSystemIconsCreator, kFinderIcon, icon) == noErr)
        finder->setIcon(icon.icon());
    // Module 1's entries carry their icons when icons are on in the general preferences.
    const auto savedIcons = gKeyRec[common::kShowMenuIcons];
    gKeyRec[common::kShowMenuIcons] = showIcons ? 1 : 0;
    OpenModule(common::kVelquinModuleFile, gPopupMenuRef, false, kApplicationChoiceCommand);
    // The setting is shared with the rest of the program, so it is changed for this one call only.
    gKeyRec[common::kShowMenuIcons] = savedIcons;
    // These are Qt's own menus, whatever the tray draws its labels with.
    for (QAction* action : gPopupMenuRef->actions())
        if (const MenuEntry* e = EntryOf(action))
            action->setText(LabelFromText(e->text.toStdString(), LabelStyle::QtMenu));
    SetPopupChoice(finder);
}

// If the window cannot be made, gOptionWindow stays null and the next ShowOptionWindow tries
// again.
void CreateOptionWindow() {
    gOptionWindow = CreateWindowFromNib("Options", "MainDialog");
    if (!gOptionWindow) return;
    gOpenWindow = false;
    gWinRect = QRect(); // placed by the screen's centre the first time
    InstallWindowEventHandler(gOptionWindow, OptionWindowEventHandler,
                              {{kEventClassCommand, kEventCommandProcess},
                               {kEventClassMouse, kEventMouseDown},
                               {kEventClassMouse, kEventMouseUp},
                               {kEventClassWindow, kEventWindowClose},
                               {kEventClassKeyboard, kEventRawKeyDown}});
    // Types and creators are bytes: only characters of one byte can be typed.
    static const QRegularExpression kOneByteCharacters(
        QStringLiteral("[\\x{0001}-\\x{00FF}]{0,4}"));
    // Four characters fill the four bytes of a code; fewer are allowed because CodeFromText pads
    // them with spaces.
    for (int32_t id : {kTypeField, kCreatorField})
        if (QLineEdit* field = Field(Control(id)))
            field->setValidator(new QRegularExpressionValidator(kOneByteCharacters, field));
}

// Hides the window, keeping its place for the next showing.
void HideOptionWindow() {
    gOpenWindow = false;
    gWinRect = gOptionWindow->frameGeometry();
    HideWindow(gOptionWindow);
}

// Only the position is kept between showings; the size is worked out anew from the contents. Both
// frameGeometry and move count the window frame, so the window does not drift each time it is
// hidden and shown.
void PlaceOptionWindow() {
    gOptionWindow->adjustSize();
    if (!gWinRect.isNull()) {
        gOptionWindow->move(gWinRect.topLeft());
        return;
    }
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = gOptionWindow->frameGeometry();
    // A 400 by 300 frame on a screen whose available area is 1920 by 1080 from (0, 0) gets its top
    // left corner at (760, 390).
    frame.moveCenter(screen->availableGeometry().center());
    gOptionWindow->move(frame.topLeft());
}

// Only the error for a volume without a Trash leads to a permanent delete, and only after the user
// agrees. Any other error from the Trash is reported and the item is left alone.
void DeleteItem() {
    const QString name = ItemName();
    std::string why;
    OSErr err = FSpMoveToTrash(gGlobalSpec, &why);
    if (err == kNoTrashOnVolumeErr) {
        if (!ConfirmDeleteForGood(name)) return;
        // FSpDelete gives no text of its own, and what the Trash attempt left here would be shown
        // as the reason for its failure.
        why.clear();
        err = FSpDelete(gGlobalSpec);
    }
    if (err != noErr)
        ReportFailure(Tr("“%1” could not be deleted. %2").arg(name, Reason(err, why)));
}

// Writes the edited type and creator when they differ from the item's.
void WriteTypeAndCreator() {
    if (gIsFolder) return;
    FInfo info;
    if (FSpGetFInfo(gGlobalSpec, info) != noErr) return; // gone, for one (deleted just now)
    auto* type = Field(gType);
    auto* creator = Field(gCreator);
    // An untouched field keeps the item's code instead of being read back, because the text cannot
    // carry every code. A type of 0 shows as empty text, which CodeFromText would turn into
    // 0x20202020, and pressing OK would then change the type.
    const OSType newType = type->isModified() ? CodeFromText(type->text()) : info.fdType;
    const OSType newCreator =
        creator->isModified() ? CodeFromText(creator->text()) : info.fdCreator;
    if (newType == info.fdType && newCreator == info.fdCreator) return;
    std::string path;
    if (PathFromFSSpec(gGlobalSpec, path) != noErr) return;
    info.fdType = newType;
    info.fdCreator = newCreator;
    // The flags just read may include invisibility that comes from the name or the .hidden list;
    // writing them back would store it in the sidecar for good.
    info.fdFlags = StoredFinderFlags(path);
    if (OSErr err = FSpSetFInfo(gGlobalSpec, info); err != noErr) {
        ReportFailure(Tr("The type and creator of “%1” could not be changed. %2")
                          .arg(ItemName(), Reason(err, {})));
        return;
    }
    SendAppleEvent(kAEFinderSuite, kAESync);
}

// Turns round the state SetFileState has just read, not the state of the box. A failure is only
// logged, since ShowFileState runs afterwards and sets the box to what the item really has.
void ToggleLock(const CatalogInfo& info) {
    if (info.isFolder || info.isSymlink) return;
    OSErr err = info.isLocked ? FSpRstFLock(gGlobalSpec) : FSpSetFLock(gGlobalSpec);
    if (err != noErr) {
        qCWarning(lcMenu) << "the lock of" << ItemName() << "did not change:" << err;
        return;
    }
    UpdateImageWell();
    SendAppleEvent(kAEFinderSuite, kAESync);
}

// The Finder flag in the sidecar, and the name in the folder's .hidden list that Linux file
// managers read.
void ToggleInvisible(const CatalogInfo& info) {
    std::string path;
    if (PathFromFSSpec(gGlobalSpec, path) != noErr) return;
    // The goal is the opposite of the state reported now, which can differ from the stored flag.
    // For an item reported invisible with no flag stored, makeInvisible is false and matches the
    // stored bit, so the sidecar is left alone and only the .hidden list is updated.
    const bool makeInvisible = !(info.finderFlags & kIsInvisible);
    const uint16_t stored = StoredFinderFlags(path);
    OSErr flagErr = noErr;
    // A sidecar is made only to hold the flag, never to clear one it does not hold.
    if (makeInvisible != bool(stored & kIsInvisible)) {
        FInfo finfo;
        flagErr = FSpGetFInfo(gGlobalSpec, finfo);
        if (flagErr == noErr) {
            // The type and creator just read go back unchanged; the flags are built from the
            // stored ones, with only the invisible bit altered.
            finfo.fdFlags = makeInvisible ? (stored | kIsInvisible) : (stored & ~kIsInvisible);
            flagErr = FSpSetFInfo(gGlobalSpec, finfo);
        }
    }
    // Tried even when the flag could not be written, as either one may succeed alone; the Finder
    // is told if at least one did.
    const OSErr listErr =
        SetListedInHidden(PathParent(path), gGlobalSpec.name.str(), makeInvisible);
    if (flagErr != noErr || listErr != noErr)
        qCWarning(lcMenu) << "the invisibility of" << ItemName()
                          << "did not change fully:" << flagErr << listErr;
    if (flagErr == noErr || listErr == noErr) SendAppleEvent(kAEFinderSuite, kAESync);
}

} // namespace

// Takes the highest byte first and makes each a character of the same value, so 0x54455854 gives
// "TEXT". Zero bytes are dropped, and a code of 0 gives empty text.
QString TextFromCode(OSType code) {
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8)
        if (uint8_t byte = uint8_t(code >> shift)) text += QChar(byte);
    return text;
}

// Short text is padded with spaces, so "ab" gives 0x61622020. Characters past the fourth are
// ignored, and one above U+00FF becomes '?'.
OSType CodeFromText(const QString& text) {
    uint8_t bytes[4] = {' ', ' ', ' ', ' '};
    for (int i = 0; i < 4 && i < text.size(); ++i)
        bytes[i] = text[i].unicode() <= 0xFF ? uint8_t(text[i].unicode()) : uint8_t('?');
    return (OSType(bytes[0]) << 24) | (OSType(bytes[1]) << 16) | (OSType(bytes[2]) << 8) |
           OSType(bytes[3]);
}

// A prompt left empty keeps the window's own dialog. The prompts outlast DisposeOptionWindow,
// which does not reset them.
void SetOptionWindowPrompts(OptionWindowPrompts prompts) {
    gPrompts = std::move(prompts);
}

// May be called while the window is showing another item: the controls are refilled in place, and
// type or creator edits not yet confirmed with OK are dropped.
void ShowOptionWindow(const FSSpec& spec, bool showIcons) {
    if (!gOptionWindow) CreateOptionWindow();
    if (!gOptionWindow) {
        qCWarning(lcMenu) << "the item options window cannot be made";
        return;
    }
    gGlobalSpec = spec;
    for (int i = 0; i < 6; ++i)
        gCtrlRef[i] = Control(i + 1);
    gType = Control(kTypeField);
    gCreator = Control(kCreatorField);
    // ShowFileState and the code field functions use these controls without checking them, so the
    // showing stops here if one is missing.
    if (std::count(gCtrlRef.begin(), gCtrlRef.end(), nullptr) || !Field(gType) ||
        !Field(gCreator)) {
        qCWarning(lcMenu) << "the item options window lacks controls";
        return;
    }
    gTypeRect = gType->geometry();
    gCreatorRect = gCreator->geometry();

    FillPopup(showIcons);
    UpdateImageWell();

    CatalogInfo info;
    const bool known = FSGetCatalogInfo(spec, info) == noErr;
    if (auto* name = qobject_cast<QLabel*>(Control(kNameText))) {
        const QString text = known ? QString::fromUtf8(info.name.str()) : QString();
        name->setText(name->fontMetrics().elidedText(text, Qt::ElideMiddle, kNameWidth));
        name->setToolTip(text);
        name->setAccessibleDescription(text);
    }

    ShowFileState();

    // Both start false because the call's result is not looked at; if it sets neither, the item is
    // treated as a plain file.
    bool isFolder = false, wasAliased = false;
    ResolveAliasFileWithOption(spec, isFolder, wasAliased);
    // Tested before isFolder, so that an alias leading to a folder still gets editable fields,
    // filled from the item's own information.
    if (wasAliased) {
        gIsFolder = false;
        EnableCodeFields(true);
        SetCodeFields(info.fileType, info.fileCreator);
    } else if (isFolder) {
        gIsFolder = true;
        EnableCodeFields(false);
        // Filler only: gIsFolder makes WriteTypeAndCreator return before it reads the fields.
        Field(gType)->setText(QStringLiteral("    "));
        Field(gCreator)->setText(QStringLiteral("    "));
    } else {
        gIsFolder = false;
        EnableCodeFields(true);
        SetCodeFields(known ? info.fileType : 0, known ? info.fileCreator : 0);
    }

    // Every showing starts with no action chosen, so pressing OK straight away neither opens nor
    // deletes anything.
    SetRadioButton(kNoActionRadio);
    DrawControls(gOptionWindow);

    if (!gOpenWindow) {
        ProcessSerialNumber psn;
        // The order matters: this program is activated second, so that it and not the Finder ends
        // up in front with the window.
        ActivateTargetProcess(kFinderSignature, kFinderProcessType, psn);
        ActivateTargetProcess(kVelquinMenuSignature, kOwnProcessType, psn);
        PlaceOptionWindow();
        ShowWindow(gOptionWindow);
        // Raised and activated through the window manager (on X11 its activation request).
        SelectWindow(gOptionWindow);
        if (QWidget* first = gCtrlRef[kNoActionRadio - 1]) first->setFocus();
    } else {
        // Refilled in its place, and brought in front of whatever covered it meanwhile.
        SelectWindow(gOptionWindow);
    }
    gOpenWindow = true;
}

// Nearly every path returns eventNotHandledErr, even after acting on the event, so that the usual
// handling still follows. Only Escape, which closes the window here, is reported as handled.
OSStatus OptionWindowEventHandler(const Event& event) {
    if (event.eventClass == kEventClassCommand && event.kind == kEventCommandProcess) {
        switch (event.commandID) {
        case FourCC("GEN1"):
        case FourCC("GEN2"):
        case FourCC("GEN3"):
        case FourCC("GEN4"):
            // The last character of the command is the button's number: for GEN3 the low byte is
            // '3', 0x33, and taking away '0', 0x30, leaves 3.
            SetRadioButton(int(event.commandID & 0xFF) - '0');
            break;
        case FourCC("GEN5"):
            // Takes effect on the item at once; closing the window without OK does not undo it.
            SetFileState(1);
            break;
        case FourCC("GEN6"):
            SetFileState(2);
            break;
        case kFinderChoiceCommand:
            // Picking any entry of the popup also selects the open action, so the user need not
            // click its radio button.
            gCommandSpec.name = Str255();
            SetRadioButton(kOpenRadio);
            break;
        case kApplicationChoiceCommand: {
            const auto* action = qobject_cast<const QAction*>(event.commandSource);
            const MenuEntry* entry = action ? EntryOf(action) : nullptr;
            // An application needs a volume, a folder and a name that together make a valid
            // specification. If any step fails the name is emptied, so no half-filled gCommandSpec
            // is used.
            if (!entry || !entry->vref || !entry->name ||
                FSMakeFSSpec(*entry->vref, entry->refCon, entry->name->toStdString(),
                             gCommandSpec) != noErr)
                gCommandSpec.name = Str255();
            SetRadioButton(kOpenRadio);
            break;
        }
        case kHICommandOK: {
            // Hiding leaves gGlobalSpec and the controls as they are, and HandleRadioButton still
            // reads both.
            HideOptionWindow();
            ProcessSerialNumber psn;
            ActivateTargetProcess(kFinderSignature, kFinderProcessType, psn);
            HandleRadioButton();
            break;
        }
        default:
            break;
        }
        return eventNotHandledErr;
    }
    if (event.eventClass == kEventClassWindow && event.kind == kEventWindowClose) {
        // Dismissed: no action, nothing written.
        if (gOpenWindow) {
            // Done only while the window counts as showing, so a close that comes after
            // HideOptionWindow does not overwrite the place it kept.
            gOpenWindow = false;
            gWinRect = gOptionWindow->frameGeometry();
        }
        return eventNotHandledErr;
    }
    if (event.eventClass == kEventClassKeyboard && event.kind == kEventRawKeyDown) {
        // Escape dismisses the window as its close button does.
        if (event.charCode != kEscapeCharCode || event.modifiers != 0) return eventNotHandledErr;
        gOptionWindow->close();
        return noErr;
    }
    if (event.eventClass == kEventClassMouse && event.kind == kEventMouseDown) {
        // A click elsewhere ends the editing of the type or creator.
        if (!gTypeRect.contains(event.where) && !gCreatorRect.contains(event.where))
            if (QWidget* focus = gOptionWindow->focusWidget();
                focus && (focus == gType || focus == gCreator))
                focus->clearFocus();
    }
    return eventNotHandledErr;
}

void UpdateImageWell() {
    auto* well = qobject_cast<QLabel*>(Control(kIconWell));
    if (!well) return;
    IconRef icon;
    if (GetIconRefFromFile(gGlobalSpec, icon) != noErr) {
        // Without this the icon of the item shown before would stay in the well.
        well->clear();
        return;
    }
    // Drawn for the screen's pixel ratio, so it stays sharp on scaled screens.
    well->setPixmap(icon.icon().pixmap(QSize(32, 32), well->devicePixelRatioF()));
    well->update();
}

// Sets all four buttons so that one at most is on. A number outside 1 to 4 turns them all off,
// which HandleRadioButton takes as no action.
void SetRadioButton(int n) {
    for (int i = 1; i <= 4; ++i)
        if (ControlRef radio = gCtrlRef[i - 1]) SetControlValue(radio, i == n ? 1 : 0);
}

// State 1 is the lock and 2 the invisibility. The item is read afresh before the change, and the
// boxes are set again afterwards even if nothing could be read or changed.
void SetFileState(int state) {
    CatalogInfo info;
    if (FSGetCatalogInfo(gGlobalSpec, info) == noErr) {
        if (state == 1) ToggleLock(info);
        if (state == 2) ToggleInvisible(info);
    }
    ShowFileState();
}

// Acts on the first radio button that is on, then writes the edited type and creator whatever the
// choice was, so "no action" still saves them.
void HandleRadioButton() {
    int chosen = 0;
    for (int i = 1; i <= 4 && !chosen; ++i)
        if (gCtrlRef[i - 1] && GetControlValue(gCtrlRef[i - 1]) == 1) chosen = i;
    switch (chosen) {
    case kOpenRadio:
        SendEventToProcess(gGlobalSpec, kCoreEventClass, kAEOpenDocuments,
                           gCommandSpec.name.size() ? &gCommandSpec : nullptr);
        break;
    case kDeleteRadio:
        DeleteItem();
        break;
    case kRevealRadio:
        SendAppleEvent(kAEMiscStandards, kAEMakeObjectsVisible);
        break;
    default:
        break;
    }
    WriteTypeAndCreator();
}

// Sends the Finder an event with an alias to the current item as its direct object. No reply is
// asked for, so noErr means only that the event was sent.
OSErr SendAppleEvent(AEEventClass eventClass, AEEventID eventID) {
    AliasHandle alias;
    if (OSErr err = NewAlias(nullptr, gGlobalSpec, alias); err != noErr) return err;
    AppleEvent event;
    if (OSErr err = AECreateAppleEvent(eventClass, eventID, AEDescFromSignature(kFinderSignature),
                                       kAutoGenerateReturnID, kAnyTransactionID, event);
        err != noErr)
        return err;
    AEPutParamDesc(event, keyDirectObject, AEDescFromAlias(alias));
    // The result is held rather than returned here, so that the event is disposed of after a
    // failed send too.
    OSErr err = AESend(event, nullptr, kAENoReply, kAEHighPriority, kAEDefaultTimeout);
    AEDisposeDesc(event);
    return err;
}

// The controls and the popup menu are deleted with the window, so each pointer to them must be
// cleared. The next ShowOptionWindow then builds a new window, and the null gPopupMenuRef makes
// FillPopup create a new menu.
void DisposeOptionWindow() {
    delete gOptionWindow;
    gOptionWindow = nullptr;
    gPopupMenuRef = nullptr;
    gOpenWindow = false;
    gWinRect = QRect();
    gCtrlRef.fill(nullptr);
    gType = gCreator = nullptr;
    gGlobalSpec = FSSpec();
    gCommandSpec = FSSpec();
    gIsFolder = false;
}

} // namespace menu
