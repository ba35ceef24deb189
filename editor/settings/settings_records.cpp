/*
 * Holds the records that the settings sheets edit in memory. The two wrappers read and save
 * gCustomPref and gExtendPref as a pair, which is why two sheets can share them.
 */
#include "editor/settings/settings_records.h"

namespace editor {

common::CustomPref gCustomPref{};
common::ExtendPref gExtendPref{};
common::SettingsRecord gMenuExtraRecord{};
common::SettingsRecord gLaunchRec{};
common::SettingsRecord gFolderRecord{};
common::SettingsRecord gFavRecord{};
common::SettingsRecord gCustomRecord{};

toolbox::OSErr ReadCustomPref() {
    return common::ReadCustomPref(gCustomPref, gExtendPref);
}

toolbox::OSErr SaveCustomPref() {
    return common::SaveCustomPref(gCustomPref, gExtendPref);
}

// Assigns in place, so pointers that sheet tables hold into these records stay valid.
void ResetSettingsRecords() {
    gCustomPref = {};
    // Spells out the zeros, so the result does not depend on any default member values of the
    // type.
    gExtendPref = common::ExtendPref{0, 0, 0, {}};
    gMenuExtraRecord = {};
    gLaunchRec = {};
    gFolderRecord = {};
    gFavRecord = {};
    gCustomRecord = {};
}

} // namespace editor
