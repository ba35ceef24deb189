#pragma once
// Whether the desktop has a system tray to put an item in, and a watch that tells when one
// appears. Two kinds count: a StatusNotifierItem host (a watcher on the session bus with a
// host registered, which Qt then uses through D-Bus) and an XEmbed tray (the X11 screen's
// _NET_SYSTEM_TRAY_S<n> selection has an owner).

#include <QObject>
#include <QString>

class QDBusConnection;
class QTimer;

namespace toolbox {

// A StatusNotifierWatcher is on the bus and says a host is registered (the question Qt asks
// before it puts a tray item on D-Bus).
bool StatusNotifierHostRegistered(const QDBusConnection& bus);
// An XEmbed tray manages the default screen (X11 only; false on other platforms).
bool XEmbedTrayPresent();
// Either of the two.
bool SystemTrayPresent(const QDBusConnection& bus);

// Emits trayAppeared once, as soon as SystemTrayPresent becomes true: on the watcher's own
// signals (a watcher taking its name, a host registering) and by a look every poll interval
// (an XEmbed tray announces itself only to X11 clients that listen for it).
class TrayWatch : public QObject {
    Q_OBJECT
public:
    explicit TrayWatch(const QString& busConnection = {}, int pollMs = 1000,
                       QObject* parent = nullptr);
    ~TrayWatch() override;

signals:
    void trayAppeared();

private slots:
    void look();

private:
    QString connectionName_;
    QTimer* timer_ = nullptr;
    bool done_ = false;
};

} // namespace toolbox
