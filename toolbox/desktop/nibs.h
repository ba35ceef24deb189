#pragma once
// Nib loading (Interface Builder Services) on Qt Widgets.
//
// A nib is a Qt Designer form loaded at run time: window W of nib N is the form
// "resources/nibs/N/W.ui", embedded as ":/nibs/N/W.ui" (directories added with
// AddNibSearchDirectory are searched first, so tests can bring forms of their own).
//
// Dynamic properties set in Designer carry what the platform kept in its nibs: a ControlID
// (controls.h), a command on buttons, check boxes, radio buttons and actions (carbon_events.h)
// and choosable submenu parents (menus.h). A nib's windows are worked with the managers of
// those headers, which come with this one.

#include "toolbox/desktop/carbon_events.h"
#include "toolbox/desktop/controls.h"
#include "toolbox/desktop/menus.h"
#include "toolbox/desktop/ui_types.h"
#include "toolbox/desktop/windows.h"

#include <memory>
#include <string>
#include <string_view>

namespace toolbox {

inline constexpr OSStatus kIBCarbonRuntimeCantFindNibFile = -10960;
inline constexpr OSStatus kIBCarbonRuntimeCantFindObject = -10962;
inline constexpr OSStatus kIBCarbonRuntimeObjectNotOfRequestedType = -10961;

// A reference to an opened nib (a name; forms are read when a window is created from it).
struct IBNibRefData;
using IBNibRef = std::shared_ptr<IBNibRefData>;

// Adds a directory searched for "<nib>/<window>.ui" before the embedded resources, to the
// installed desktop services (desktop_services.h).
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

} // namespace toolbox
