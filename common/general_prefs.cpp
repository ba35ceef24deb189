/*
 * Turns one small preferences file into two views, a full KeyRecord and a three-flag MenuKeyRec,
 * and writes it back from a KeyRecord. Both read functions set their defaults first, fetch the
 * file through ReadSmallPrefFile and parse it if it was read whole, so an early error return
 * leaves the defaults in place. The parsers work on plain bytes and do no file access.
 */
#include "common/general_prefs.h"

#include "common/pref_io.h"
#include "common/prefs_files.h"

#include "toolbox/files/byte_reader.h"

using namespace toolbox;
using namespace common::detail;

namespace common {

namespace {

// Only the length matters beyond the first 12 bytes.
constexpr std::size_t kReadLimit = kKeyFileSize;

} // namespace

KeyRecord ParseKeyRecord(std::span<const uint8_t> bytes) {
    KeyRecord key;
    const std::size_t n = bytes.size();
    // A 4-byte file passes this test: it sets module and showMenuIcons, then the loop stops at the
    // third slot and the other fields keep their defaults.
    if (n == 0 || n > kKeyFileSize || n % 2 != 0) return key;
    ByteReader in(bytes);
    if (!in.s16(key.module)) return key;
    // The slots that follow, as far as the bytes go; each flag is its slot's first byte.
    for (uint8_t* flag : {&key.showMenuIcons, &key.showRunningApps, &key.optionReveals,
                          &key.generalFlag4, &key.generalFlag5})
        if (!in.u8(*flag) || !in.skip(1)) break;
    return key;
}

std::array<uint8_t, kKeyFileSize> SerializeKeyRecord(const KeyRecord& key) {
    std::array<uint8_t, kKeyFileSize> bytes{0,
                                            0,
                                            key.showMenuIcons,
                                            key.showRunningApps,
                                            key.showRunningApps,
                                            key.optionReveals,
                                            key.optionReveals,
                                            0,
                                            key.generalFlag4,
                                            0,
                                            key.generalFlag5,
                                            0};
    // Fills the two leading zeros. The cast keeps the bit pattern, so a module of -1 is stored as
    // FF FF and reads back as -1.
    SetU16Field<0>(bytes, uint16_t(key.module));
    return bytes;
}

OSErr ReadGeneralPreference(KeyRecord& key) {
    key = KeyRecord();
    std::vector<uint8_t> bytes;
    bool whole = false;
    if (OSErr err = ReadSmallPrefFile(kGeneralPrefsFile, kReadLimit, bytes, whole); err != noErr)
        return err;
    // A 14-byte file arrives as its first 12 bytes, which would parse as a valid record. whole is
    // false then, so the defaults stand although the result is noErr.
    if (whole) key = ParseKeyRecord(bytes);
    return noErr;
}

OSErr WriteGeneralPreference(const KeyRecord& key) {
    const auto bytes = SerializeKeyRecord(key);
    return ReplacePrefFile(kGeneralPrefsFile, bytes);
}

MenuKeyRec ParseMenuKeyRec(std::span<const uint8_t> bytes) {
    // These values survive for any slot that is not read; a 2-byte file gives flags = 0 and
    // returns them unchanged.
    MenuKeyRec keyRec{1, 1, 1};
    const std::size_t n = bytes.size();
    // How many of the three flags a file of this length gives.
    const std::size_t flags = n == 4 ? 1 : n == 6 ? 2 : (n == 8 || n == 10 || n == 12) ? 3 : 0;
    // Each flag is the first byte of its slot.
    constexpr std::pair<std::size_t, std::size_t> kSlotOffsets[] = {
        {kShowMenuIcons, 2}, {kShowRunningApps, 4}, {kOptionReveals, 6}};
    const ByteReader in(bytes);
    for (std::size_t i = 0; i < flags; ++i)
        if (!in.u8At(kSlotOffsets[i].second, keyRec[kSlotOffsets[i].first])) break;
    return keyRec;
}

OSErr ReadMenuKeyRec(MenuKeyRec& keyRec) {
    keyRec = {1, 1, 1};
    std::vector<uint8_t> bytes;
    bool whole = false;
    if (OSErr err = ReadSmallPrefFile(kGeneralPrefsFile, kReadLimit, bytes, whole); err != noErr)
        return err;
    if (whole) keyRec = ParseMenuKeyRec(bytes);
    return noErr;
}

} // namespace common
