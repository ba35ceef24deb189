#pragma once
// The menu icon sheet: the picture Velquin Menu shows in the tray. Its well (control 75) shows
// the current menu icon or the standard icon; an item dropped on the well, pasted into it or
// chosen with 'CIL2' becomes the menu icon, 'CIL1' goes back to the standard icon, and after
// every change (and after a cancelled choice) Velquin Menu is told to load its picture again.
// Opened by 'AMOD'.

#include "toolbox/desktop/carbon_events.h"
#include "toolbox/files/files.h"

#include <QPoint>
#include <QRect>

#include <cstdint>

class QMimeData;

namespace editor {

extern toolbox::WindowRef gIconWindow;
extern toolbox::ControlRef gIconWellRef; // control 75
// The drop target in the sheet's coordinates: the well's bounds inset by 2 pixels.
extern QRect gIconWellRect;
// The focus ring is drawn around gIconWellRect (a drag holding one item is over it).
extern bool gIconWellRing;

// The standard icon, 'ZQKL' 136 of the editor's own resources.
inline constexpr int16_t kStandardMenuIconFamily = 136;

// The alerts of the sheet: the item gave no picture; the menu icon could not be changed.
inline constexpr std::string_view kNoIconAlert = "Icon Err";
inline constexpr std::string_view kIconWriteAlert = "Icon Save Err";

void ShowIconWindow();
// noErr after 'clos', eventNotHandledErr for everything else (after doing the work).
toolbox::OSStatus IconWindowEventHandler(const toolbox::Event& event);

// Shows the menu icon file's picture in the well, or the standard icon when the file is
// absent or gives no image.
void SetImageWellPicture();
// Runs the choose dialog ("ChooseIcon") and makes the menu icon from the chosen item's
// contents when it is an icon file, else from its file manager icon. Whether one was chosen.
bool AcquireIconWithDialog();

// What became of a request to make the menu icon from an item.
enum class IconDocumentResult {
    Written,     // the new family replaced the menu icon file
    NoIcon,      // the item gave no picture: the file is as it was
    WriteFailed, // the family could not be written: the file is as it was
};
// Makes the family from item in memory (its contents when useContents and it is an icon
// file, else its file manager icon) and only then replaces the menu icon file with it. The
// user is told when the item gives no picture or the file cannot be written.
IconDocumentResult CreateIconDocument(const toolbox::FSSpec& item, bool useContents);

// The drag handlers, with where in the sheet's coordinates. A drag is taken only when it is
// exactly one file: URL naming an existing local object; the ring shows while such a drag is
// over gIconWellRect with the button down. noErr or dragNotAcceptedErr.
toolbox::OSErr IconWindowTrackingHandler(const QMimeData* data, QPoint where, bool buttonDown);
// The drop: refused outside gIconWellRect or for anything but one such file, before anything
// is touched. modifiers are the keys held at that moment: exactly Alt (optionKey) makes the
// icon from the file's own pictures, anything else from its file manager icon. Velquin Menu
// is told after every accepted drop.
toolbox::OSErr IconWindowReceiveHandler(const QMimeData* data, QPoint where, uint32_t modifiers);
// A paste into the well: the same as a drop of the clipboard without Alt.
toolbox::OSErr PasteIntoIconWell();

// Tells a running Velquin Menu to load its picture again (nothing happens when none runs).
void SendAppleEventToMenu();

} // namespace editor
