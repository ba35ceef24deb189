#pragma once
// The current module: switching between the nine lists and saving the current one.

#include "toolbox/files/types.h"

#include <cstdint>

namespace editor {

extern toolbox::Str31 gPreferenceName; // the current module's item list file name
extern toolbox::OSType gGenericIcon;   // icon type of its items whose target is missing
extern bool gNeedUpdate;               // the list has unsaved changes
// The current list's file holds more than was read (damaged, over the table's capacity or
// unreadable): the next save first keeps the file as a backup beside it.
extern bool gListNeedsBackup;

// Makes module (1-9; other values mean module 1) current: offers to save a changed list
// first, then loads the module's file. A cancelled prompt, or a save that failed, leaves
// everything as it was.
void SwitchModule(int16_t module);

// Writes the current list to the current module's file, backing the file up first when
// gListNeedsBackup. On failure the file is left as it was, the list stays marked as changed
// and the error is returned.
toolbox::OSErr SavePref();

// The export entry (third item of the menu that holds the launcher module's command).
void SetExportEntryEnabled(bool enabled);

} // namespace editor
