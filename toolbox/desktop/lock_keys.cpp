/*
 * Asks the X server for the pointer state and reads the lock bit from its modifier mask.
 * CapsLockLocked borrows Qt's own X connection for this, and a failure at any step reads as false.
 */
#include "toolbox/desktop/lock_keys.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace toolbox {

bool CapsLockLockedOn(xcb_connection_t* connection) {
    if (!connection || xcb_connection_has_error(connection)) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return false;
    // The pointer query carries the keyboard's modifier state, locked modifiers included.
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr),
        &std::free);
    return pointer && (pointer->mask & XCB_MOD_MASK_LOCK);
}

bool CapsLockLocked() {
    // The interface is null when Qt runs on another platform, such as Wayland.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && CapsLockLockedOn(x11->connection());
}

} // namespace toolbox
