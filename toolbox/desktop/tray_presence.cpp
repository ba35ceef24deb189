/*
 * Finds out whether a tray can show an item, asking D-Bus first and the X server second, and
 * reports the moment the answer turns to yes. Two D-Bus signals and a timer all lead to the slot
 * look, which asks the full question again instead of relying on what the signal said. After the
 * first yes, done_ and the stopped timer prevent a second report. The bus is kept as a connection
 * name and looked up again at each use.
 */
#include "toolbox/desktop/tray_presence.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace toolbox {
namespace {

const QString kWatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

// An empty name means the session bus; another name must belong to a connection opened earlier,
// otherwise the result is not connected.
QDBusConnection Connection(const QString& name) {
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

// The screen number in DISPLAY (":0.1" is screen 1), 0 when it names none.
int DefaultScreenNumber() {
    const char* display = std::getenv("DISPLAY");
    if (!display) return 0;
    const std::string text(display);
    const size_t colon = text.rfind(':');
    // The dot is searched for after the last colon because a host name may contain dots: "a.b:0.1"
    // gives 1 and "a.b:0" gives 0.
    const size_t dot = text.find('.', colon == std::string::npos ? 0 : colon);
    return dot == std::string::npos ? 0 : std::atoi(text.c_str() + dot + 1);
}

} // namespace

bool StatusNotifierHostRegistered(const QDBusConnection& bus) {
    if (!bus.isConnected()) return false;
    // One property read, no introspection: with no watcher the bus answers at once.
    QDBusMessage get = QDBusMessage::createMethodCall(
        kWatcherName, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kWatcherName << QStringLiteral("IsStatusNotifierHostRegistered");
    // Asking must not itself launch a watcher that the desktop did not start.
    get.setAutoStartService(false);
    // Blocks the calling thread for up to five seconds; an error or a timeout counts as no host.
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

bool XEmbedTrayPresent() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreenNumber());
    // The 1 asks for the atom only if it already exists, so looking does not create it. For screen
    // 0 the name is "_NET_SYSTEM_TRAY_S0". xcb replies are allocated with malloc, hence the free
    // deleter.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 1, uint16_t(selection.size()), selection.c_str()), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return false; // nobody ever made the selection
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

bool SystemTrayPresent(const QDBusConnection& bus) {
    return StatusNotifierHostRegistered(bus) || XEmbedTrayPresent();
}

TrayWatch::TrayWatch(const QString& busConnection, int pollMs, QObject* parent)
    : QObject(parent), connectionName_(busConnection) {
    QDBusConnection bus = Connection(busConnection);
    if (bus.isConnected()) {
        // Without a bus connection at this point no signals are set up and the timer alone does
        // the watching.
        auto* names = new QDBusServiceWatcher(kWatcherName, bus,
                                              QDBusServiceWatcher::WatchForRegistration, this);
        connect(names, &QDBusServiceWatcher::serviceRegistered, this, &TrayWatch::look);
        // The empty service name accepts the signal from whichever process sends it; path and
        // interface still have to match.
        bus.connect(QString(), kWatcherPath, kWatcherName,
                    QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(look()));
    }
    timer_ = new QTimer(this);
    timer_->setInterval(pollMs);
    connect(timer_, &QTimer::timeout, this, &TrayWatch::look);
    // The constructor does not look by itself, so a tray that is already there is reported later,
    // after the caller has had time to connect to trayAppeared.
    timer_->start();
}

TrayWatch::~TrayWatch() {
    QDBusConnection bus = Connection(connectionName_);
    if (bus.isConnected())
        bus.disconnect(QString(), kWatcherPath, kWatcherName,
                       QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(look()));
}

void TrayWatch::look() {
    if (done_ || !SystemTrayPresent(Connection(connectionName_))) return;
    // Set before the signal is emitted, so a receiver that runs an event loop cannot cause a
    // second report.
    done_ = true;
    timer_->stop();
    emit trayAppeared();
}

} // namespace toolbox
