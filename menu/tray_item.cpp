// The tray item, made when a tray is there or as soon as one appears, and the same menu
// popped up at the pointer for velquin-menu --popup (a keyboard shortcut, a desktop without a
// tray).

#include "menu/logging.h"
#include "menu/menu_entries.h"
#include "menu/search_menu.h"
#include "menu/velquin.h"

#include "toolbox/desktop/desktop_notification.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/desktop/tray_presence.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <optional>

// QtDBus's hook for the method calls a program receives, run before they are delivered. Its
// declaration is in no public header; the function is exported by the library.
void qDBusAddSpyHook(void (*hook)(const QDBusMessage&));

namespace menu {

bool gTrayOverDBus = false;
QMenu* gPopupMenu = nullptr;

namespace {

QPointer<toolbox::TrayWatch> gTrayWatch;
QWidget* gPopupAnchor = nullptr; // Wayland: the small window the menu pops up from
bool gPopupReported = false;     // this opening of the popped-up menu has been logged

QDBusConnection Bus(const QString& name) {
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void TellNoTray(const QString& busConnection) {
    std::fprintf(stderr,
                 "velquin-menu: no system tray found; the icon appears when a tray does. "
                 "Until then, open the menu with \"velquin-menu --popup\" (for example from a "
                 "keyboard shortcut).\n");
    std::fflush(stderr);
    toolbox::SendDesktopNotification(toolbox::CopyLocalizedString("no tray"),
                                     toolbox::CopyLocalizedString("no tray text"), busConnection);
}

// Reports, for whoever watches the log, that the menu is on the screen and how full it is.
class ShownReporter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed() && gPopupMenu && !gPopupReported) {
                gPopupReported = true;
                qCInfo(lcMenu).nospace()
                    << "menu popped up: " << CountItems(gPopupMenu) << " entries at "
                    << window->geometry() << " on " << QGuiApplication::platformName();
            }
        }
        return false;
    }
};

QWidget* MakeAnchor() {
    auto* anchor = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    anchor->setWindowTitle(QStringLiteral("Velquin Menu"));
    anchor->setAccessibleName(QStringLiteral("Velquin Menu"));
    anchor->setAttribute(Qt::WA_TranslucentBackground);
    anchor->resize(1, 1);
    return anchor;
}

// Where a StatusNotifierItem host last said the item was activated, in the screen's own
// pixels. Qt's item turns the host's Activate(x, y) into a plain activation without them, so
// the call is looked at on its way in (just before it is delivered) and the place kept.
struct Activation {
    QPoint at;
    QElapsedTimer since;
};
std::optional<Activation> gHostActivation;

void NoteHostActivation(const QDBusMessage& call) {
    if (call.type() != QDBusMessage::MethodCallMessage ||
        call.path() != QLatin1String("/StatusNotifierItem") ||
        call.interface() != QLatin1String("org.kde.StatusNotifierItem") ||
        call.member() != QLatin1String("Activate"))
        return;
    const QVariantList args = call.arguments();
    if (args.size() != 2 || args[0].typeId() != QMetaType::Int ||
        args[1].typeId() != QMetaType::Int)
        return;
    gHostActivation = Activation{QPoint(args[0].toInt(), args[1].toInt()), {}};
    gHostActivation->since.start();
}

// The place of the activation being handled, in Qt's coordinates: kept only for this one
// activation, and only when it is on a screen.
std::optional<QPoint> TakeHostActivationPlace() {
    std::optional<Activation> activation = std::move(gHostActivation);
    gHostActivation.reset();
    // The call comes just before the activation it causes; an older one is another's.
    constexpr qint64 kActivationDelayMs = 2000;
    if (!activation || activation->since.elapsed() > kActivationDelayMs) return std::nullopt;
    // Hosts that do not know where send the screen's corner: the pointer is as good a place
    // there, and the right one everywhere else.
    if (activation->at.isNull()) return std::nullopt;
    // Qt keeps each screen's top-left corner and scales what lies right of and below it.
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        const QRect native(logical.topLeft(), logical.size() * ratio);
        if (native.contains(activation->at))
            return logical.topLeft() + (activation->at - logical.topLeft()) / ratio;
    }
    return std::nullopt;
}

