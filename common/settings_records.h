#pragma once
// The settings records that the editor's settings sheets write and Velquin Menu reads.
//
// The browse settings file "Browse Volumes Setting" (data fork, 20 bytes, big-endian):
//   0-10   gCustomPref[0..10], one flag byte each        11      reserved (kept as read)
//   12     gExtendPref byte 0                             13      Recent Items entry
//   14-15  recent count, signed 16-bit                    16-19   reserved (kept as read)
// A file of at most 12 bytes is read into the start of gCustomPref, a file of exactly 20
// bytes is read whole; any other length is ignored.
//
// The settings resource: 'pref' ID 1, empty name, 4 bytes, in the resource fork of its file.
// Byte 0 holds the options as bits (0x80 first); bytes 1-3 are reserved and written back as
// read. Data fork and resource fork are written independently.

#include "toolbox/files/types.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace common {

// ---- Browse settings ------------------------------------------------------------------------

using CustomPref = std::array<uint8_t, 12>; // [11] is reserved

struct ExtendPref {
    uint8_t extraOption = 1;           // byte 0: stored only
    uint8_t showRecentItems = 1;       // byte 1: the "Recent Items" entry
    int16_t recentCount = 10;          // bytes 2-3: recent items shown
    std::array<uint8_t, 4> reserved{}; // bytes 4-7
    bool operator==(const ExtendPref&) const = default;
};

inline constexpr std::size_t kBrowseSettingsSize = 20;
inline constexpr std::size_t kCustomPrefSize = 12;
inline constexpr int16_t kDefaultRecentCount = 10;

// Sets entries 0..10 of customPref and the first three fields of extendPref to their
// defaults; customPref[11] and extendPref.reserved keep their values.
void SetBrowseDefaults(CustomPref& customPref, ExtendPref& extendPref);
// Applies the file's bytes by the length rule above (defaults must already be in place).
void ApplyBrowseSettings(std::span<const uint8_t> bytes, CustomPref& customPref,
                         ExtendPref& extendPref);
std::array<uint8_t, kBrowseSettingsSize> SerializeBrowseSettings(const CustomPref& customPref,
                                                                 const ExtendPref& extendPref);

// Defaults, then the browse settings file. Returns noErr, fnfErr (no file: defaults) or a read
// error (defaults). Used by the editor's sheets and by Velquin Menu at every menu build.
toolbox::OSErr ReadCustomPref(CustomPref& customPref, ExtendPref& extendPref);
// Writes all 20 bytes, creating the Preferences folder and the file when missing; atomic.
toolbox::OSErr SaveCustomPref(const CustomPref& customPref, const ExtendPref& extendPref);

// ---- Settings resources ---------------------------------------------------------------------

using SettingsRecord = std::array<uint8_t, 4>;

inline constexpr toolbox::ResType kSettingsResType = toolbox::FourCC("pref");
inline constexpr int16_t kSettingsResID = 1;

// Which record: each has its file (except Custom, whose file the caller names) and the rule
// applied to the record before reading.
enum class SettingsKind {
    Launch,    // gLaunchRec, "Velquin Setting": bits 7..2 set, 1..0 kept
    MenuExtra, // gMenuExtraRecord, "Velquin Menu Setting": bits 7..1 set, 0 kept
    Folder,    // gFolderRecord, "Open Folder Setting": bits 7..3 set, 2..1 cleared, 0 kept
    Favorites, // gFavRecord, "Favorites Items Setting": bit 7 set, 6..0 kept
    Custom,    // gCustomRecord, "Move Items Setting" / "Make Alias Setting": 0xCF 00 00 00
};

void ApplySettingsDefaultRule(SettingsKind kind, SettingsRecord& record);
// The file a kind lives in (empty for Custom, which has two).
std::string_view SettingsFileName(SettingsKind kind);

// The default rule, then resource 'pref' 1 of the named file's resource fork, when it exists
// (a shorter resource replaces only the bytes it has). Returns noErr when the resource was
// read, otherwise the reason the defaults stand (fnfErr, resFNotFound, resNotFound, ...).
toolbox::OSErr ReadSettingsRecord(std::string_view fileName, SettingsKind kind,
                                  SettingsRecord& record);
// Replaces resource 'pref' 1 of the named file with the record (empty name), creating the
// Preferences folder, the file and its resource fork when missing. Every other resource and
// the data fork stay as they were. A damaged resource fork is not overwritten (mapReadErr).
toolbox::OSErr WriteSettingsRecord(std::string_view fileName, const SettingsRecord& record);

// The named operations on each record.
toolbox::OSErr ReadLaunchPref(SettingsRecord& launchRec);
toolbox::OSErr SaveLaunchPref(const SettingsRecord& launchRec);
toolbox::OSErr ReadMenuExtraPreferences(SettingsRecord& menuExtraRecord);
toolbox::OSErr WriteMenuExtraPreferences(const SettingsRecord& menuExtraRecord);
toolbox::OSErr ReadFolderPref(SettingsRecord& folderRecord);
toolbox::OSErr SaveFolderPref(const SettingsRecord& folderRecord);
toolbox::OSErr ReadFavPreferences(SettingsRecord& favRecord);
toolbox::OSErr SaveFavPref(const SettingsRecord& favRecord);
// fileName: "Move Items Setting" or "Make Alias Setting" (gConstName).
toolbox::OSErr ReadMoveItemsPref(std::string_view fileName, SettingsRecord& customRecord);
toolbox::OSErr SaveMoveItemsPref(std::string_view fileName, const SettingsRecord& customRecord);

// ---- Recent items ---------------------------------------------------------------------------

// Empties "Velquin Recent" (length 0) when it exists; fnfErr and nothing created otherwise.
toolbox::OSErr ClearRecentPref();

} // namespace common
