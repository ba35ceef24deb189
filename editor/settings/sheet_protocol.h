#pragma once
// What every window over the main window shares: the menus are disabled while it is open,
// and windows are centred on the screen. The settings sheets share more: the protocol below,
// which opens a sheet from its nib window, sets its controls from the record on disk, writes
// every change at once and puts the main window's title and menus back however it closes.
// A sheet is its nib window plus a SettingsSheet table.

#include "editor/core/editor_resources.h" // EditorFamilyIcon
#include "toolbox/desktop/carbon_events.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/desktop/ui_types.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace editor {

// Set while another window of the editor is open over the main window.
extern bool gOtherWindowOpen;

inline constexpr int16_t kOtherWindowOpens = 1;
inline constexpr int16_t kOtherWindowCloses = 2;

// Mode 1: another window opened, disable About, the list, Edit, module and launcher menus and
// Preferences. Any other mode: enable them again, with the export entry only in module 7.
void ChangeMenuState(int16_t mode);

// Moves window to the middle of the main screen, 50 pixels above centre, and raises it.
void CenterWindow(toolbox::WindowRef window);

// ---- Images and tab panes -------------------------------------------------------------------

inline constexpr toolbox::OSType kSheetSignature = toolbox::FourCC("ZQKO");
inline constexpr toolbox::OSType kPaneSignature = toolbox::FourCC("PANE");

// The editor's own icon families ('ZQKL'): applications folder, developer, utilities.
inline constexpr int16_t kApplicationsFolderFamily = 132;
inline constexpr int16_t kDeveloperFamily = 135;
inline constexpr int16_t kUtilitiesFamily = 137;

// Icon types SetImageContent takes from the editor's families rather than the system set.
inline constexpr toolbox::OSType kApplicationsImage = toolbox::FourCC("home"); // family 132
inline constexpr toolbox::OSType kDeveloperImage = toolbox::FourCC("deva");    // family 135
inline constexpr toolbox::OSType kUtilitiesImage = toolbox::FourCC("util");    // family 137

// The icon SetImageContent shows for iconType: the editor's families for 'home', 'deva' and
// 'util' (installed under ('ZQKO', 'appi'), ('ZQKO', 'deva'), ('ZQKO', 'util')), the system
// icon set for any other type.
toolbox::IconRef ImageContentIcon(toolbox::OSType iconType);

// The left edge and size of the images SetImageContent creates.
inline constexpr int kImageLeft = 108;
inline constexpr int kImageSize = 16;

// With create: a new 16 x 16 image in window at (108, top), stored through controlRef; on
// 10.3 and later a picture of the icon on a light grey (0xE5E5E5) square, before that the icon
// alone. Without create: the icon goes into the image well *controlRef. Either way the
// control is redrawn. The image is drawn at the screen's scale whenever it paints.
void SetImageContent(toolbox::WindowRef window, toolbox::OSType iconType,
                     toolbox::ControlRef* controlRef, int16_t top, bool create);

// Shows the pane ('PANE', tab) of window and hides the other two; a tab outside 1 to 3
// hides all three.
void SetControlTabPane(toolbox::WindowRef window, int32_t tab);

// ---- The settings sheet protocol ------------------------------------------------------------

// A checkbox and the setting it stands for. With bit 0 the whole byte is an on/off flag: any
// byte that is not 0 shows as on, and a flip writes 0 for on and 1 for off (another tool may
// have stored 2 or 0xFF). Otherwise the checkbox stands for that bit of the byte.
struct CheckboxSetting {
    int32_t id = 0;
    toolbox::MenuCommand command = 0;
    uint8_t* byte = nullptr;
    uint8_t bit = 0;
};

// A radio button of the sheet's one radio group and the value it stores.
struct RadioSetting {
    int32_t id = 0;
    toolbox::MenuCommand command = 0;
    int16_t value = 0;
};

struct SettingsSheet {
    std::string_view windowName; // in the nib "main"
    std::string_view titleKey;   // the main window's title while the sheet is up (localised)
    toolbox::MenuCommand closeCommand = 0;
    std::vector<CheckboxSetting> checkboxes;
    int16_t* radioField = nullptr; // what the radio group sets
    std::vector<RadioSetting> radios;
    int32_t tabID = 0; // the tab control, 0 when none
    toolbox::MenuCommand tabCommand = 0;
    // Loads the record from disk (null: the record held in memory is shown).
    std::function<toolbox::OSErr()> load;
    // Writes the whole record.
    std::function<toolbox::OSErr()> save;
    // Fills the sheet's images once its controls are set.
    std::function<void(toolbox::WindowRef)> decorate;
    // Shows a tab (default: SetControlTabPane).
    std::function<void(toolbox::WindowRef, int32_t)> showTab;
    // The sheet's commands beyond checkboxes, radios, tab and close; true when taken.
    std::function<bool(toolbox::WindowRef, toolbox::MenuCommand)> otherCommand;
};

// Opens the sheet over the main window into window (nothing when another window is open or
// the nib window cannot be made) with handler as its event handler, which is to pass the
// events on to HandleSettingsSheetEvent. Returns whether it opened.
bool OpenSettingsSheet(const SettingsSheet& sheet, toolbox::WindowRef& window,
                       toolbox::EventHandler handler);

// The protocol's handling of a sheet's events: checkbox flips, radio choices and the tab, each
// change written at once (a failed write puts the value back, shows the control as it was and
// tells the user once per opening); the close command, Escape and the window manager's close
// button close it. Always eventNotHandledErr, after doing the work.
toolbox::OSStatus HandleSettingsSheetEvent(const SettingsSheet& sheet, toolbox::WindowRef& window,
                                           const toolbox::Event& event);

// Whether command is one of the sheet's own: a checkbox, a radio button, the tab or close.
// For the sheets whose handler reports the commands it takes as handled.
bool IsSettingsSheetCommand(const SettingsSheet& sheet, toolbox::MenuCommand command);

// noErr for a command event carrying one of the sheet's own commands, status otherwise.
toolbox::OSStatus TakenAsHandled(const SettingsSheet& sheet, const toolbox::Event& event,
                                 toolbox::OSStatus status);

// Closes an open sheet: hidden, disposed of, the main window's title back to the module's
// name, the menus enabled, gOtherWindowOpen cleared.
void CloseSettingsSheet(toolbox::WindowRef& window);

// Sets every radio button of the sheet to whether its value is the field's value (all off for
// a value none of them has).
void ShowRadioGroup(const SettingsSheet& sheet, toolbox::WindowRef window);

// The alert key shown when a setting cannot be written.
inline constexpr std::string_view kSettingWriteAlert = "Setting Err";

} // namespace editor
