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

// gCustomPref by flag, with the browse preferences sheet's command of each. A flag byte is 0
// (off) or 1 (on); Velquin Menu takes any byte that is not 0 as on.
inline constexpr std::size_t kShowDesktopContents = 0;     // 'PRF1' Browse Volumes ends with them
inline constexpr std::size_t kShowHome = 1;                // 'PRF2' a Home entry
inline constexpr std::size_t kShowApplications = 2;        // 'PRF3' an Applications entry
inline constexpr std::size_t kShowFavorites = 3;           // 'PRF4' a Favorites entry
inline constexpr std::size_t kShowInvisibleItems = 4;      // 'PRF5' in folder submenus
inline constexpr std::size_t kIcnsFilesShowTheirImage = 5; // 'PRF6' as their menu icon
inline constexpr std::size_t kLeaveOutAppSuffix = 6;       // 'PRF7' ".app" left out of names
inline constexpr std::size_t kApplicationsArePlainEntries = 7; // 'PRF8' never submenus
inline constexpr std::size_t kShowUnixItemsAtVolumeRoot = 8;   // 'PRF9'
inline constexpr std::size_t kShowDeveloper = 9;               // 'PRFA' a Developer entry
inline constexpr std::size_t kResolveAliasFiles = 10;          // 'PRFB' met while listing a folder
inline constexpr std::size_t kCustomPrefReserved = 11;         // no command; written back as read

struct ExtendPref {
    uint8_t extraOption = 1;           // byte 0: stored only (the 'PAR3' option)
    uint8_t showRecentItems = 1;       // byte 1: the "Recent Items" entry ('SRFD')
    int16_t recentCount = 10;          // bytes 2-3: recent items shown
    std::array<uint8_t, 4> reserved{}; // bytes 4-7
    bool operator==(const ExtendPref&) const = default;
};

// The recent counts the browse volumes sheet offers ('FL05', 'FL10', 'FL15', 'FL20'); the file
// may hold any other.
inline constexpr std::array<int16_t, 4> kRecentCountChoices{5, 10, 15, 20};

inline constexpr std::size_t kBrowseSettingsSize = 20;
inline constexpr std::size_t kCustomPrefSize = 12;
inline constexpr int16_t kDefaultRecentCount = 10;

// Sets the flags of customPref and the first three fields of extendPref to their defaults;
// customPref[kCustomPrefReserved] and extendPref.reserved keep their values.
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
[[nodiscard]] toolbox::OSErr SaveCustomPref(const CustomPref& customPref,
                                            const ExtendPref& extendPref);

// ---- Settings resources ---------------------------------------------------------------------

using SettingsRecord = std::array<uint8_t, 4>;

// Byte 0 of a record holds its options as bits; bytes 1-3 are reserved.
inline constexpr std::size_t kSettingsOptionsByte = 0;

// gLaunchRec ("Velquin Setting"), the launch settings sheet's six options ('LW1%' to 'LW6%'),
// stored only: no program of the system reads them. Bits 1 and 0 have no option.
inline constexpr uint8_t kLaunchOption1 = 0x80;
inline constexpr uint8_t kLaunchOption2 = 0x40;
inline constexpr uint8_t kLaunchOption3 = 0x20;
inline constexpr uint8_t kLaunchOption4 = 0x10;
inline constexpr uint8_t kLaunchOption5 = 0x08;
inline constexpr uint8_t kLaunchOption6 = 0x04;
inline constexpr std::array<uint8_t, 6> kLaunchOptions{
    kLaunchOption1, kLaunchOption2, kLaunchOption3, kLaunchOption4, kLaunchOption5, kLaunchOption6};

