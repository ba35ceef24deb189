/*
 * Carries Apple events between processes as D-Bus method calls. On the sending side MenuLinkSend
 * flattens each parameter into a WireParameter and either blocks for an answer or returns at once.
 * On the receiving side MenuLinkServer registers a MenuObject, which checks the call's signature,
 * rebuilds the event and passes it to the callback or to the installed Apple event handlers. Both
 * sides share the wire types, which must be registered with Qt before use, and the choice between
 * a named connection and the session bus.
 */
#include "toolbox/desktop/menu_link.h"

#include "toolbox/files/byte_reader.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <limits>
#include <mutex>

namespace toolbox {
namespace {
struct WireParameter {
    quint32 keyword = 0;
    quint32 type = 0;
    QByteArray data;
};
} // namespace
} // namespace toolbox

// The macro specialises a Qt template and so must stand at global scope, which is why both
// namespaces close above and open again below.
Q_DECLARE_METATYPE(toolbox::WireParameter)

namespace toolbox {
namespace {

// The order of the fields here makes the D-Bus type (uuay). The reader below, the introspection
// text and the signature check in handleMessage all depend on it, so a change has to reach all
// four.
QDBusArgument& operator<<(QDBusArgument& arg, const WireParameter& p) {
    arg.beginStructure();
    arg << p.keyword << p.type << p.data;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, WireParameter& p) {
    arg.beginStructure();
    arg >> p.keyword >> p.type >> p.data;
    arg.endStructure();
    return arg;
}

// Qt can marshal neither the struct nor the list of it until both are registered, so MenuLinkSend
// and start call this first. The once flag lets several threads arrive here together.
void registerTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<WireParameter>();
        qDBusRegisterMetaType<QList<WireParameter>>();
    });
}

// Flattens lists recursively; any other descriptor gives its data as it is. Each item adds an
// eight-byte header with no padding, so a list of one item with 3 data bytes becomes 4 + 4 + 3 =
// 11 bytes. Lists at depths 0 to 8 are expanded, and the limit bounds the recursion.
std::vector<uint8_t> encodeBytes(const AEDesc& desc, int depth) {
    if (desc.descriptorType != typeAEList || depth > 8) return desc.data;
    std::vector<uint8_t> out;
    ByteWriter w(out);
    for (const auto& item : desc.items) {
        const std::vector<uint8_t> data = encodeBytes(item, depth + 1);
        w.u32(item.descriptorType).u32(uint32_t(data.size())).bytes(data);
    }
    return out;
}

// A list travels as its items, each a type, a length and that many bytes.
QByteArray encode(const AEDesc& desc) {
    const std::vector<uint8_t> bytes = encodeBytes(desc, 0);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Untrusted bytes from the bus: a malformed list gives false.
bool decode(quint32 type, std::span<const uint8_t> bytes, AEDesc& desc, int depth = 0) {
    // The result is reset first, so nothing from an earlier use remains. After a false return it
    // may hold the items read so far and should be discarded.
    desc = AEDesc();
    desc.descriptorType = type;
    if (type != typeAEList) {
        desc.data.assign(bytes.begin(), bytes.end());
        return true;
    }
    // Each level of nesting in the input costs a stack frame, so the sender must not decide the
    // depth: a list at depth 9 fails the whole parameter. An empty list is valid and gives no
    // items.
    if (depth > 8) return false;
    ByteReader in(bytes);
    while (!in.atEnd()) {
        uint32_t itemType = 0, length = 0;
        std::span<const uint8_t> itemBytes;
        if (!in.u32(itemType) || !in.u32(length) || !in.bytes(length, itemBytes)) return false;
        AEDesc item;
        if (!decode(itemType, itemBytes, item, depth + 1)) return false;
        desc.items.push_back(std::move(item));
    }
    return true;
}

bool decode(quint32 type, const QByteArray& bytes, AEDesc& desc) {
    return decode(type,
                  std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                           std::size_t(bytes.size())),
                  desc);
}

