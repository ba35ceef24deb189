#pragma once
// Windows and sheets (Window Manager) on Qt Widgets: a window is a top-level widget, usually
// made from a nib (nibs.h); a sheet is a window-modal dialog over its parent window.

#include "toolbox/desktop/ui_types.h"

#include <string>
#include <string_view>

namespace toolbox {

// The widget holding a window's content: a QMainWindow's central widget, else the window
// itself. Window coordinates are this widget's coordinates; mouse, wheel, contextual-menu and
// draw-content events are taken from it.
QWidget* GetWindowContent(WindowRef window);

// Hides the window and deletes it once control returns to the event loop, so a handler may
// dispose of the window whose button it is handling.
void DisposeWindow(WindowRef window);
void ShowWindow(WindowRef window);
void HideWindow(WindowRef window);
void SelectWindow(WindowRef window); // raise and activate

// Sheets: window-modal dialogs over parent. ShowSheetWindow reparents the sheet to parent.
OSStatus ShowSheetWindow(WindowRef sheet, WindowRef parent);
OSStatus HideSheetWindow(WindowRef sheet);

// Window titles (UTF-8).
void SetWTitle(WindowRef window, const Str255& title);
void SetWindowTitle(WindowRef window, std::string_view title);
std::string GetWindowTitle(WindowRef window);

} // namespace toolbox
