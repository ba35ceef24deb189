#pragma once
// The editor's general preferences: the current module and the five flags, kept in
// "Velquin Keys" in the Preferences folder.

#include "common/general_prefs.h"
#include "toolbox/files/types.h"

namespace editor {

extern common::KeyRecord gKey;

// Fills gKey from the file, or with defaults.
toolbox::OSErr ReadGeneralPreference();
// Writes gKey to the file.
[[nodiscard]] toolbox::OSErr WriteGeneralPreference();

} // namespace editor
