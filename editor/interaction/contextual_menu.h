#pragma once
// The contextual menu of a list row: replace, delete, move up, move down, and the About item.

#include <QString>

class QMenu;

namespace editor {

// The About item's title: the localised "About Text", or "About Velquin..." when that does
// not fit a 63-byte name.
QString ContextualAboutTitle();

// Shows the menu for the selected row and carries out the chosen command as the menu bar
// would: at the pointer, or, asked for from the keyboard, at the selected row.
void HandleContextualMenu(bool byKeyboard = false);

// The menu as HandleContextualMenu shows it (for a look at it without running it).
QMenu* NewContextualMenu();

} // namespace editor
