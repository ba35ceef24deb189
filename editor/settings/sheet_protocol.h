#pragma once
// What every window over the main window shares: the menus are disabled while it is open,
// and windows are centred on the screen.

#include "toolbox/desktop/ui_types.h"

namespace editor {

// Set while another window of the editor is open over the main window.
extern bool gOtherWindowOpen;

inline constexpr int16_t kOtherWindowOpens = 1;
inline constexpr int16_t kOtherWindowCloses = 2;

// Mode 1: another window opened, disable About, the list, Edit, module and launcher menus and
// Preferences. Any other mode: enable them again, with the export entry only in module 7.
void ChangeMenuState(int16_t mode);

// Moves window to the middle of the main screen, 50 pixels above centre, and raises it.
void CenterWindow(toolbox::WindowRef window);

} // namespace editor
