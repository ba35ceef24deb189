#pragma once
// Requests to the Finder from the main window: showing the selected item's file in the file
// manager, and opening a folder (the Favorites folder).

#include "toolbox/desktop/apple_events.h"
#include "toolbox/files/files.h"

namespace editor {

// Activates the Finder, then asks it to perform eventID ('mvis': reveal) on the selected
// row's file. Nothing for no selection, a separator or an item that no longer resolves.
void SendAppleEvent(toolbox::AEEventID eventID);

// Brings the Finder forward and asks it to open folder.
void OpenFolder(const toolbox::FSSpec& folder);

// Opens the user's Favorites folder in the Finder; nothing when the folder does not exist.
void OpenFavoritesFolder();

} // namespace editor
