#pragma once
// Access to files of the Preferences folder, shared by the readers and writers of this library.

#include "toolbox/files/files.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace common::detail {

// No real list file comes near this; a larger file is read up to here only, so that a stray
// huge file cannot exhaust memory.
inline constexpr std::size_t kMaxPrefFileBytes = 64u << 20;

// The FSSpec of a file in the Preferences folder. With create, a missing Preferences
// folder is created. Returns noErr when the file exists, fnfErr (with spec filled in) when
// only the folder does, or the Folder Manager's error.
toolbox::OSErr PrefSpec(std::string_view fileName, bool create, toolbox::FSSpec& spec);

// Reads up to maxBytes of a data fork through one open of the file, so that a writer that
// replaces the file meanwhile is seen entirely or not at all. length gets the fork's length.
toolbox::OSErr ReadForkPrefix(const toolbox::FSSpec& spec, std::size_t maxBytes,
                              std::vector<uint8_t>& bytes, int32_t& length);

// Reads a file of the Preferences folder of at most maxBytes: whole tells whether the bytes
// are the whole file (a longer file is read only so far, and its length alone makes it no
// valid record). A missing file gives fnfErr.
toolbox::OSErr ReadSmallPrefFile(std::string_view fileName, std::size_t maxBytes,
                                 std::vector<uint8_t>& bytes, bool& whole);

// Writes a whole data fork into the Preferences folder atomically, creating the folder and
// the file (creator 'ZQKO', type 'pref') when missing.
[[nodiscard]] toolbox::OSErr ReplacePrefFile(std::string_view fileName,
                                             std::span<const uint8_t> bytes);

} // namespace common::detail
