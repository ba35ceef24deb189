#pragma once
// The Edit menu: cut, copy, paste, clear and select all act on the text field that has the
// keyboard focus, in whichever of the editor's windows it is; with no text field focused they
// are disabled.

#include "toolbox/desktop/ui_types.h"

namespace editor {

// Carries out an Edit command on the focused text field. Returns whether command is one of
// the Edit menu's (taken even when there is no field to act on).
bool DoEditCommand(toolbox::MenuCommand command);
// Enables each Edit command that the focused text field can carry out now.
void UpdateEditMenu();
// Keeps the Edit menu up to date as the focus moves and text is selected (once per process).
void TrackEditFocus();

} // namespace editor
