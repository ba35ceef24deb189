#pragma once
// The move settings sheet: the four options of a contextual-menu plug-in outside Velquin that
// moves items, or makes aliases of them, into the folders of a module's list. One sheet for two
// files: opened for "Move Items Setting" ('EMOD') or "Make Alias Setting" ('CMOD'), it shows and
// writes bits 7 to 4 of the settings resource of that file only (gCustomRecord, read afresh from
// defaults and the file at every opening). The module's list in the data fork is left alone.

#include "toolbox/desktop/carbon_events.h"
#include "toolbox/files/types.h"

#include <string_view>

namespace editor {

extern toolbox::WindowRef gMoveWindow;
// The file the open sheet edits (the last one opened once it closed).
extern toolbox::Str31 gConstName;

inline constexpr std::string_view kMoveItemsSettingFile = "Move Items Setting";
inline constexpr std::string_view kMakeAliasSettingFile = "Make Alias Setting";

// Opens the sheet on fileName (one of the two above), with label (shown as it is) naming the
// plug-in. Nothing happens when another window is open.
void ShowMoveWindow(std::string_view label, std::string_view fileName);
toolbox::OSStatus MoveWindowEventHandler(const toolbox::Event& event);

} // namespace editor
