#pragma once
// The launch settings sheet: the six options of the Velquin module (bits 7 to 2 of gLaunchRec
// in the resource fork of "Velquin Setting"), on three tabs, written at every flip; the
// module's item list in the data fork is left alone. While tab 2 is up the sheet shows the
// applications, utilities and developer icons beside its options. Opened by 'LMoD'.

#include "toolbox/desktop/carbon_events.h"

#include <array>

namespace editor {

extern toolbox::WindowRef gLaunchWindow;
// Controls 300 to 307 of the open sheet, with entries 2, 3 and 4 the three icons it made.
extern std::array<toolbox::ControlRef, 8> gControl;

void ShowLaunchWindow();
toolbox::OSStatus LaunchWindowEventHandler(const toolbox::Event& event);
// Shows pane tab (1 to 3); the three icons are visible with tab 2 only.
void UpdateLaunchTabPane(int32_t tab);

} // namespace editor
