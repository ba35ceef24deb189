#pragma once
// Event handlers and commands (Carbon Event Manager) on Qt Widgets.
//
// Command events: clicking a button, triggering an action or picking another tab of a tab
// control (QTabWidget) that has a command (the dynamic property "command", four characters,
// set in Designer or with SetControlCommandID / SetMenuItemCommandID) delivers an Event
// {kEventClassCommand, kEventCommandProcess, commandID} to the handler installed on the
// window that holds it. Menu bar commands go to the
// window the menu bar is attached to (SetWindowMenuBar). A command the window's handler leaves
// unhandled (eventNotHandledErr) goes on to the application handler, and an unhandled 'quit'
// ends the event loop.
//
// Window events (close, activation, mouse, wheel, keys, contextual menu, drawing) reach the
// handler for the types it was installed for; eventNotHandledErr lets Qt's standard handling
// go on (a close proceeds), any other result stops it (a close is refused).

#include "toolbox/desktop/ui_types.h"

#include <QPoint>

#include <cstdint>
#include <functional>
#include <vector>

class QObject;

namespace toolbox {

inline constexpr OSType kEventClassCommand = FourCC("cmds");
inline constexpr OSType kEventClassMouse = FourCC("mous");
inline constexpr OSType kEventClassKeyboard = FourCC("keyb");
inline constexpr OSType kEventClassMenu = FourCC("menu");
inline constexpr OSType kEventClassWindow = FourCC("wind");
inline constexpr OSType kEventClassApplication = FourCC("appl");

inline constexpr uint32_t kEventCommandProcess = 1;
inline constexpr uint32_t kEventMouseDown = 1;
inline constexpr uint32_t kEventMouseUp = 2;
inline constexpr uint32_t kEventMouseDragged = 6;
inline constexpr uint32_t kEventMouseWheelMoved = 10;
inline constexpr uint32_t kEventRawKeyDown = 1;
inline constexpr uint32_t kEventRawKeyRepeat = 2;
inline constexpr uint32_t kEventMenuOpening = 4;
inline constexpr uint32_t kEventWindowDrawContent = 2;
inline constexpr uint32_t kEventWindowActivated = 5;
inline constexpr uint32_t kEventWindowClose = 72;
inline constexpr uint32_t kEventWindowContextualMenuSelect = 78;

// Standard commands.
inline constexpr MenuCommand kHICommandQuit = FourCC("quit");
inline constexpr MenuCommand kHICommandPreferences = FourCC("pref");
inline constexpr MenuCommand kHICommandOK = FourCC("ok  ");
inline constexpr MenuCommand kHICommandCancel = FourCC("not!");

struct EventTypeSpec {
    OSType eventClass = 0;
    uint32_t eventKind = 0;
    bool operator==(const EventTypeSpec&) const = default;
};

struct Event {
    OSType eventClass = 0;
    uint32_t kind = 0;
    WindowRef window = nullptr; // the window the handler is installed on
    // The widget the event arrived at; for kEventWindowDrawContent the content widget, which
    // the handler may paint on with a QPainter during the call.
    QWidget* target = nullptr;
    // kEventClassCommand
    MenuCommand commandID = 0;
    QObject* commandSource = nullptr; // the button or action that sent it (may be null)
    // kEventClassMouse and kEventWindowContextualMenuSelect: window coordinates, that is the
    // coordinates of the window's content widget (see GetWindowContent)
    QPoint where;
    int mouseButton = 0; // 1 = primary, 2 = secondary, 3 = middle
    int clickCount = 0;
    int32_t wheelDelta = 0; // > 0: wheel moved away from the user (scroll up)
    // The same turn as the platform measures it: 120 a notch, touchpads and fine wheels
    // sending fractions of one.
    int32_t wheelAngle = 0;
    // kEventWindowContextualMenuSelect: asked for from the keyboard (the menu key,
    // Shift+F10), not with the mouse; where is then no pointer's place.
    bool byKeyboard = false;
    // kEventClassKeyboard: the platform's character code (see input.h), 0 if none
    uint8_t charCode = 0;
    // keyboard and mouse: modifier bits of input.h (cmdKey, shiftKey, ...)
    uint32_t modifiers = 0;
    // kEventMenuOpening: the menu about to open
    MenuRef menu = nullptr;
};

// A handler returns noErr (handled: standard handling stops), eventNotHandledErr (standard
// handling goes on) or another error (for a close: the window stays open).
using EventHandler = std::function<OSStatus(const Event&)>;

// Installs handler on window for the given event types (replacing any handler installed
// before). Command events always need kEventClassCommand/kEventCommandProcess in types.
OSStatus InstallWindowEventHandler(WindowRef window, EventHandler handler,
                                   std::vector<EventTypeSpec> types);
OSStatus RemoveWindowEventHandler(WindowRef window);
// The handler that receives commands no window handled.
OSStatus InstallApplicationEventHandler(EventHandler handler);

// Sends a command event to window's handler, then (if unhandled) to the application handler.
// Returns the last handler's result (eventNotHandledErr when nobody handled it).
OSStatus ProcessHICommand(WindowRef window, MenuCommand command, QObject* source = nullptr);

// The Qt event loop.
void RunApplicationEventLoop();
void QuitApplicationEventLoop();

} // namespace toolbox
