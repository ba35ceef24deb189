#pragma once
// Velquin Menu: one tray item with one hierarchical menu, built from the editor's files each
// time it opens and browsed level after level from the disk as it is at that moment.
//
// Program state lives in the globals below, each defined in the unit that owns it:
//   velquin.cpp            start-up, the tray item and its image, the names table
//   menu_construction.cpp  settings, the top-level layout, module files, the file entry rule
//   submenus.cpp           filling a submenu when it is about to show (folder browsing)
//   events.cpp             the event handler: populate, pointing, choosing; Finder requests
//   recent_items.cpp       the Recent Items submenu
//   favorites.cpp          the favorites setting
//   change_icon.cpp        reloading the tray image when the editor asks
//   option_window.cpp      the item options window (Ctrl-choosing an entry)
//   tray_item.cpp          the tray item (made when a tray is there, else once one appears)
//                          and the same menu popped up at the pointer
//   search_menu.cpp        the popped-up menu's search field and its matches
//   search_index.cpp       the folded names the field looks through, and their ranking
//
// Submenus. Every entry that may open a submenu owns an empty menu of its own (so that it
// shows the arrow), created as a child of the menu that holds the entry; refilling a menu
// deletes them with its entries. A submenu is filled from its own aboutToShow, which both
// kinds of tray deliver before it shows: Qt's own popup menus in an XEmbed tray, and the
// DBusMenu host's AboutToShow (hosts send no hover events). One shared menu per level could
// not tell, over DBusMenu, which entry was opened. Each menu knows its level (0 = the top
// and the Velquin module submenu); the submenus of level-25 entries are never filled.

#include "common/prefs_files.h"
#include "toolbox/desktop/apple_events.h"
#include "toolbox/desktop/carbon_events.h"
#include "toolbox/files/files.h"

#include <QIcon>
#include <QImage>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace menu {

using toolbox::FSSpec;
using toolbox::OSErr;
using toolbox::OSStatus;
using toolbox::OSType;

// ---- Start-up and the names table (velquin.cpp) ---------------------------------------------

// A name of the names table: at most 29 bytes of text and the terminating NUL.
using MenuName = toolbox::PString<30>;

inline constexpr OSType kMenuSignature = toolbox::FourCC("ZQKJ");
inline constexpr OSType kPrefsCreator = toolbox::FourCC("ZQKO");
inline constexpr int kMaxLevel = 25;

// gName[0] is the marker ("Browse Volumes" and a NUL); 1..11 the localised names below.
enum NameIndex : int {
    kMarkerName = 0,
    kBrowseVolumesName = 1, // menu01
    kFavoritesItemsName,    // menu02
    kVelquinName,           // menu03
    kOpenDocumentName,      // menu04
    kOpenFolderName,        // menu05
    kOpenWebPageName,       // menu06
    kHomeName,              // menu07
    kApplicationsName,      // menu08
    kFavoritesName,         // menu09
    kDeveloperName,         // menu10
    kRecentItemsName,       // menu12
};

extern std::array<MenuName, 12> gName;
extern QSystemTrayIcon* theItem; // null until start-up, and in tests that need no tray
extern QMenu* gStatusMenu;       // the tray item's menu (the top level)
extern bool gIsPanther;
// The status image as last loaded (16 by 16), null when no picture could be loaded.
extern QImage gStatusImage;
// The same picture as the tray item's icon, with every size of its family up to 256 pixels
// (sharp on a screen scaled by two); null when no picture could be loaded.
extern QIcon gStatusIcon;

// Fills the names table.
void InitName();
void InitNameEngine(std::string_view key, MenuName& entry, std::string_view builtInDefault);

// Whether start-up makes a tray item: none (tests), as soon as a tray is there (the program:
// at once, or once one appears), or at once whatever the desktop has (tests of the item).
enum class TrayMode { None, WhenATrayIsThere, Always };

// Start-up: the names table, the menu pool, the status menu with its marker, the tray item
// with its image (see TrayMode), the handlers, this program's signature, and the change-icon
// and popup receiver on the session bus (or the named connection). Returns whether the
// receiver could take its bus name; when another Velquin Menu holds it, nothing is built.
bool awakeFromNib(TrayMode tray = TrayMode::WhenATrayIsThere,
                  const QString& busConnection = QString());
// Whether another process owns Velquin Menu's bus name on the session bus (or the named
// connection); awakeFromNib then returns false without making a tray item.
bool AnotherMenuRunning(const QString& busConnection = QString());
// Undoes awakeFromNib (tests): the tray item, the menus and the receiver go away.
void ShutDownMenu();

// Loads the status picture into gStatusImage and gStatusIcon: "KRV_Menu.icns" in the menu
// icon folder, else the bundled "Menu.icns"; null when neither can be read.
void LoadStatusPicture();

// ---- The tray item and the popped-up menu (tray_item.cpp) --------------------------------------

