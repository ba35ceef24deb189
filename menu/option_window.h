#pragma once
// The item options window: opened by Command-choosing (Ctrl) a menu entry, it shows the
// entry's file or folder (an alias file itself, not its target) and lets the user lock or
// unlock it and make it invisible or visible at once, edit its file type and creator, and pick
// one action run on OK: open it (with the Finder's choice of application or with one of
// module 1's items), move it to the Trash, show it in its folder, or nothing.
//
// The window ("MainDialog" of the nib "Options") is made on first use and kept, hidden,
// between uses. Escape and the window's close button dismiss it like an OK with no action and
// no type or creator written.

#include "menu/velquin.h"

#include "toolbox/desktop/carbon_events.h"

#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <string>

class QMenu;

namespace menu {

// ControlIDs (signature 'ZQKJ') of the window's controls.
enum OptionControl : int32_t {
    kOpenRadio = 1,
    kDeleteRadio = 2,
    kRevealRadio = 3,
    kNoActionRadio = 4,
    kLockedBox = 5,
    kInvisibleBox = 6,
    kIconWell = 300,
    kNameText = 301,
    kApplicationPopup = 302,
    kTypeField = 303,
    kCreatorField = 304,
    kTypeLabel = 305,
    kCreatorLabel = 306,
};

inline constexpr toolbox::MenuCommand kFinderChoiceCommand = toolbox::FourCC("POP!");
inline constexpr toolbox::MenuCommand kApplicationChoiceCommand = toolbox::FourCC("POP*");

// The window's state.
extern toolbox::WindowRef gOptionWindow; // made on first use, then kept
extern bool gOpenWindow;                 // the window is shown
extern QRect gWinRect;                   // its frame when last hidden (null: never shown)
extern FSSpec gGlobalSpec;               // the item, as the menu entry named it
extern FSSpec gCommandSpec;              // the chosen application; empty name: the Finder
extern std::array<toolbox::ControlRef, 6> gCtrlRef; // controls 1-6
extern toolbox::ControlRef gType;                   // control 303
extern toolbox::ControlRef gCreator;                // control 304
extern QRect gTypeRect, gCreatorRect;               // their bounds in window coordinates
extern QMenu* gPopupMenuRef;                        // the pop-up's menu
extern bool gIsFolder;                              // the item is a folder or a volume

// Fills the window for an item (which resolves) and shows it, or refills it when shown.
void ShowOptionWindow(const FSSpec& spec, bool showIcons);
toolbox::OSStatus OptionWindowEventHandler(const toolbox::Event& event);
void UpdateImageWell();
// Radio button n (1-4) on, the others off.
void SetRadioButton(int n);
// 1: locks or unlocks the item, 2: makes it invisible or visible, flipping what the file has
// now; the boxes then show the file's state read again.
void SetFileState(int state);
// The chosen action, then the type and creator when a field was edited (run on OK).
void HandleRadioButton();
// Sends one event about gGlobalSpec (as an alias record) to the Finder, by its signature.
OSErr SendAppleEvent(toolbox::AEEventClass eventClass, toolbox::AEEventID eventID);

// What the window asks of the user and what it tells them. The real ones are message boxes
// over the window; tests install their own.
struct OptionWindowPrompts {
    // The volume has no Trash: delete the named item for good?
    std::function<bool(const QString& itemName)> confirmDeleteForGood;
    // An action failed; the text says what and why.
    std::function<void(const QString& message)> reportFailure;
};
// Empty members take the message boxes.
void SetOptionWindowPrompts(OptionWindowPrompts prompts);

// Disposes of the window and its state (tests; the next ShowOptionWindow makes it again).
void DisposeOptionWindow();

// The four bytes of a type or creator as the fields show them: one character a byte
// (ISO 8859-1), zero bytes left out.
QString TextFromCode(OSType code);
// What a field's text stores: its first four characters as bytes, blank-padded ("abc" gives
// 'abc '; "" four blanks). Only characters of one byte are ever typed into a field.
OSType CodeFromText(const QString& text);

} // namespace menu
