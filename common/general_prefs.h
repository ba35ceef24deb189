#pragma once
// The general preferences file "Velquin Keys": six 2-byte slots, 12 bytes in all.
//
//   0-1  module (signed 16-bit big-endian)
//   2    showMenuIcons     3  copy of showRunningApps
//   4    showRunningApps   5  copy of optionReveals
//   6    optionReveals     7  0
//   8    generalFlag4      9  0
//   10   generalFlag5      11 0
//
// Readers take the first byte of each slot. Files of 2, 4, 6, 8 or 10 bytes hold the first
// slots only; any other length is ignored as a whole.

#include "toolbox/files/types.h"

#include <array>
#include <cstdint>
#include <span>

namespace common {

struct KeyRecord {
    int16_t module = 1;
    uint8_t showMenuIcons = 1;
    uint8_t showRunningApps = 1;
    uint8_t optionReveals = 1;
    uint8_t generalFlag4 = 1;
    uint8_t generalFlag5 = 0;
    bool operator==(const KeyRecord&) const = default;
};

inline constexpr std::size_t kKeyFileSize = 12;

// The editor's reading of the file's bytes: defaults, then the slots a valid length holds.
KeyRecord ParseKeyRecord(std::span<const uint8_t> bytes);
std::array<uint8_t, kKeyFileSize> SerializeKeyRecord(const KeyRecord& key);

// Fills key from "Velquin Keys", or with defaults when the folder or the file is missing or
// its length is not valid. Creates nothing. Returns noErr, fnfErr (missing) or a read error;
// key holds usable values in every case.
toolbox::OSErr ReadGeneralPreference(KeyRecord& key);
// Writes the 12 bytes of key, creating the Preferences folder and the file when missing.
// The data fork is replaced atomically; a failure leaves the old file and is returned.
[[nodiscard]] toolbox::OSErr WriteGeneralPreference(const KeyRecord& key);

// Velquin Menu's reading: gKeyRec[0..2] = showMenuIcons, showRunningApps, optionReveals.
// It starts from 1, 1, 1 and takes offset 2 from a 4-byte file, offsets 2 and 4 from a
// 6-byte file and offsets 2, 4 and 6 from a file of 8, 10 or 12 bytes; other lengths change
// nothing. It never reads the module or the last two flags.
using MenuKeyRec = std::array<uint8_t, 3>;
inline constexpr std::size_t kShowMenuIcons = 0;   // an icon on every entry
inline constexpr std::size_t kShowRunningApps = 1; // the running applications listed
inline constexpr std::size_t kOptionReveals = 2;   // choosing with Option reveals the item
MenuKeyRec ParseMenuKeyRec(std::span<const uint8_t> bytes);
toolbox::OSErr ReadMenuKeyRec(MenuKeyRec& keyRec);

} // namespace common
