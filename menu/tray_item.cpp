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
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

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
    // The primary click (an XEmbed tray's left button, a StatusNotifierItem host's Activate)
    // opens the same whole menu as --popup does, as a menu-bar item opens on any click. It
    // opens once the click has been handled: the button's release must not land on it. The
    // tray's own context menu (the right button, a DBusMenu host) stays as it is.
    QObject::connect(theItem, &QSystemTrayIcon::activated, theItem,
                     [](QSystemTrayIcon::ActivationReason reason) {
                         if (reason != QSystemTrayIcon::Trigger) return;
                         qCInfo(lcMenu) << "tray item activated";
                         QTimer::singleShot(0, theItem, [] {
                             if (!gStatusMenu->isVisible()) PopUpMenu();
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
