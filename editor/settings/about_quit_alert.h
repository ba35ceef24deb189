#pragma once
// The about window, the save-changes window and the alert sheet.

#include "toolbox/desktop/carbon_events.h"

#include <cstdint>
#include <string_view>

namespace editor {

extern toolbox::WindowRef gAboutWindow;
extern toolbox::WindowRef gQuitWindow;
extern toolbox::WindowRef gAlertWindow;

// The save-changes window's answer: 0 none yet, 1 save, 2 cancel, 3 do not save.
extern int16_t gAskSave;
inline constexpr int16_t kAskNone = 0;
inline constexpr int16_t kAskSave = 1;
inline constexpr int16_t kAskCancel = 2;
inline constexpr int16_t kAskDontSave = 3;

void ShowAboutWindow();
toolbox::OSStatus AboutWindowEventHandler(const toolbox::Event& event);

// Shows the save-changes window with the text of key and waits for its answer (gAskSave).
void ShowQuitWindow(std::string_view key);
toolbox::OSStatus QuitWindowEventHandler(const toolbox::Event& event);
void HideQuitWindow();

// Shows the text of key in a sheet on the main window, or on the settings sheet over (which
// keeps the menus as they are), and returns at once.
void ShowAlertWindow(std::string_view key, toolbox::WindowRef over = nullptr);
toolbox::OSStatus AlertWindowEventHandler(const toolbox::Event& event);

} // namespace editor
