#pragma once
// Inside the user-interface managers (nibs, controls, menus, event handlers): the "command"
// property of buttons and actions, their wiring to command events, and what the managers ask
// of the window handlers. Not for use outside toolbox/desktop.

#include "toolbox/desktop/ui_types.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QObject;

namespace toolbox::ui_detail {

// The command an object carries (0 when none): a four-character string, or a number.
MenuCommand CommandOf(const QObject* object);
void SetCommandProperty(QObject* object, MenuCommand command);

// Makes a button's clicks or an action's triggers send its command. formRoot is the form the
// object came from: an action outside any menu bar sends to that form's window.
void WireObject(QObject* object, QPointer<QWidget> formRoot);
// Wires every menu, button and action with a command under root (a freshly loaded form).
void WireTree(QWidget* root);
// Marks a submenu entry of parentMenu choosable, or no longer choosable.
void MakeChoosable(QMenu* parentMenu, QAction* entry, bool choosable);

// Whether window has a handler installed for that event type.
bool WindowWantsEvent(QWidget* window, OSType eventClass, uint32_t kind);

// Makes menuBar the root menu bar (kept by the Menu Manager, set by SetMenuBarFromNib).
void SetRootMenuBar(QMenuBar* menuBar);

} // namespace toolbox::ui_detail
