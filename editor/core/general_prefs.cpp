/*
 * Holds the single KeyRecord that both calls pass to the common routines, returning their results
 * unchanged.
 */
#include "editor/core/general_prefs.h"

namespace editor {

common::KeyRecord gKey;

toolbox::OSErr ReadGeneralPreference() {
    return common::ReadGeneralPreference(gKey);
}

toolbox::OSErr WriteGeneralPreference() {
    return common::WriteGeneralPreference(gKey);
}

} // namespace editor
