#pragma once
// The menu icon file "KRV_Menu.icns": the picture Velquin Menu shows in the tray, kept as an
// icon family in the menu icon folder with Finder info type 'pref', creator 'ZQKO', invisible.
// It is absent while the standard picture is used. Every change replaces it whole (new forks
// under temporary names, renamed over the old ones), so Velquin Menu never reads half a file,
// and the old file goes only once a new family has been made and written.

#include "toolbox/desktop/icon_family.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/files/files.h"

namespace editor {

inline constexpr char kMenuIconFileName[] = "KRV_Menu.icns";
inline constexpr toolbox::OSType kMenuIconFileType = toolbox::FourCC("pref");
inline constexpr toolbox::OSType kMenuIconFileCreator = toolbox::FourCC("ZQKO");
// The identity the sheet's icon is registered under while it is shown or converted.
inline constexpr toolbox::OSType kMenuIconCreator = toolbox::FourCC("ZQKO");
inline constexpr toolbox::OSType kMenuIconType = toolbox::FourCC("meic");

// The FSSpec of the menu icon file (fnfErr, with file filled in, while it is absent).
// With createFolder the menu icon folder is made when it is missing.
toolbox::OSErr LocateMenuIconFile(toolbox::FSSpec& file, bool createFolder = false);

// The family of item, made in memory. With useContents and an item that is itself an icon
// file, its own pictures: every image of an icon family (a regular file starting with the
// family's magic and a sane length), a PNG's picture, a drawing (.svg) drawn at each size.
// Otherwise, or when its contents give no picture, the icon the file manager shows for item
// (a folder's, an application's, a document's kind) in the usual sizes. Nothing but the
// first bytes of a file that is none of these is read. noSuchIconErr (or the File Manager's error
// for an item that is gone) when it yields no icon; family is empty then.
toolbox::OSErr MakeIconFamilyFromItem(const toolbox::FSSpec& item, bool useContents,
                                      toolbox::IconFamilyBytes& family);

// Puts family in place of the menu icon file, with its Finder info, in one replacement. On
// failure the old file (if any) is as it was and the error is returned.
[[nodiscard]] toolbox::OSErr WriteMenuIconFile(const toolbox::IconFamilyBytes& family);

// Removes the menu icon file and its sidecar; noErr when there was none.
[[nodiscard]] toolbox::OSErr DeleteMenuIconFile();

// The picture of the menu icon file, or a null icon when it is absent or gives no image.
toolbox::IconRef ReadMenuIcon();

} // namespace editor
