/*
 * Describes the favorites sheet as data and leaves opening it and handling its events to the
 * shared settings sheet code. The description ties one checkbox to a bit of gFavRecord and names
 * the functions that read and save that record.
 */
#include "editor/settings/favorites_window.h"

#include "editor/settings/settings_records.h"
#include "editor/settings/sheet_protocol.h"

namespace editor {

toolbox::WindowRef gFavWindow = nullptr;

using namespace toolbox::literals;

namespace {

const SettingsSheet& FavSheet() {
    // Built on first use and kept, so opening the sheet and handling its events work from the same
    // description.
    static const SettingsSheet sheet = [] {
        SettingsSheet s;
        s.windowName = "FavWindow";
        s.titleKey = "Favorites Items Setting";
        s.closeCommand = "cLOS"_4cc;
        s.checkboxes = {{502, "FPF1"_4cc, &gFavRecord[common::kSettingsOptionsByte],
                         common::kFavoriteFoldersAreSubmenus}};
        s.load = [] { return common::ReadFavPreferences(gFavRecord); };
        s.save = [] { return common::SaveFavPref(gFavRecord); };
        return s;
    }();
    return sheet;
}

} // namespace

void ShowFavoriteSettingWindow() {
    OpenSettingsSheet(FavSheet(), gFavWindow, FavWindowEventHandler);
}

toolbox::OSStatus FavWindowEventHandler(const toolbox::Event& event) {
    return TakenAsHandled(FavSheet(), event,
                          HandleSettingsSheetEvent(FavSheet(), gFavWindow, event));
}

} // namespace editor
