#pragma once
// The editor's copies of the settings records its sheets edit. Each sheet reloads its record
// from disk when it opens and writes it whole at every change; the browse preferences sheet and
// the browse volumes sheet share the browse settings ("Browse Volumes Setting").

#include "common/settings_records.h"

namespace editor {

extern common::CustomPref gCustomPref;
extern common::ExtendPref gExtendPref;
extern common::SettingsRecord gMenuExtraRecord;
extern common::SettingsRecord gLaunchRec;
extern common::SettingsRecord gFolderRecord;
extern common::SettingsRecord gFavRecord;
// The record of the move settings sheet, for the file it was last opened on.
extern common::SettingsRecord gCustomRecord;

// Defaults, then the browse settings file.
toolbox::OSErr ReadCustomPref();
// Both browse records, 20 bytes.
[[nodiscard]] toolbox::OSErr SaveCustomPref();

// Back to the state of a fresh start (zero), for an editor started again in the same process.
void ResetSettingsRecords();

} // namespace editor
