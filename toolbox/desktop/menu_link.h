#pragma once
// How Apple events reach Velquin Menu (signature 'ZQKJ'): a D-Bus method call on the session
// bus, sent without waiting for a reply.
//
//   bus name     org.velquin.Menu
//   object path  /org/velquin/Menu
//   interface    org.velquin.Menu
//   method       AppleEvent(u eventClass, u eventID, a(uuay) parameters) -> nothing
//   method       Popup() -> nothing: open the whole menu at the pointer (velquin-menu --popup)
//
// Codes travel as their 32-bit values ('icns' = 0x69636E73); each parameter is its keyword,
// its descriptor type and its data bytes (a list is sent as its items' data, one after the
// other, each preceded by its type and length as two big-endian 32-bit words).

#include "toolbox/desktop/apple_events.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QDBusConnection;

namespace toolbox {

inline constexpr char kMenuBusName[] = "org.velquin.Menu";
inline constexpr char kMenuObjectPath[] = "/org/velquin/Menu";
inline constexpr char kMenuInterface[] = "org.velquin.Menu";
inline constexpr char kMenuEventMethod[] = "AppleEvent";
inline constexpr char kMenuPopupMethod[] = "Popup";

// The change-icon event the editor sends after changing the menu icon.
inline constexpr AEEventClass kVelquinMenuEventClass = FourCC("ZQKJ");
inline constexpr AEEventID kChangeIconEventID = FourCC("icns");

// Sends an event to Velquin Menu on the session bus (or the bus set with
// SetMenuLinkConnection). procNotFound when Velquin Menu is not on the bus; with kAEWaitReply
// the call waits for the menu's answer (up to the time-out) and a failed call gives
// connectionInvalid.
OSErr MenuLinkSend(const AppleEvent& event, AESendMode sendMode, int32_t timeOutInTicks);

// The connection events go out on, by the name it was opened with through
// QDBusConnection::connectToBus; empty restores the session bus.
void SetMenuLinkConnection(const QString& connectionName);

// Velquin Menu's end: takes the bus name, serves the object and hands each event that
// arrives to a callback on the thread of the connection's owner (the main thread).
class MenuLinkServer {
public:
    using Callback = std::function<void(const AppleEvent&)>;
    // Without a callback, events go to the handlers installed with AEInstallEventHandler.
    explicit MenuLinkServer(Callback callback = {});
    // What a Popup call does (before start); without one, Popup is not served.
    void setPopupHandler(std::function<void()> popup);
    ~MenuLinkServer();
    MenuLinkServer(const MenuLinkServer&) = delete;
    MenuLinkServer& operator=(const MenuLinkServer&) = delete;

    // Registers on the session bus (or the named connection). False when the bus is not
    // there or the name is taken (another Velquin Menu runs).
    bool start(const QString& connectionName = {});
    void stop();
    bool running() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace toolbox
