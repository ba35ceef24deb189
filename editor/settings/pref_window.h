#pragma once
// The browse preferences sheet: how Velquin Menu's Browse Volumes submenu and its folder
// submenus are built (the eleven flags of gCustomPref), on three tabs. Opened by '7MoD'.

#include "toolbox/desktop/carbon_events.h"

namespace editor {

extern toolbox::WindowRef gPrefWindow;
extern toolbox::ControlRef gWellRef; // 300, the desktop icon
extern toolbox::ControlRef gTab1Ref; // 399, tabs 1 to 3
extern toolbox::ControlRef gHomeRef; // the four icons shown with tab 2
extern toolbox::ControlRef gApplicationRef;
extern toolbox::ControlRef gFavoritesRef;
extern toolbox::ControlRef gDevaRef;

void ShowPrefWindow();
toolbox::OSStatus PrefWindowEventHandler(const toolbox::Event& event);
// Shows pane tab; the four icons are visible with tab 2 only.
void UpdateTabPane(int32_t tab);

} // namespace editor
