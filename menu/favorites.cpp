// The favorites setting: whether folders in the Favorites Items submenu open as submenus.

#include "menu/velquin.h"

namespace menu {

common::SettingsRecord gFavRecord{common::kFavoriteFoldersAreSubmenus, 0, 0, 0};
bool gFavCheck = false;

void ReadFavPreferences() {
    // Bit 7 is set, the other bits keep their values, then the record on disk replaces it.
    common::ReadFavPreferences(gFavRecord);
}

} // namespace menu
