#pragma once
// The options sheet: the five flags of the general preferences (gKey), on three tabs, written
// to "Velquin Keys" at every flip. Opened by the standard Preferences command.

#include "toolbox/desktop/carbon_events.h"

namespace editor {

extern toolbox::WindowRef gOptionWindow;
extern toolbox::ControlRef gTab2Ref; // 499, tabs 1 to 3

void ShowOptionWindow();
toolbox::OSStatus OptionWindowEventHandler(const toolbox::Event& event);

} // namespace editor