QMenu* PopupMenu() {
    if (gPopupMenu) return gPopupMenu;
    if (OnWayland()) gPopupAnchor = MakeAnchor();
    // With the anchor as its parent, the menu's window is the anchor's transient popup.
    auto* menu = new SearchMenu(gPopupAnchor);
    gPopupMenu = menu;
    WireMenu(gPopupMenu, 0);
    QObject::connect(gPopupMenu, &QMenu::aboutToShow, gPopupMenu, [menu] {
        SetLabelStyle(LabelStyle::QtMenu);
        gPopupReported = false;
        MainEventHandler({toolbox::kEventClassMenu, kEventMenuPopulate, gPopupMenu, 0, 0});
        menu->StartOpening();
    });
    QObject::connect(gPopupMenu, &QMenu::aboutToHide, gPopupMenu, [] {
        // After the chosen entry's action has run.
        if (gPopupAnchor) QTimer::singleShot(0, gPopupAnchor, [] { gPopupAnchor->hide(); });
    });
    gPopupMenu->winId(); // its window exists from now on, so its exposure can be watched
    gPopupMenu->windowHandle()->installEventFilter(new ShownReporter(gPopupMenu));
    return gPopupMenu;
}

} // namespace

void MakeTrayItem(const QString& busConnection) {
    // Qt asks the same question once, when it makes the first tray item, and keeps the answer.
    gTrayOverDBus = toolbox::StatusNotifierHostRegistered(Bus(busConnection));
    theItem = new QSystemTrayIcon();
    if (!gStatusIcon.isNull()) theItem->setIcon(gStatusIcon);
    theItem->setToolTip(QStringLiteral("Velquin Menu"));
    theItem->setContextMenu(gStatusMenu);
    static bool watchingActivations = false;
    if (gTrayOverDBus && !watchingActivations) {
        watchingActivations = true;
        qDBusAddSpyHook(NoteHostActivation);
    }
    // The primary click (an XEmbed tray's left button, a StatusNotifierItem host's Activate)
    // opens the same whole menu as --popup does, as a menu-bar item opens on any click: at
    // the place the host gives, else at the pointer. It opens once the click has been
    // handled: the button's release must not land on it. The tray's own context menu (the
    // right button, a DBusMenu host) stays as it is.
    QObject::connect(theItem, &QSystemTrayIcon::activated, theItem,
                     [](QSystemTrayIcon::ActivationReason reason) {
                         if (reason != QSystemTrayIcon::Trigger) return;
                         const std::optional<QPoint> at = TakeHostActivationPlace();
                         qCInfo(lcMenu) << "tray item activated";
                         QTimer::singleShot(0, theItem, [at] {
                             if (gStatusMenu->isVisible()) return;
                             if (at && !OnWayland())
                                 PopUpMenuAt(*at);
                             else
                                 PopUpMenu();
                         });
                     });
    theItem->show();
    qCInfo(lcMenu) << "tray item shown" << (gTrayOverDBus ? "(StatusNotifierItem)" : "(XEmbed)");
}

void ShowTrayItemWhenTrayAppears(const QString& busConnection) {
    if (toolbox::SystemTrayPresent(Bus(busConnection))) {
        MakeTrayItem(busConnection);
        return;
    }
    TellNoTray(busConnection);
    gTrayWatch = new toolbox::TrayWatch(busConnection);
    QObject::connect(gTrayWatch, &toolbox::TrayWatch::trayAppeared, gTrayWatch, [busConnection] {
        gTrayWatch->deleteLater();
        if (!theItem) MakeTrayItem(busConnection);
    });
}

void TakeDownTrayItem() {
    delete gTrayWatch.data();
    delete theItem;
    theItem = nullptr;
    delete gPopupMenu;
    gPopupMenu = nullptr;
    delete gPopupAnchor;
    gPopupAnchor = nullptr;
}

void PopUpMenuAt(const QPoint& at) {
    QMenu* menu = PopupMenu();
    if (menu->isVisible()) menu->hide();
    menu->popup(at);
}

void PopUpMenu() {
    QMenu* menu = PopupMenu();
    if (menu->isVisible()) menu->hide();
    if (!gPopupAnchor) {
        menu->popup(QCursor::pos());
        return;
    }
    // Wayland: no program may read the pointer or place a window; the compositor places the
    // small window, and the menu opens from its corner as its popup once it is on screen.
    gPopupAnchor->show();
    gPopupAnchor->raise();
    gPopupAnchor->activateWindow();
    QTimer::singleShot(0, gPopupAnchor, [] {
        if (gPopupMenu) gPopupMenu->popup(gPopupAnchor->mapToGlobal(QPoint(0, 0)));
    });
}

} // namespace menu
