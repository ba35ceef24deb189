#pragma once
// The menu settings sheet: which optional entries Velquin Menu's main menu has (the bits of
// gMenuExtraRecord in "Velquin Menu Setting", settings_records.h), each with its icon. Opened by
// 'aMOD'.

#include "common/settings_records.h"
#include "toolbox/desktop/carbon_events.h"
#include "toolbox/desktop/icons.h"

namespace editor {

extern toolbox::WindowRef gMenuWindow;

void ShowMenuWindow();
toolbox::OSStatus MenuWindowEventHandler(const toolbox::Event& event);

// The icon of row index (0 to 6): the applications folder family for row 0, installed as
// ('ZQKO', 'mNU%'), then the system icons 'hdsk', 'tfav', 'thom', 'clps', 'fldr', 'gnet'.
// Another index leaves icon as it was.
void ImportResourcesIcon(int16_t index, toolbox::IconRef& icon);

// How far right the icon column lies for the installed localisation: 5 for French, 2 for
// German, 0 otherwise.
int MenuIconColumnOffset();

} // namespace editor
