#pragma once
// The user's Trash: an object deleted from a window goes to the freedesktop Trash (through
// GIO), where the user can restore it, instead of being removed at once.

#include "toolbox/files/files.h"

#include <string>

namespace toolbox {

// The volume keeps no Trash the user could restore from (the operation is not supported on
// this volume).
inline constexpr OSErr kNoTrashOnVolumeErr = -123; // wrgVolTypErr

// Moves the object an FSSpec names to the Trash, with its sidecar. The rules of
// FSpDelete hold: a folder goes only when empty (sidecars do not count), a locked file stays
// (fLckdErr), an alias file (a symbolic link) goes itself, never its target, and a volume
// root never goes (fBsyErr). kNoTrashOnVolumeErr when the volume has no Trash; any other
// failure comes with the system's own words in `why` when given.
[[nodiscard]] OSErr FSpMoveToTrash(const FSSpec& spec, std::string* why = nullptr);

} // namespace toolbox
