#pragma once
// The browse volumes sheet: the Recent Items entry of Browse Volumes, how many recent items
// it shows, a button that forgets them, and one further stored option (gExtendPref of
// "Browse Volumes Setting"). Opened by '7mod'.

#include "toolbox/desktop/carbon_events.h"

namespace editor {

extern toolbox::WindowRef gParentWindow;

void ShowParentWindow();
toolbox::OSStatus ParentWindowEventHandler(const toolbox::Event& event);

} // namespace editor
