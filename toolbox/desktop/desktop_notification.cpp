/*
 * Builds one Notify call, puts it on the bus without blocking and logs an error reply when it
 * arrives. The return value tells only whether the bus was connected when the call was made.
 */
#include "toolbox/desktop/desktop_notification.h"

#include "toolbox/desktop/logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

namespace toolbox {

// A non-empty busConnection is the name of a connection already registered with QDBusConnection,
// not a bus address; an empty one means the session bus.
bool SendDesktopNotification(const QString& summary, const QString& body,
                             const QString& busConnection) {
    QDBusConnection bus =
        busConnection.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(busConnection);
    if (!bus.isConnected()) return false;
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the
    // server's default).
    QVariantMap hints;
    if (!QGuiApplication::desktopFileName().isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    notify << QGuiApplication::applicationDisplayName() << quint32(0) << QString() << summary
           << body << QStringList() << hints << qint32(-1);
    // The application object owns the watcher until the reply comes, and its event loop delivers
    // that reply.
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(notify), qApp);
    QObject::connect(
        pending, &QDBusPendingCallWatcher::finished, pending, [](QDBusPendingCallWatcher* call) {
            if (call->isError())
                qCInfo(lcDesktop) << "no desktop notification shown:" << call->error().message();
            // Deletion is deferred because the watcher is still emitting its signal here.
            call->deleteLater();
        });
    return true;
}

} // namespace toolbox
