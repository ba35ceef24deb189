#pragma once
// The favorites sheet: the one option of Velquin Menu's Favorites Items submenu, whether the
// folders listed there open as submenus (bit 7 of gFavRecord in "Favorites Items Setting"),
// written at every flip. Opened by 'FIMD'.

#include "toolbox/desktop/carbon_events.h"

namespace editor {

extern toolbox::WindowRef gFavWindow;

void ShowFavoriteSettingWindow();
toolbox::OSStatus FavWindowEventHandler(const toolbox::Event& event);

} // namespace editor