// Whether the tray item's menu travels over DBusMenu (a StatusNotifierItem host draws it).
extern bool gTrayOverDBus;
// The top-level menu that --popup opens: the same menu as the tray's, built at each opening.
extern QMenu* gPopupMenu;

// Makes the tray item now when a tray is there. Otherwise says so (standard error and a
// desktop notification) and makes it as soon as a tray appears; meanwhile the menu is reached
// with velquin-menu --popup.
void ShowTrayItemWhenTrayAppears(const QString& busConnection = QString());
// Makes the tray item at once, whether or not a tray shows it.
void MakeTrayItem(const QString& busConnection = QString());
// The tray item, the watch for a tray and the popped-up menu go away.
void TakeDownTrayItem();
// Opens the whole menu at the pointer (on Wayland, where a program cannot place a menu, as
// the popup of a small window of its own).
void PopUpMenu();
// Opens it at a place on the screen (X11; on Wayland no program places its menus).
void PopUpMenuAt(const QPoint& at);

// ---- Menu construction (menu_construction.cpp) -----------------------------------------------

extern std::array<QPointer<QMenu>, 26> gMenuRef; // [L]: the level-L menu filled last
extern std::array<QMenu*, 4> gNewMenu;           // module submenus
extern common::MenuKeyRec gKeyRec;               // showMenuIcons, showRunningApps, optionReveals
extern common::CustomPref gCustomPref;
extern common::ExtendPref gExtendPref;
extern common::SettingsRecord gMenuExtraRecord;

inline constexpr OSType kMenuCommand = toolbox::FourCC("MENU");
inline constexpr OSType kProcessCommand = toolbox::FourCC("PSMU");
inline constexpr OSType kMultiCommand = toolbox::FourCC("MULI");
// The "Item Options…" entry that DBusMenu trays get at the end of the top level: the next
// entry chosen shows its options (a DBusMenu click carries no modifier keys).
inline constexpr OSType kOptionsChoiceCommand = toolbox::FourCC("OPTN");

void InitPreferences();
void InitializeMenu(QMenu* menu);
bool OpenModule(std::string_view fileName, QMenu* menu, bool replace, OSType command);
// Walks a module's items in order: a separator appended to menu for each separator record,
// each item that resolves handed to insert (an updated record is used, not written back).
// Returns whether any item resolved.
bool AppendModuleItems(common::ItemListRead& list, QMenu* menu,
                       const std::function<void(const FSSpec&)>& insert);
OSErr InsertItemToMenu(QMenu* menu, int index, const FSSpec& spec, bool maySubmenu);

// ---- Submenus (submenus.cpp) -----------------------------------------------------------------

extern bool shiftShowApp;

void AddItemsToSubMenu(const FSSpec& folder, QMenu* menu, bool volumesMode, bool appsOnly);
int OpenModuleBrowseVolumes(QMenu* menu, int next);
// spec null: no location (the Recent Items entry).
void InsertSpecialItemToMenu(QMenu* menu, int index, const FSSpec* spec, OSType type,
                             const MenuName& text);
bool InsertItemToMenuWithShiftKey(QMenu* menu, int index, const FSSpec& spec, bool isFolder);
void InsertItemToMenuWithCustomIcon(QMenu* menu, int index, const FSSpec& spec);
bool InsertItemToMenuBooleanCheck(const FSSpec& spec);

// ---- Events (events.cpp) ---------------------------------------------------------------------

inline constexpr uint32_t kEventMenuTargetItem = 6;
inline constexpr uint32_t kEventMenuPopulate = 9;

struct MenuEvent {
    OSType eventClass = 0; // toolbox::kEventClassMenu or toolbox::kEventClassCommand
    uint32_t kind = 0;
    QMenu* menu = nullptr;
    int item = 0; // 1-based index in menu (pointing, choosing)
    toolbox::MenuCommand command = 0;
};

OSStatus MainEventHandler(const MenuEvent& event);
OSErr SendEventToProcess(const FSSpec& spec, toolbox::AEEventClass eventClass,
                         toolbox::AEEventID eventID, const FSSpec* usingApp);
OSErr ResolveAliasFileWithOption(const FSSpec& spec, bool& isFolder, bool& wasAliased);

// The item options window opens on a Command-choice (option_window.h): OpenOptionWindow
// shows it, or hands the item to the opener installed in its place (tests; empty: none).
using OptionWindowOpener = std::function<void(const FSSpec& spec, bool showIcons)>;
void SetOptionWindowOpener(OptionWindowOpener opener);
void OpenOptionWindow(const FSSpec& spec, bool showIcons);
void ShowOptionWindow(const FSSpec& spec, bool showIcons);
void DisposeOptionWindow();

// ---- Recent items and favorites --------------------------------------------------------------

void InsertRecentFolder(QMenu* menu, int count);

extern common::SettingsRecord gFavRecord;
extern bool gFavCheck;
void ReadFavPreferences();

// ---- Change-icon event (change_icon.cpp) ---------------------------------------------------

OSErr DoChangeIcon(const toolbox::AppleEvent& event);

} // namespace menu