std::mutex gConnectionMutex;
QString gConnectionName;

// A name that was never opened gives a disconnected QDBusConnection rather than an error, so
// callers check isConnected before using the result.
QDBusConnection linkConnection(const QString& name) {
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

} // namespace

void SetMenuLinkConnection(const QString& connectionName) {
    std::lock_guard lock(gConnectionMutex);
    gConnectionName = connectionName;
}

OSErr MenuLinkSend(const AppleEvent& event, AESendMode sendMode, int32_t timeOutInTicks) {
    registerTypes();
    QString name;
    {
        // Only the copy of the name is made under the lock; holding it during the bus calls would
        // make SetMenuLinkConnection wait for a blocking send.
        std::lock_guard lock(gConnectionMutex);
        name = gConnectionName;
    }
    QDBusConnection bus = linkConnection(name);
    if (!bus.isConnected()) return procNotFound;
    // Asking the bus whether the name has an owner is quick and never waits for the menu.
    QDBusConnectionInterface* busInterface = bus.interface();
    if (!busInterface || !busInterface->isServiceRegistered(QLatin1String(kMenuBusName)).value())
        return procNotFound;

    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(kMenuBusName), QLatin1String(kMenuObjectPath), QLatin1String(kMenuInterface),
        QLatin1String(kMenuEventMethod));
    // Without this the bus could launch a menu process for the call if the owner left after the
    // check above.
    call.setAutoStartService(false);
    QList<WireParameter> parameters;
    for (const auto& [keyword, desc] : event.parameters)
        parameters.append({keyword, desc.descriptorType, encode(desc)});
    call << quint32(event.eventClass) << quint32(event.eventID) << QVariant::fromValue(parameters);

    if ((sendMode & kAEReplyModeMask) == kAEWaitReply) {
        // Qt counts in milliseconds and a tick is a sixtieth of a second, so 120 ticks give 2000
        // ms. Other negative values keep -1, Qt's default time-out; kNoTimeOut is tested last so
        // that it overrides either result.
        int timeoutMs = -1;
        if (timeOutInTicks >= 0) timeoutMs = int(qint64(timeOutInTicks) * 1000 / 60);
        if (timeOutInTicks == kNoTimeOut) timeoutMs = std::numeric_limits<int>::max();
        QDBusMessage answer = bus.call(call, QDBus::Block, timeoutMs);
        // An error reply and an expired time-out both end here as connectionInvalid.
        return answer.type() == QDBusMessage::ReplyMessage ? noErr : connectionInvalid;
    }
    // send() marks a method call as wanting no reply and returns at once.
    return bus.send(call) ? noErr : connectionInvalid;
}

// ---- Server -------------------------------------------------------------------------------------

namespace {

class MenuObject : public QDBusVirtualObject {
public:
    MenuObject(MenuLinkServer::Callback callback, std::function<void()> popup)
        : callback_(std::move(callback)), popup_(std::move(popup)) {}

    // Popup is advertised only when a handler is set, in step with handleMessage, which otherwise
    // treats it as an unknown method.
    QString introspect(const QString&) const override {
        return QStringLiteral("<interface name=\"%1\">"
                              "<method name=\"%2\">"
                              "<arg name=\"eventClass\" type=\"u\" direction=\"in\"/>"
                              "<arg name=\"eventID\" type=\"u\" direction=\"in\"/>"
                              "<arg name=\"parameters\" type=\"a(uuay)\" direction=\"in\"/>"
                              "</method>%3</interface>")
            .arg(QLatin1String(kMenuInterface), QLatin1String(kMenuEventMethod),
                 popup_
                     ? QStringLiteral("<method name=\"%1\"/>").arg(QLatin1String(kMenuPopupMethod))
                     : QString());
    }

