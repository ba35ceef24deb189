#include "common/general_prefs.h"

#include "common/pref_io.h"
#include "common/prefs_files.h"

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
    if (n == 0 || n > kKeyFileSize || n % 2 != 0) return key;
    key.module = int16_t(ReadU16(bytes.data()));
    if (n >= 4) key.showMenuIcons = bytes[2];
    if (n >= 6) key.showRunningApps = bytes[4];
    if (n >= 8) key.optionReveals = bytes[6];
    if (n >= 10) key.generalFlag4 = bytes[8];
    if (n >= 12) key.generalFlag5 = bytes[10];
    return key;
}

std::array<uint8_t, kKeyFileSize> SerializeKeyRecord(const KeyRecord& key) {
    const uint16_t module = uint16_t(key.module);
    return {uint8_t(module >> 8), uint8_t(module),
            key.showMenuIcons,    key.showRunningApps,
            key.showRunningApps,  key.optionReveals,
            key.optionReveals,    0,
            key.generalFlag4,     0,
            key.generalFlag5,     0};
}

OSErr ReadGeneralPreference(KeyRecord& key) {
    key = KeyRecord();
    std::vector<uint8_t> bytes;
    bool whole = false;
    if (OSErr err = ReadSmallPrefFile(kGeneralPrefsFile, kReadLimit, bytes, whole); err != noErr)
        return err;
    if (whole) key = ParseKeyRecord(bytes);
    return noErr;
}

OSErr WriteGeneralPreference(const KeyRecord& key) {
    const auto bytes = SerializeKeyRecord(key);
    return ReplacePrefFile(kGeneralPrefsFile, bytes);
}

MenuKeyRec ParseMenuKeyRec(std::span<const uint8_t> bytes) {
    MenuKeyRec keyRec{1, 1, 1};
    const std::size_t n = bytes.size();
    if (n == 4) {
        keyRec[0] = bytes[2];
    } else if (n == 6) {
        keyRec[0] = bytes[2];
        keyRec[1] = bytes[4];
    } else if (n == 8 || n == 10 || n == 12) {
        keyRec[0] = bytes[2];
        keyRec[1] = bytes[4];
        keyRec[2] = bytes[6];
    }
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
