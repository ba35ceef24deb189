#pragma once
// The main window's one event handler: commands, keys, the wheel, menus and the close box,
// each routed to the code that does the work; and the menu items that follow the selection.

#include "toolbox/desktop/carbon_events.h"

#include <vector>

namespace editor {

// The event types the main window's handler is installed for.
std::vector<toolbox::EventTypeSpec> MainWindowEventTypes();

toolbox::OSStatus MainWindowEventHandler(const toolbox::Event& event);

// Items 4, 7, 9 and 10 of the list menu follow the selection; item 7 also needs a file item.
void DisableUnusedMenu();

// The 0.04-second timer: keeps a drag-reorder going while the mouse is held still.
void TimerProc();

// Carries out one command of the main window; false when the command is not one of its own.
bool DoMainWindowCommand(toolbox::MenuCommand command);

} // namespace editor
