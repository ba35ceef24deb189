#pragma once
// Quitting, and the check before a module switch: the prompt to save a changed list.

#include <cstdint>

namespace editor {

inline constexpr int16_t kQuitMode = 1;         // quit the editor
inline constexpr int16_t kModuleSwitchMode = 2; // the check before a module switch

// With a changed list, asks whether to save it ("Quit Alerts" when quitting, "List Alerts"
// before a switch). Returns -1 when the editor must stay on the list: the user cancelled, the
// prompt closed without an answer, or the save failed (then the alert sheet says so).
// Otherwise returns 0, having ended the event loop in quit mode.
int16_t PerformQuit(int16_t mode);

// Set once the user has chosen to quit: the windows that close as the application ends
// must not ask again.
extern bool gQuitting;

} // namespace editor
