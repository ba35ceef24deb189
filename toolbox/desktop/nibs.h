#pragma once
// Windows, controls, menus and command events ("Carbon UI") on Qt Widgets.
//
// A nib is a Qt Designer form loaded at run time: window W of nib N is the form
// "resources/nibs/N/W.ui", embedded as ":/nibs/N/W.ui" (directories added with
// AddNibSearchDirectory are searched first, so tests can bring forms of their own).
//
// Dynamic properties set in Designer carry what the platform kept in its nibs:
//   controlSignature (string, four characters) + controlID (int)  -> a ControlID
//   command (string, four characters)  on buttons, check boxes, radio buttons and actions
//   submenuParentChoosable (bool)      on a QMenu: choosing its title sends its own command
//                                      (the command of the QMenu's menuAction(), taken from
//                                      the QMenu's own "command" property)
//
// Command events: clicking a button or triggering an action that has a command delivers an
// Event {kEventClassCommand, kEventCommandProcess, commandID} to the handler installed on
// the window that holds it. Menu bar commands go to the window the menu bar is attached to
// (SetWindowMenuBar). A command the window's handler leaves unhandled (eventNotHandledErr)
// goes on to the application handler, and an unhandled 'quit' ends the event loop.
//
// Window events (close, activation, mouse, wheel, keys, contextual menu, drawing) reach the
// handler for the types it was installed for; eventNotHandledErr lets Qt's standard handling
// go on (a close proceeds), any other result stops it (a close is refused).
//
// Menus are addressed the platform's way: items by 1-based position in their menu, every
// action counting (separators and submenu entries included); index 0 is the whole menu.
// A menu disabled as a whole sends no command from any of its items, keyboard shortcuts
// included, whatever the items' own state.
//
// Choosable submenu parents: Qt opens a submenu when its entry is clicked and never triggers
// the entry itself. A menu marked choosable (SetMenuItemSubmenuParentChoosable or the
// property above) gets an event filter on the menu that shows the entry: releasing the left
// button on the entry, or pressing Return/Enter while it is the active entry, triggers the
// entry's command and closes the menus. Pointing at the entry still opens the submenu.

#include "toolbox/files/types.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class QMenu;
class QMenuBar;
class QObject;
class QIcon;

