#pragma once
// The files that Velquin Editor and Velquin Menu share, all in the user's Preferences folder:
// the module item lists, the general preferences, the settings records and the recent items.

#include "common/general_prefs.h"
#include "common/item_list_file.h"
#include "common/module_table.h"
#include "common/recent_items.h"
#include "common/settings_records.h"

#include "toolbox/files/types.h"

#include <string_view>

namespace common {

// Every file here is created with this creator and type, in the system script.
inline constexpr toolbox::OSType kPrefsCreator = toolbox::FourCC("ZQKO");
inline constexpr toolbox::OSType kPrefsFileType = toolbox::FourCC("pref");

inline constexpr std::string_view kGeneralPrefsFile = "Velquin Keys";
inline constexpr std::string_view kBrowseSettingsFile = "Browse Volumes Setting";
inline constexpr std::string_view kRecentItemsFile = "Velquin Recent";

// Files whose resource fork holds a settings record (most are module files too).
inline constexpr std::string_view kLaunchSettingsFile = "Velquin Setting";
inline constexpr std::string_view kMenuSettingsFile = "Velquin Menu Setting";
inline constexpr std::string_view kOpenFolderSettingsFile = "Open Folder Setting";
inline constexpr std::string_view kFavoritesSettingsFile = "Favorites Items Setting";
inline constexpr std::string_view kMoveItemsSettingsFile = "Move Items Setting";
inline constexpr std::string_view kMakeAliasSettingsFile = "Make Alias Setting";

// The module files Velquin Menu reads.
inline constexpr std::string_view kVelquinModuleFile = "Velquin Setting";
inline constexpr std::string_view kOpenWebModuleFile = "Open Web Setting";
inline constexpr std::string_view kOpenDocumentModuleFile = "Open Document Setting";
inline constexpr std::string_view kOpenFolderModuleFile = "Open Folder Setting";
inline constexpr std::string_view kMenuModuleFile = "Velquin Menu Setting";
inline constexpr std::string_view kBrowseVolumesModuleFile = "Browse Volumes Settings";

} // namespace common
