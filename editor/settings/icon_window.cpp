/*
 * Runs the menu icon sheet, whose well takes a new icon by drop, paste or the choose dialog. All
 * three ways pass through CreateIconDocument, which makes the icon family and writes the menu icon
 * file; then the well is redrawn from that file and Velquin Menu gets an Apple event. Going back
 * to the standard icon deletes the file and ends with the same two steps. The well, its rectangle
 * and the ring are globals set by Decorate when the sheet is set up, and they are cleared when the
 * sheet goes.
 */
#include "editor/settings/icon_window.h"

#include "editor/core/choose_dialog.h"
#include "editor/core/logging.h"
#include "editor/interaction/drops.h"
#include "editor/settings/about_quit_alert.h"
#include "editor/settings/menu_icon_file.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/apple_events.h"
#include "toolbox/desktop/controls.h"
#include "toolbox/desktop/input.h"
#include "toolbox/desktop/menu_link.h"

#include <QApplication>
#include <QClipboard>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPointer>

#include <optional>

#include <sys/stat.h>

namespace editor {

toolbox::WindowRef gIconWindow = nullptr;
toolbox::ControlRef gIconWellRef = nullptr;
QRect gIconWellRect;
bool gIconWellRing = false;

using namespace toolbox::literals;

namespace {

constexpr int kWellInset = 2;
// The picture in the well, in points (drawn at the screen's scale).
constexpr int kWellPictureSize = 64;

// The focus ring around the drop target, drawn over the well while a drag is over it.
class WellRing : public QWidget {
public:
    explicit WellRing(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("iconWellRing"));
        // The ring lies on top of the well, so clicks must pass through it to what is below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QPen pen(palette().color(QPalette::Highlight), kWellInset);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

// The sheet owns the ring; this becomes null by itself when the sheet deletes it.
QPointer<WellRing> gRing;
bool gWellHasKeyboardFocus = false;

// The ring shows while a drag is over the well, and while the well has the keyboard focus (a
// label draws no focus of its own).
void UpdateRing() {
    if (!gRing) return;
    const bool on = gIconWellRing || gWellHasKeyboardFocus;
    if (on) {
        // Undoes the inset: a well 100 wide has a drop target 96 wide, and the ring is 100 wide
        // again, right on the well's border.
        gRing->setGeometry(
            gIconWellRect.adjusted(-kWellInset, -kWellInset, kWellInset, kWellInset));
        gRing->raise();
    }
    gRing->setVisible(on);
    if (gIconWellRef) toolbox::Draw1Control(gIconWellRef);
}

void ShowRing(bool on) {
    gIconWellRing = on;
    UpdateRing();
}

// The one local object a drag or the clipboard names: exactly one file: URL, and the object
// there exists (a dangling link is an object too).
std::optional<toolbox::FSSpec> TheOneFile(const QMimeData* data) {
    const auto items = DragFileItems(data);
    // Several files are refused as a whole rather than cut down to the first.
    if (items.size() != 1 || !items.front()) return std::nullopt;
    std::string path;
    struct stat st {};
    if (toolbox::PathFromFSSpec(*items.front(), path) != toolbox::noErr ||
        ::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return items.front();
}

// Velquin Menu hears of every change, and the well shows it.
void IconChanged() {
    SetImageWellPicture();
    SendAppleEventToMenu();
}

// 'CIL1': back to the standard icon.
void UseStandardIcon() {
    // A failed delete is reported, but the well is still redrawn and Velquin Menu still told, so
    // both show whatever the file now holds.
    if (DeleteMenuIconFile() != toolbox::noErr) ShowAlertWindow(kIconWriteAlert, gIconWindow);
    IconChanged();
}

// Qt's drag events on the sheet and the paste key in the well, handed to the handlers.
class IconWellEvents : public QObject {
public:
    using QObject::QObject;

protected:
    // Watches both the sheet and the well. True means that the event was dealt with here and goes
    // no further; focus changes and other keys fall through to the base class, so the label still
    // gets them.
    bool eventFilter(QObject* watched, QEvent* ev) override {
        switch (ev->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(ev);
            const QPoint where = e->position().toPoint();
            if (IconWindowTrackingHandler(e->mimeData(), where, true) != toolbox::noErr) {
                // Moves keep coming while the drag is over the sheet, so that the ring can
                // follow the well.
                if (ev->type() == QEvent::DragEnter && TheOneFile(e->mimeData())) {
                    e->setDropAction(Qt::CopyAction);
                    e->accept();
                } else {
                    e->ignore();
                }
                return true;
            }
            e->setDropAction(Qt::CopyAction);
            e->accept();
            return true;
        }
        case QEvent::DragLeave:
            ShowRing(false);
            return true;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(ev);
            const QPoint where = e->position().toPoint();
            // Called only to take the ring away, so its refusal is ignored;
            // IconWindowReceiveHandler decides about the drop.
            IconWindowTrackingHandler(e->mimeData(), where, false); // the button is up
            if (IconWindowReceiveHandler(e->mimeData(), where, toolbox::GetCurrentKeyModifiers()) ==
                toolbox::noErr) {
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (watched == gIconWellRef) {
                gWellHasKeyboardFocus = ev->type() == QEvent::FocusIn;
                UpdateRing();
            }
            break;
        case QEvent::KeyPress:
            if (watched == gIconWellRef &&
                static_cast<QKeyEvent*>(ev)->matches(QKeySequence::Paste)) {
                PasteIntoIconWell();
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, ev);
    }
};

void Decorate(toolbox::WindowRef window) {
    gIconWellRef = toolbox::GetControlByID(window, {kSheetSignature, 75});
    // Without a well the rectangle is empty and contains no point, so the drag handlers refuse
    // every position.
    gIconWellRect = gIconWellRef ? gIconWellRef->geometry().adjusted(kWellInset, kWellInset,
                                                                     -kWellInset, -kWellInset)
                                 : QRect();
    gRing = new WellRing(window);
    // The globals outlive a sheet, so a new one must not start with the last one's ring or focus.
    gIconWellRing = false;
    gWellHasKeyboardFocus = false;
    auto* events = new IconWellEvents(window);
    // Qt sends drag events only to widgets that accept drops.
    window->setAcceptDrops(true);
    window->installEventFilter(events);
    if (gIconWellRef) {
        gIconWellRef->installEventFilter(events);
        // However the sheet goes (with the main window, say), nothing points at its well.
        QObject::connect(gIconWellRef, &QObject::destroyed, [] {
            gIconWellRef = nullptr;
            gIconWellRect = QRect();
            gIconWellRing = false;
        });
    }
    SetImageWellPicture();
}

bool IconCommand(toolbox::WindowRef, toolbox::MenuCommand command) {
    switch (command) {
    case "CIL1"_4cc:
        UseStandardIcon();
        return true;
    case "CIL2"_4cc:
        AcquireIconWithDialog();
        // Sent whether or not an item was chosen.
        SendAppleEventToMenu();
        return true;
    default:
        return false;
    }
}

// There is no load or save function here: a change goes straight to the menu icon file, not
// through a settings record.
const SettingsSheet& IconSheet() {
    static const SettingsSheet sheet = [] {
        SettingsSheet s;
        s.windowName = "IconWindow";
        s.titleKey = "Change Menu Icon";
        s.closeCommand = "clos"_4cc;
        s.decorate = Decorate;
        s.otherCommand = IconCommand;
        return s;
    }();
    return sheet;
}

} // namespace

void ShowIconWindow() {
    OpenSettingsSheet(IconSheet(), gIconWindow, IconWindowEventHandler);
}

toolbox::OSStatus IconWindowEventHandler(const toolbox::Event& event) {
    const toolbox::OSStatus status = TakenAsHandled(
        IconSheet(), event, HandleSettingsSheetEvent(IconSheet(), gIconWindow, event));
    // The event may have closed the sheet; its well is then gone too and must not be reached
    // through these globals.
    if (!gIconWindow) {
        gIconWellRef = nullptr;
        gIconWellRect = QRect();
        gIconWellRing = false;
    }
    return status;
}

void SetImageWellPicture() {
    toolbox::IconRef icon = ReadMenuIcon();
    if (!icon) {
        icon = EditorFamilyIcon(kStandardMenuIconFamily);
        // The standard icon is registered under the menu icon's own creator and type, taking the
        // place of the picture the file did not give.
        if (icon) toolbox::RegisterIconRef(kMenuIconCreator, kMenuIconType, icon);
    }
    if (auto* well = qobject_cast<QLabel*>(gIconWellRef)) {
        const qreal scale = well->devicePixelRatioF();
        // The size is in points: at a screen scale of 2, 64 points ask for a picture of 128 pixels
        // a side.
        QPixmap picture = icon.icon().pixmap(QSize(kWellPictureSize, kWellPictureSize), scale);
        well->setPixmap(picture);
        well->setAlignment(Qt::AlignCenter);
        toolbox::Draw1Control(well);
    }
    toolbox::ReleaseIconRef(icon);
}

bool AcquireIconWithDialog() {
    const std::optional<toolbox::FSSpec> item = ChooseObject(kChooseIconMode);
    if (!item) return false;
    // The result is not passed on: true means that an item was chosen, even if it gave no icon.
    // The caller, IconCommand, tells Velquin Menu.
    CreateIconDocument(*item, true);
    SetImageWellPicture();
    return true;
}

IconDocumentResult CreateIconDocument(const toolbox::FSSpec& item, bool useContents) {
    toolbox::IconFamilyBytes family;
    // An empty family counts as no picture even when no error came back, so the menu icon file is
    // never replaced with nothing.
    if (MakeIconFamilyFromItem(item, useContents, family) != toolbox::noErr || family.empty()) {
        ShowAlertWindow(kNoIconAlert, gIconWindow);
        return IconDocumentResult::NoIcon;
    }
    if (WriteMenuIconFile(family) != toolbox::noErr) {
        ShowAlertWindow(kIconWriteAlert, gIconWindow);
        return IconDocumentResult::WriteFailed;
    }
    return IconDocumentResult::Written;
}

toolbox::OSErr IconWindowTrackingHandler(const QMimeData* data, QPoint where, bool buttonDown) {
    if (!TheOneFile(data)) return dragNotAcceptedErr;
    const bool over = buttonDown && gIconWellRect.contains(where);
    // Runs for refused positions too, so the ring goes out as soon as the drag leaves the well but
    // is still over the sheet.
    ShowRing(over);
    return over ? toolbox::noErr : dragNotAcceptedErr;
}

toolbox::OSErr IconWindowReceiveHandler(const QMimeData* data, QPoint where, uint32_t modifiers) {
    if (!gIconWellRect.contains(where)) return dragNotAcceptedErr;
    const std::optional<toolbox::FSSpec> item = TheOneFile(data);
    if (!item) return dragNotAcceptedErr;
    // The modifiers are compared whole: Alt alone uses the file's contents, Alt with Shift its
    // file manager icon.
    CreateIconDocument(*item, modifiers == toolbox::optionKey);
    IconChanged();
    // The drop counts as accepted even when no icon could be made; CreateIconDocument has already
    // told the user.
    return toolbox::noErr;
}

toolbox::OSErr PasteIntoIconWell() {
    const std::optional<toolbox::FSSpec> item = TheOneFile(QApplication::clipboard()->mimeData());
    if (!item) {
        // Nothing was pasted, so the file and the well stay as they are and Velquin Menu is not
        // told.
        QApplication::beep();
        return dragNotAcceptedErr;
    }
    CreateIconDocument(*item, false);
    IconChanged();
    return toolbox::noErr;
}

void SendAppleEventToMenu() {
    toolbox::AppleEvent event;
    if (toolbox::AECreateAppleEvent(toolbox::kVelquinMenuEventClass, toolbox::kChangeIconEventID,
                                    toolbox::AEDescFromSignature(toolbox::kVelquinMenuSignature),
                                    toolbox::kAutoGenerateReturnID, toolbox::kAnyTransactionID,
                                    event) != toolbox::noErr)
        return;
    // Nobody to tell when Velquin Menu is not running.
    const toolbox::OSErr err = toolbox::AESend(
        event, nullptr, toolbox::kAENoReply, toolbox::kAEHighPriority, toolbox::kAEDefaultTimeout);
    // A failure is only logged: the icon file is already written or deleted by now, and the user's
    // change stands.
    if (err != toolbox::noErr)
        qCDebug(lcEditor) << "Velquin Menu was not told of the new icon:" << err;
}

} // namespace editor