namespace toolbox {

using WindowRef = QWidget*;
using ControlRef = QWidget*;
using MenuRef = QMenu*;
using MenuBarRef = QMenuBar*;
using MenuItemIndex = uint16_t;
using MenuCommand = uint32_t;

inline constexpr OSStatus menuItemNotFoundErr = -5620;
inline constexpr OSStatus errUnknownControl = -30584;
inline constexpr OSStatus kIBCarbonRuntimeCantFindNibFile = -10960;
inline constexpr OSStatus kIBCarbonRuntimeCantFindObject = -10962;
inline constexpr OSStatus kIBCarbonRuntimeObjectNotOfRequestedType = -10961;

// ---- Events ---------------------------------------------------------------------------------

inline constexpr OSType kEventClassCommand = FourCC("cmds");
inline constexpr OSType kEventClassMouse = FourCC("mous");
inline constexpr OSType kEventClassKeyboard = FourCC("keyb");
inline constexpr OSType kEventClassMenu = FourCC("menu");
inline constexpr OSType kEventClassWindow = FourCC("wind");
inline constexpr OSType kEventClassApplication = FourCC("appl");

inline constexpr uint32_t kEventCommandProcess = 1;
inline constexpr uint32_t kEventMouseDown = 1;
inline constexpr uint32_t kEventMouseUp = 2;
inline constexpr uint32_t kEventMouseDragged = 6;
inline constexpr uint32_t kEventMouseWheelMoved = 10;
inline constexpr uint32_t kEventRawKeyDown = 1;
inline constexpr uint32_t kEventRawKeyRepeat = 2;
inline constexpr uint32_t kEventMenuOpening = 4;
inline constexpr uint32_t kEventWindowDrawContent = 2;
inline constexpr uint32_t kEventWindowActivated = 5;
inline constexpr uint32_t kEventWindowClose = 72;
inline constexpr uint32_t kEventWindowContextualMenuSelect = 78;

// Standard commands.
inline constexpr MenuCommand kHICommandQuit = FourCC("quit");
inline constexpr MenuCommand kHICommandPreferences = FourCC("pref");
inline constexpr MenuCommand kHICommandOK = FourCC("ok  ");
inline constexpr MenuCommand kHICommandCancel = FourCC("not!");

struct EventTypeSpec {
    OSType eventClass = 0;
    uint32_t eventKind = 0;
    bool operator==(const EventTypeSpec&) const = default;
};

struct Event {
    OSType eventClass = 0;
    uint32_t kind = 0;
    WindowRef window = nullptr; // the window the handler is installed on
    // The widget the event arrived at; for kEventWindowDrawContent the content widget, which
    // the handler may paint on with a QPainter during the call.
    QWidget* target = nullptr;
    // kEventClassCommand
    MenuCommand commandID = 0;
    QObject* commandSource = nullptr; // the button or action that sent it (may be null)
    // kEventClassMouse and kEventWindowContextualMenuSelect: window coordinates, that is the
    // coordinates of the window's content widget (see GetWindowContent)
    QPoint where;
    int mouseButton = 0; // 1 = primary, 2 = secondary, 3 = middle
    int clickCount = 0;
    int32_t wheelDelta = 0; // > 0: wheel moved away from the user (scroll up)
    // kEventClassKeyboard: the platform's character code (see input.h), 0 if none
    uint8_t charCode = 0;
    // keyboard and mouse: modifier bits of input.h (cmdKey, shiftKey, ...)
    uint32_t modifiers = 0;
    // kEventMenuOpening: the menu about to open
    MenuRef menu = nullptr;
};

// A handler returns noErr (handled: standard handling stops), eventNotHandledErr (standard
// handling goes on) or another error (for a close: the window stays open).
using EventHandler = std::function<OSStatus(const Event&)>;

// Installs handler on window for the given event types (replacing any handler installed
// before). Command events always need kEventClassCommand/kEventCommandProcess in types.
OSStatus InstallWindowEventHandler(WindowRef window, EventHandler handler,
                                   std::vector<EventTypeSpec> types);
OSStatus RemoveWindowEventHandler(WindowRef window);
// The handler that receives commands no window handled.
OSStatus InstallApplicationEventHandler(EventHandler handler);

// Sends a command event to window's handler, then (if unhandled) to the application handler.
// Returns the last handler's result (eventNotHandledErr when nobody handled it).
OSStatus ProcessHICommand(WindowRef window, MenuCommand command, QObject* source = nullptr);

// The Qt event loop.
void RunApplicationEventLoop();
void QuitApplicationEventLoop();

// ---- Nibs -----------------------------------------------------------------------------------

// A reference to an opened nib (a name; forms are read when a window is created from it).
struct IBNibRefData;
using IBNibRef = std::shared_ptr<IBNibRefData>;

// Directories searched for "<nib>/<window>.ui" before the embedded resources.
void AddNibSearchDirectory(const std::string& directory);

// kIBCarbonRuntimeCantFindNibFile when no form of that nib exists anywhere.
OSStatus CreateNibReference(std::string_view nibName, IBNibRef& outNib);
void DisposeNibReference(IBNibRef& nib);

// Loads the form of windowName (hidden). Its buttons and actions with a command are wired
// to the command events. kIBCarbonRuntimeCantFindObject when the form is missing or broken.
// A dialog form (QDialog) does not hide itself on Escape or on the window manager's close
// button: it closes through its commands, or a close handler returning eventNotHandledErr.
OSStatus CreateWindowFromNib(const IBNibRef& nib, std::string_view windowName,
                             WindowRef& outWindow);
// Convenience: nib name and window name in one step; nullptr on failure.
WindowRef CreateWindowFromNib(std::string_view nibName, std::string_view windowName);

// A menu bar from a form: the form's top level is a QMainWindow whose menu bar is taken, or a
// QMenuBar itself. Its actions and menus are wired to command and menu-opening events.
OSStatus CreateMenuBarFromNib(const IBNibRef& nib, std::string_view menuBarName,
                              MenuBarRef& outMenuBar);
// Creates the menu bar and makes it the application's root menu (see AcquireRootMenu).
OSStatus SetMenuBarFromNib(const IBNibRef& nib, std::string_view menuBarName);
// The root menu bar set by SetMenuBarFromNib (nullptr before).
MenuBarRef AcquireRootMenu();
// Attaches a menu bar to a window (QMainWindow::setMenuBar, or the top of a plain widget's
// layout); the window then receives its commands and menu-opening events. The window takes
// ownership of the menu bar.
void SetWindowMenuBar(WindowRef window, MenuBarRef menuBar);

// The widget holding a window's content: a QMainWindow's central widget, else the window
// itself. Window coordinates are this widget's coordinates; mouse, wheel, contextual-menu and
// draw-content events are taken from it.
QWidget* GetWindowContent(WindowRef window);

// Hides the window and deletes it once control returns to the event loop, so a handler may
// dispose of the window whose button it is handling.
void DisposeWindow(WindowRef window);
void ShowWindow(WindowRef window);
void HideWindow(WindowRef window);
void SelectWindow(WindowRef window); // raise and activate

// Sheets: window-modal dialogs over parent. ShowSheetWindow reparents the sheet to parent.
OSStatus ShowSheetWindow(WindowRef sheet, WindowRef parent);
OSStatus HideSheetWindow(WindowRef sheet);

// Window titles (UTF-8).
void SetWTitle(WindowRef window, const Str255& title);
void SetWindowTitle(WindowRef window, std::string_view title);
std::string GetWindowTitle(WindowRef window);

// ---- Controls -------------------------------------------------------------------------------

struct ControlID {
    OSType signature = 0;
    int32_t id = 0;
    bool operator==(const ControlID&) const = default;
};

// The first widget under window (window itself included) carrying that ControlID.
ControlRef GetControlByID(WindowRef window, const ControlID& id);
OSStatus GetControlByID(WindowRef window, const ControlID* id, ControlRef* outControl);
// The ControlID of a control ({0, 0} when it has none).
ControlID GetControlID(ControlRef control);

// Control values, the platform's way:
//   QAbstractSlider (scroll bars, sliders), QProgressBar, QSpinBox: value, minimum, maximum
//   QAbstractButton: 1 checked, 0 unchecked (maximum 1)
//   QComboBox, QTabWidget, QTabBar, QStackedWidget: 1-based current index (maximum = count)
//   a widget holding radio buttons (a radio group): 1-based index of the checked button
//   among its QRadioButton descendants, 0 when none (maximum = their count)
// Setting a value does not send the control's command (as on the platform).
void SetControlValue(ControlRef control, int32_t value);
int32_t GetControlValue(ControlRef control);
void SetControl32BitValue(ControlRef control, int32_t value);
int32_t GetControl32BitValue(ControlRef control);
void SetControl32BitMaximum(ControlRef control, int32_t maximum);
int32_t GetControl32BitMaximum(ControlRef control);
void SetControl32BitMinimum(ControlRef control, int32_t minimum);
int32_t GetControl32BitMinimum(ControlRef control);
// Active = enabled.
OSStatus ActivateControl(ControlRef control);
OSStatus DeactivateControl(ControlRef control);
bool IsControlActive(ControlRef control);
OSStatus EnableControl(ControlRef control);
OSStatus DisableControl(ControlRef control);
OSStatus SetControlVisibility(ControlRef control, bool visible, bool draw);
bool IsControlVisible(ControlRef control);
void Draw1Control(ControlRef control); // schedules a repaint
void DrawControls(WindowRef window);
// Title of a button or label, text of a line edit (UTF-8).
void SetControlTitle(ControlRef control, std::string_view title);
std::string GetControlTitle(ControlRef control);
// The command of a control or action (0 when none).
MenuCommand GetControlCommandID(QObject* controlOrAction);
// Sets the command of a button or action created in code, and wires it like a nib's.
void SetControlCommandID(QObject* controlOrAction, MenuCommand command);

// ---- Menus ----------------------------------------------------------------------------------

// Finds the index-th (1-based) item with command, depth first through inMenu (a QMenuBar or
// QMenu; nullptr = the root menu bar). outMenu/outIndex may be null.
OSStatus GetIndMenuItemWithCommandID(QWidget* inMenu, MenuCommand command, uint32_t index,
                                     MenuRef* outMenu, MenuItemIndex* outIndex);
// The menu that holds command (first match), or nullptr.
MenuRef GetMenuHoldingCommand(QWidget* inMenu, MenuCommand command);

uint16_t CountMenuItems(MenuRef menu);
// index 0 = the whole menu (its title in the menu bar and all its items).
void EnableMenuItem(MenuRef menu, MenuItemIndex index);
void DisableMenuItem(MenuRef menu, MenuItemIndex index);
bool IsMenuItemEnabled(MenuRef menu, MenuItemIndex index);
// All items with command, in inMenu (nullptr = the root menu bar).
void EnableMenuCommand(QWidget* inMenu, MenuCommand command);
void DisableMenuCommand(QWidget* inMenu, MenuCommand command);
bool IsMenuCommandEnabled(QWidget* inMenu, MenuCommand command);
void CheckMenuItem(MenuRef menu, MenuItemIndex index, bool checked);
bool IsMenuItemChecked(MenuRef menu, MenuItemIndex index);
OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex index, MenuCommand* outCommand);
OSStatus SetMenuItemCommandID(MenuRef menu, MenuItemIndex index, MenuCommand command);
OSStatus SetMenuItemText(MenuRef menu, MenuItemIndex index, std::string_view text);
std::string GetMenuItemText(MenuRef menu, MenuItemIndex index);
OSStatus SetMenuItemIcon(MenuRef menu, MenuItemIndex index, const QIcon& icon);
// Keyboard shortcut Command(=Ctrl)+character, e.g. ';'.
OSStatus SetMenuItemCommandKey(MenuRef menu, MenuItemIndex index, char character);
// The submenu of an item (nullptr when the item has none).
MenuRef GetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex index);
// Makes the submenu entry at index choosable: choosing it sends the entry's command (set the
// command first with SetMenuItemCommandID, or give the submenu a "command" property).
OSStatus SetMenuItemSubmenuParentChoosable(MenuRef menu, MenuItemIndex index, bool choosable);

} // namespace toolbox
