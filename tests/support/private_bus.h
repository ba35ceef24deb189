#pragma once
// A D-Bus session bus of the test's own (a dbus-daemon started for it and ended with it), the
// test's connection to it, and the desktop services a test can play on it: a
// StatusNotifierWatcher (a tray host) and a notification server. Plus the real programs,
// started with that bus as their session bus.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace velquin::testing {

class PrivateBus {
public:
    // Starts the daemon and connects under connectionName; ok() tells whether both worked.
    explicit PrivateBus(const QString& connectionName);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool ok() const { return connection_ && connection_->isConnected(); }
    QString address() const { return address_; }
    QDBusConnection& connection() { return *connection_; }
    // The unique name owning a well-known name ("" when none).
    QString owner(const QString& name);

private:
    QString name_, address_;
    int daemonPid_ = 0;
    std::unique_ptr<QDBusConnection> connection_;
};

// Runs the event loop until done() or ms have passed; returns done().
bool WaitFor(const std::function<bool()>& done, int ms = 20000);

// The StatusNotifierWatcher of a tray host. Qt reads IsStatusNotifierHostRegistered through an
// introspected interface, so the properties are declared, not only answered.
class FakeTrayWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    QStringList items() const { return items_; }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    // The last item's bus name (a path instead of a name means the caller's own name).
    QString registeredService;

    // Takes the watcher's name and object on the bus.
    bool serveOn(QDBusConnection& bus);

public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message);
    void RegisterStatusNotifierHost(const QString&) {}

private:
    QStringList items_;
};

// org.freedesktop.Notifications: records what it is asked to show.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown {
        QString appName, summary, body;
    };
    QList<Shown> shown;
    bool serveOn(QDBusConnection& bus);

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
};

// An X display of the test's own (Xvfb, 1024x768), ended with it.
class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;
    bool ok() const { return !name_.isEmpty(); }
    QString name() const { return name_; } // ":N"

private:
    QProcess server_;
    QString name_;
};

// One of our programs, started with the private bus as its session bus, its own process group
// (ended with it), and its standard error kept for the test.
class RealProgram {
public:
    ~RealProgram();
    // Under xvfb-run (a display of its own) or with the given Qt platform ("offscreen").
    void start(const QString& binary, const QStringList& args, const QString& busAddress,
               bool underXvfb, const QProcessEnvironment& extra = {});
    bool waitForExit(int ms = 30000);
    // Standard error so far.
    QString errors();
    QProcess& process() { return process_; }
    void stop();

private:
    QProcess process_;
    QString errors_;
};

} // namespace velquin::testing
