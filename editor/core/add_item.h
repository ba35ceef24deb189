#pragma once
// Adding items to the current list and replacing the selected one.

#include "toolbox/files/files.h"

#include <cstdint>
#include <optional>

namespace editor {

inline constexpr int16_t kAddMode = 1;     // insert a new item
inline constexpr int16_t kReplaceMode = 2; // replace the selected item

// Set while the files of a drop are added: new items then leave the selection where it is.
extern bool gDropCount;

// Adds an item for spec (a separator without one) below the selected row, or at the end
// with no selection; or replaces the selected item. Does nothing once the list holds 91
// items, or for a file that no longer exists.
void AddItem(const std::optional<toolbox::FSSpec>& spec, int16_t mode);

// Lets the user choose one object in the choose dialog, then adds it (mode 1) or replaces
// the selected item with it (mode 2).
toolbox::OSErr AddItemFromDialog(int16_t mode);

} // namespace editor
