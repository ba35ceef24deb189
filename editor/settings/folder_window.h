#pragma once
// The open-folder sheet: the seven options of the Open Folder module (bits 7 to 1 of
// gFolderRecord in the resource fork of "Open Folder Setting"), written at every flip; the
// module's item list in the data fork is left alone. Opened by 'fmOD'.

#include "toolbox/desktop/carbon_events.h"

namespace editor {

extern toolbox::WindowRef gFolderWindow;

void ShowFolderSettingWindow();
toolbox::OSStatus FolderWindowEventHandler(const toolbox::Event& event);

} // namespace editor