    // Returning false tells Qt the call was not handled, and Qt then answers with an error. Calls
    // refused for their arguments return true because their error reply has already been sent.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage) return false;
        // D-Bus lets a caller leave the interface out, so an empty one is accepted.
        if (message.interface() != QLatin1String(kMenuInterface) && !message.interface().isEmpty())
            return false;
        if (popup_ && message.member() == QLatin1String(kMenuPopupMethod)) {
            if (!message.signature().isEmpty()) {
                connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                                         QStringLiteral("takes no arguments")));
                return true;
            }
            if (message.isReplyRequired()) connection.send(message.createReply());
            popup_();
            return true;
        }
        if (message.member() != QLatin1String(kMenuEventMethod)) return false;
        // This check guarantees the three arguments and their types, which the at() calls and the
        // demarshalling below rely on.
        if (message.signature() != QLatin1String("uua(uuay)")) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                                     QStringLiteral("expected uua(uuay)")));
            return true;
        }
        const QList<QVariant> args = message.arguments();
        AppleEvent event;
        event.eventClass = args.at(0).toUInt();
        event.eventID = args.at(1).toUInt();
        // The target does not travel on the wire, so it is filled in here.
        event.target = AEDescFromSignature(kVelquinMenuSignature);
        QList<WireParameter> parameters;
        args.at(2).value<QDBusArgument>() >> parameters;
        for (const auto& p : parameters) {
            AEDesc desc;
            // A parameter that does not decode is left out; the event still arrives.
            if (decode(p.type, p.data, desc)) AEPutParamDesc(event, p.keyword, desc);
        }
        // The reply goes out before the event is handled, so a waiting sender is not held up by
        // the handler. For that sender noErr means the event arrived, not that it was handled
        // successfully.
        if (message.isReplyRequired()) connection.send(message.createReply());
        if (callback_) {
            callback_(event);
        } else {
            AppleEvent reply;
            AEProcessAppleEvent(event, reply);
        }
        return true;
    }

private:
    MenuLinkServer::Callback callback_;
    std::function<void()> popup_;
};

} // namespace

// The callbacks are kept here as well as in the MenuObject, which gets copies, so that the server
// can be stopped and started again. A popup handler set while running takes effect at the next
// start.
struct MenuLinkServer::Private {
    Callback callback;
    std::function<void()> popup;
    QString connectionName;
    std::unique_ptr<MenuObject> object;
    bool registered = false;
};

MenuLinkServer::MenuLinkServer(Callback callback) : d(std::make_unique<Private>()) {
    d->callback = std::move(callback);
}

void MenuLinkServer::setPopupHandler(std::function<void()> popup) {
    d->popup = std::move(popup);
}

MenuLinkServer::~MenuLinkServer() {
    stop();
}

bool MenuLinkServer::start(const QString& connectionName) {
    registerTypes();
    stop();
    QDBusConnection bus = linkConnection(connectionName);
    if (!bus.isConnected()) return false;
    d->connectionName = connectionName;
    d->object = std::make_unique<MenuObject>(d->callback, d->popup);
    // The object is registered before the name is claimed, so whoever sees the name on the bus
    // finds the object already there. If the name cannot be had, the object is withdrawn again and
    // nothing stays registered.
    if (!bus.registerVirtualObject(QLatin1String(kMenuObjectPath), d->object.get())) {
        d->object.reset();
        return false;
    }
    if (!bus.registerService(QLatin1String(kMenuBusName))) {
        bus.unregisterObject(QLatin1String(kMenuObjectPath));
        d->object.reset();
        return false;
    }
    d->registered = true;
    return true;
}

// Harmless when not running, which start and the destructor rely on. The name is given up first,
// then the path, and the object is destroyed last because Qt keeps only a plain pointer to it.
void MenuLinkServer::stop() {
    if (!d->registered) return;
    QDBusConnection bus = linkConnection(d->connectionName);
    bus.unregisterService(QLatin1String(kMenuBusName));
    bus.unregisterObject(QLatin1String(kMenuObjectPath));
    d->object.reset();
    d->registered = false;
}

bool MenuLinkServer::running() const {
    return d->registered;
}

} // namespace toolbox
