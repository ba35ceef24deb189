#pragma once
// Replacing a whole file, both forks at once: for writers that make a file anew (an exported
// launcher) and must never leave half of one behind.

#include "toolbox/files/appledouble.h"
#include "toolbox/files/files.h"

#include <cstdint>
#include <span>

namespace toolbox {

// Puts a new file at spec: data as its data fork and sidecar as its AppleDouble sidecar (Finder
// info and resource fork). Any object of that name is replaced completely, whatever its old
// sidecar held; an alias file (a symbolic link) is replaced itself, never its target. With
// executable set the data fork may be run (every execute bit the file-creation mask allows).
//
// Both forks are written under temporary names in the same folder, flushed, and renamed over
// the old ones only when both are complete. On failure nothing is left of the new file and the
// old one (both forks) is as it was: dskFulErr for a full disk, permErr/wPrErr for a folder
// that cannot be written, dirNFErr for a missing folder, fLckdErr for a locked old file,
// dupFNErr when a folder has that name.
[[nodiscard]] OSErr ReplaceFileAtomically(const FSSpec& spec, std::span<const uint8_t> data,
                                          const AppleDouble& sidecar, bool executable);

} // namespace toolbox
