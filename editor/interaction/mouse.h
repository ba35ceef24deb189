#pragma once
// What the mouse does to the list: selecting and deselecting a row, double-clicking it, the
// drag-reorder with its insertion marker and automatic scrolling, and the scroll bar's
// arrows and page areas.

#include <cstdint>

class QScrollBar;

namespace editor {

// Tick count at the end of the last click handled inside the list.
extern uint32_t gTick;

// The insertion marker's colour.
inline constexpr uint16_t kMarkerRed = 0x0000;
inline constexpr uint16_t kMarkerGreen = 0x6363;
inline constexpr uint16_t kMarkerBlue = 0x9292;

// A mouse-down anywhere in the main window: selects the row under the pointer (or none),
// opens the replace dialog on a double-click, and deselects on a click outside the list that
// hits no control.
void HandleMouseDown();
// One step of a drag-reorder: starts it when the pointer is over the list with a row
// selected, then moves the insertion slot after the pointer (one row per step while the
// pointer is above or below the list) and keeps the slot in view.
void HandleMouseDrag();
// Ends a drag-reorder: puts the dragged row at the slot and marks the list as changed.
void HandleMouseUp();

// Scroll bar part codes.
inline constexpr int16_t kControlUpButtonPart = 20;
inline constexpr int16_t kControlDownButtonPart = 21;
inline constexpr int16_t kControlPageUpPart = 22;
inline constexpr int16_t kControlPageDownPart = 23;
inline constexpr int16_t kControlIndicatorPart = 129;

// The scroll bar's live action: arrows and page areas move by one row and stop at 0 and the
// maximum; the thumb leaves the value where the user put it.
void HandleScrollBar(QScrollBar* control, int16_t part);
// Routes the bar's own actions (arrow and page clicks, key and thumb moves) to
// HandleScrollBar.
void SetScrollBarAction(QScrollBar* control);

} // namespace editor
