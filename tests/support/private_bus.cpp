/*
 * Starts the outside programs a desktop test needs and plays the services they talk to. A
 * PrivateBus gives the address that RealProgram can pass to a program as its session bus, while
 * the fake watcher and notification server are put on a connection the test hands them. Those
 * fakes answer from the test's event loop, so waiting for a program goes through WaitFor, which
 * keeps events moving. A bus or display that fails to start leaves ok() false, which a test has to
 * look at.
 */
#include "support/private_bus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>

#include <csignal>
#include <unistd.h>

namespace velquin::testing {

PrivateBus::PrivateBus(const QString& connectionName) : name_(connectionName) {
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--fork"),
                  QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
    // With --fork the process started here ends once the daemon runs on its own, so the destructor
    // needs the printed process number to end the daemon. The address is expected on the first
    // line, the number on the second.
    if (!daemon.waitForFinished(10000)) return;
    const QStringList lines =
        QString::fromUtf8(daemon.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    if (lines.size() < 2) return;
    address_ = lines[0].trimmed();
    daemonPid_ = lines[1].trimmed().toInt();
    connection_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, name_));
}

PrivateBus::~PrivateBus() {
    // Qt closes a named connection only when no handle to it is left, so the handle held here goes
    // first.
    connection_.reset();
    QDBusConnection::disconnectFromBus(name_);
    if (daemonPid_ > 0) ::kill(daemonPid_, SIGTERM);
}

QString PrivateBus::owner(const QString& name) {
    if (!ok()) return {};
    const QDBusReply<QString> reply = connection_->interface()->serviceOwner(name);
    return reply.isValid() ? reply.value() : QString();
}

bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (done()) return true;
    }
    // One last look after the time is up, which also makes an ms of 0 a single check without
    // handling events.
    return done();
}

bool FakeTrayWatcher::serveOn(QDBusConnection& bus) {
    // The object goes up before the name, so a client that waits for the name finds something to
    // call.
    return bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                              QDBusConnection::ExportAllSlots |
                                  QDBusConnection::ExportAllProperties) &&
           bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
}

void FakeTrayWatcher::RegisterStatusNotifierItem(const QString& service,
                                                 const QDBusMessage& message) {
    // QtDBus fills in message itself; its sender is a unique name such as :1.7, used when an item
    // gives only its path.
    registeredService = service.startsWith(QLatin1Char('/')) ? message.service() : service;
    items_ << registeredService;
}

bool FakeNotificationServer::serveOn(QDBusConnection& bus) {
    return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                              QDBusConnection::ExportAllSlots) &&
           bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

uint FakeNotificationServer::Notify(const QString& appName, uint, const QString&,
                                    const QString& summary, const QString& body, const QStringList&,
                                    const QVariantMap&, int) {
    shown.append({appName, summary, body});
    return uint(shown.size());
}

XvfbDisplay::XvfbDisplay() {
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp")});
    // Xvfb writes its display number once it accepts clients.
    if (!server_.waitForStarted(10000)) return;
    QByteArray number;
    // The number may come in pieces, and the newline marks its end: 99 and a newline give :99.
    // Each wait has its own 20 seconds.
    while (!number.contains('\n') && server_.waitForReadyRead(20000))
        number += server_.readAllStandardOutput();
    if (number.trimmed().isEmpty()) return;
    name_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

XvfbDisplay::~XvfbDisplay() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished(5000);
}

RealProgram::~RealProgram() {
    // errors_ is destroyed before process_, so the program must end here, while the handler that
    // start() connected can still append to it.
    stop();
}

void RealProgram::start(const QString& binary, const QStringList& args, const QString& busAddress,
                        bool underXvfb, const QProcessEnvironment& extra) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (underXvfb) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Comes last, so that extra can override any setting above, QT_QPA_PLATFORM included.
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    // Its own process group, so that xvfb-run, Xvfb and the program end together.
    process_.setChildProcessModifier([] { ::setpgid(0, 0); });
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    QObject::connect(&process_, &QProcess::readyReadStandardError, &process_,
                     [this] { errors_ += QString::fromUtf8(process_.readAllStandardError()); });
    if (underXvfb)
        process_.start(QStringLiteral("xvfb-run"),
                       QStringList{QStringLiteral("-a"), binary} + args);
    else
        process_.start(binary, args);
    process_.waitForStarted(10000);
}

bool RealProgram::waitForExit(int ms) {
    return WaitFor([&] { return process_.state() == QProcess::NotRunning; }, ms);
}

QString RealProgram::errors() {
    errors_ += QString::fromUtf8(process_.readAllStandardError());
    return errors_;
}

void RealProgram::stop() {
    // The group number below equals the process number, as setpgid(0, 0) made it; with no process
    // running that number is 0, and the signal would hit the test's own group.
    if (process_.state() == QProcess::NotRunning) return;
    ::kill(-pid_t(process_.processId()), SIGTERM);
    if (!process_.waitForFinished(5000)) {
        ::kill(-pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(5000);
    }
}

} // namespace velquin::testing