// gMenuExtraRecord ("Velquin Menu Setting"): the entries of Velquin Menu's main menu, in the
// menu settings sheet's order ('mPF0' to 'mPF6'). Bit 0 has no option.
inline constexpr uint8_t kMenuShowsApplications = 0x80;   // 'mPF0'
inline constexpr uint8_t kMenuShowsBrowseVolumes = 0x40;  // 'mPF1'
inline constexpr uint8_t kMenuShowsFavoritesItems = 0x20; // 'mPF2'
inline constexpr uint8_t kMenuShowsVelquin = 0x10;        // 'mPF3'
inline constexpr uint8_t kMenuShowsOpenDocument = 0x08;   // 'mPF4'
inline constexpr uint8_t kMenuShowsOpenFolder = 0x04;     // 'mPF5'
inline constexpr uint8_t kMenuShowsOpenWebPage = 0x02;    // 'mPF6'
inline constexpr std::array<uint8_t, 7> kMenuExtraOptions{
    kMenuShowsApplications, kMenuShowsBrowseVolumes, kMenuShowsFavoritesItems, kMenuShowsVelquin,
    kMenuShowsOpenDocument, kMenuShowsOpenFolder,    kMenuShowsOpenWebPage};

// gFolderRecord ("Open Folder Setting"), the open-folder sheet's seven options ('OF%1' to
// 'OF%7'), stored only. Bit 0 has no option.
inline constexpr uint8_t kFolderOption1 = 0x80;
inline constexpr uint8_t kFolderOption2 = 0x40;
inline constexpr uint8_t kFolderOption3 = 0x20;
inline constexpr uint8_t kFolderOption4 = 0x10;
inline constexpr uint8_t kFolderOption5 = 0x08;
inline constexpr uint8_t kFolderOption6 = 0x04;
inline constexpr uint8_t kFolderOption7 = 0x02;
inline constexpr std::array<uint8_t, 7> kFolderOptions{
    kFolderOption1, kFolderOption2, kFolderOption3, kFolderOption4,
    kFolderOption5, kFolderOption6, kFolderOption7};

// gFavRecord ("Favorites Items Setting"): folders listed in the Favorites Items submenu open
// as submenus of their own ('FPF1'). Bits 6 to 0 have no option.
inline constexpr uint8_t kFavoriteFoldersAreSubmenus = 0x80;
inline constexpr std::array<uint8_t, 1> kFavoritesOptions{kFavoriteFoldersAreSubmenus};

// gCustomRecord ("Move Items Setting", "Make Alias Setting"), the move settings sheet's four
// options ('mOV1' to 'mOV4'), read by contextual-menu plug-ins outside the system. Bits 3 to 0
// have no option and are set in a record made from defaults.
inline constexpr uint8_t kMoveOption1 = 0x80;
inline constexpr uint8_t kMoveOption2 = 0x40;
inline constexpr uint8_t kMoveOption3 = 0x20;
inline constexpr uint8_t kMoveOption4 = 0x10;
inline constexpr uint8_t kMoveBitsWithoutOption = 0x0F;
inline constexpr std::array<uint8_t, 4> kMoveOptions{kMoveOption1, kMoveOption2, kMoveOption3,
                                                     kMoveOption4};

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
[[nodiscard]] toolbox::OSErr WriteSettingsRecord(std::string_view fileName,
                                                 const SettingsRecord& record);

// The named operations on each record.
toolbox::OSErr ReadLaunchPref(SettingsRecord& launchRec);
[[nodiscard]] toolbox::OSErr SaveLaunchPref(const SettingsRecord& launchRec);
toolbox::OSErr ReadMenuExtraPreferences(SettingsRecord& menuExtraRecord);
[[nodiscard]] toolbox::OSErr WriteMenuExtraPreferences(const SettingsRecord& menuExtraRecord);
toolbox::OSErr ReadFolderPref(SettingsRecord& folderRecord);
[[nodiscard]] toolbox::OSErr SaveFolderPref(const SettingsRecord& folderRecord);
toolbox::OSErr ReadFavPreferences(SettingsRecord& favRecord);
[[nodiscard]] toolbox::OSErr SaveFavPref(const SettingsRecord& favRecord);
// fileName: "Move Items Setting" or "Make Alias Setting" (gConstName).
toolbox::OSErr ReadMoveItemsPref(std::string_view fileName, SettingsRecord& customRecord);
[[nodiscard]] toolbox::OSErr SaveMoveItemsPref(std::string_view fileName,
                                               const SettingsRecord& customRecord);

// ---- Recent items ---------------------------------------------------------------------------

// Empties "Velquin Recent" (length 0) when it exists; fnfErr and nothing created otherwise.
[[nodiscard]] toolbox::OSErr ClearRecentPref();

} // namespace common
