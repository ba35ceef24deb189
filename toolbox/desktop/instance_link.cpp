/*
 * Lets one process hold a bus name and lets others reach it with D-Bus calls that carry no
 * arguments. InstanceServer publishes a virtual object and then claims the name; an incoming call
 * is looked up by member name in the method table and run. On the other side, CallRunningInstance
 * first asks the bus whether someone else owns the name, then calls and blocks for the reply.
 */
#include "toolbox/desktop/instance_link.h"

#include "toolbox/desktop/logging.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>

namespace toolbox {
namespace {

// A non-empty name attaches to a connection opened elsewhere and does not open one; an unknown
// name yields a disconnected connection, hence the isConnected tests.
QDBusConnection Connection(const QString& name) {
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

class InstanceObject : public QDBusVirtualObject {
public:
    InstanceObject(QString interface, InstanceServer::Methods methods)
        : interface_(std::move(interface)), methods_(std::move(methods)) {}

    QString introspect(const QString&) const override {
        QString xml = QStringLiteral("<interface name=\"%1\">").arg(interface_);
        for (const auto& [name, call] : methods_)
            xml += QStringLiteral("<method name=\"%1\"/>").arg(name);
        return xml + QStringLiteral("</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage) return false;
        // The interface is optional in a D-Bus call, so an empty one matches. Returning false
        // leaves the message unhandled, and Qt then sends the error.
        if (!message.interface().isEmpty() && message.interface() != interface_) return false;
        auto method = methods_.find(message.member());
        if (method == methods_.end()) return false;
        if (!message.signature().isEmpty()) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                                     QStringLiteral("takes no arguments")));
            return true;
        }
        // Replying first spares the caller the wait for the method to finish, so an answer means
        // accepted, not done.
        if (message.isReplyRequired()) connection.send(message.createReply());
        method->second();
        return true;
    }

private:
    QString interface_;
    InstanceServer::Methods methods_;
};

} // namespace

struct InstanceServer::Private {
    InstanceAddress address;
    Methods methods;
    QString connectionName;
    std::unique_ptr<InstanceObject> object;
};

InstanceServer::InstanceServer(InstanceAddress address, Methods methods)
    : d(std::make_unique<Private>()) {
    d->address = std::move(address);
    d->methods = std::move(methods);
}

InstanceServer::~InstanceServer() {
    stop();
}

bool InstanceServer::start(const QString& connectionName) {
    stop();
    QDBusConnection bus = Connection(connectionName);
    if (!bus.isConnected()) return false;
    auto object = std::make_unique<InstanceObject>(d->address.interface, d->methods);
    // The object goes up before the name, so whoever sees the name owned finds the object in
    // place.
    if (!bus.registerVirtualObject(d->address.objectPath, object.get())) return false;
    if (!bus.registerService(d->address.busName)) {
        // The object is destroyed on return, so its path is withdrawn first.
        bus.unregisterObject(d->address.objectPath);
        return false;
    }
    d->connectionName = connectionName;
    d->object = std::move(object);
    return true;
}

// The object is stored only after a full start, so a repeated stop, or one after a failed start,
// does nothing.
void InstanceServer::stop() {
    if (!d->object) return;
    QDBusConnection bus = Connection(d->connectionName);
    bus.unregisterService(d->address.busName);
    bus.unregisterObject(d->address.objectPath);
    d->object.reset();
}

InstanceAnswer CallRunningInstance(const InstanceAddress& address, const QString& method,
                                   const QString& connectionName, int timeoutMs) {
    QDBusConnection bus = Connection(connectionName);
    if (!bus.isConnected() || !InstanceRunning(address.busName, connectionName))
        return InstanceAnswer::NoOwner;
    QDBusMessage call = QDBusMessage::createMethodCall(address.busName, address.objectPath,
                                                       address.interface, method);
    // The owner may quit after the check above; the bus must not launch a new one for this call.
    call.setAutoStartService(false);
    const QDBusMessage answer = bus.call(call, QDBus::Block, timeoutMs);
    if (answer.type() == QDBusMessage::ReplyMessage) return InstanceAnswer::Answered;
    qCWarning(lcDesktop) << "the running" << address.busName << "did not take" << method << ":"
                         << answer.errorMessage();
    return InstanceAnswer::Failed;
}

bool InstanceRunning(const QString& busName, const QString& connectionName) {
    QDBusConnection bus = Connection(connectionName);
    if (!bus.isConnected() || !bus.interface()) return false;
    const QDBusReply<QString> owner = bus.interface()->serviceOwner(busName);
    // An owner equal to this connection's unique name is ourselves, not another instance.
    return owner.isValid() && !owner.value().isEmpty() && owner.value() != bus.baseService();
}

} // namespace toolbox
