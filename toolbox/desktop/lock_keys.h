#pragma once
// The keyboard's lock state, which Qt does not report: whether Caps Lock is locked on.

struct xcb_connection_t;

namespace toolbox {

// Whether Caps Lock is locked on, as the window system tells it: on X11 the keyboard state
// (XKB's effective modifiers, as the core protocol reports them). Wayland tells only the
// window that has the keyboard focus, and Qt passes none of it on: false there, and without a
// window system.
bool CapsLockLocked();
// The same question asked over an X connection of one's own.
bool CapsLockLockedOn(xcb_connection_t* connection);

} // namespace toolbox
