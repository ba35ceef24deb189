#pragma once
// Menu entries on Qt: the properties each entry carries, the menus' levels and wiring, and
// the few menu operations the program needs.
//
// An entry is a QAction owned by the menu that holds it. Its properties:
//   "itemText"  the entry's text as bytes; the names of the names table end with their NUL,
//               which is how special entries are told apart (the label shows the text before
//               the NUL: D-Bus strings cannot carry one)
//   "command"   the command ID (MENU, PSMU, or none)
//   "vref"      the volume reference of the object's specification
//   "name"      the specification's name (bytes)
//   "refCon"    the ID of the folder that holds the object
//   "psmu"      a running application's process serial number (8 bytes, big-endian)

#include "menu/velquin.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

class QAction;
class QMenu;
class QObject;

namespace menu {

inline constexpr char kTextProperty[] = "itemText";
inline constexpr char kCommandProperty[] = "command";
inline constexpr char kVRefProperty[] = "vref";
inline constexpr char kNameProperty[] = "name";
inline constexpr char kRefConProperty[] = "refCon";
inline constexpr char kPsmuProperty[] = "psmu";
inline constexpr char kLevelProperty[] = "menuLevel";
inline constexpr char kMarkerProperty[] = "statusMarker";

// The label for an entry's text: the bytes before the first NUL, '&' doubled so that Qt
// shows it rather than taking it for a mnemonic, tabs as spaces.
QString LabelFromText(std::string_view text);

// A menu at a level (0 = top level; -1 = a menu whose entries open nothing), wired to the
// event handler: its aboutToShow is the pointing at its entry, its triggered the choosing.
QMenu* NewMenu(QObject* parent, int level);
void WireMenu(QMenu* menu, int level);
int MenuLevel(const QMenu* menu);

// Items, counted the platform's way (1-based); the status menu's hidden marker does not count.
int CountItems(const QMenu* menu);
QAction* ItemAt(const QMenu* menu, int index);
int IndexOf(const QMenu* menu, const QAction* action);
// Deletes every item (the marker stays) and the submenus of the entries.
void DeleteMenuItems(QMenu* menu);
// Deletes the last item.
void DeleteLastItem(QMenu* menu);

QAction* AppendEntry(QMenu* menu, std::string_view text);
QAction* AppendSeparator(QMenu* menu);
// Gives an entry of menu an empty submenu of its own (one level below menu) that fills when
// it is about to show; choosable makes the entry itself choosable in Qt's own popup menus.
QMenu* GiveSubmenu(QMenu* menu, QAction* entry, bool choosable);

QByteArray ItemText(const QAction* action);
toolbox::MenuCommand ItemCommand(const QAction* action);
void SetItemCommand(QAction* action, toolbox::MenuCommand command);
// vref, refCon and (withName) name from a specification.
void SetItemLocation(QAction* action, const FSSpec& spec, bool withName);
std::optional<int16_t> ItemVRef(const QAction* action);
int32_t ItemRefCon(const QAction* action);
std::optional<QByteArray> ItemName(const QAction* action);

// The localised text for a key, as bytes.
std::string LocalizedText(std::string_view key);
// A disabled entry with the localised text of key ("item err", "appl err").
QAction* AppendErrorEntry(QMenu* menu, std::string_view key, bool enabled = false);

// Name rules.
bool EndsWithApp(std::string_view specName);
// The long name shortened by its last four UTF-16 units.
std::string WithoutLastFourUnits(const std::string& longName);

} // namespace menu

namespace menu {

// What a folder listing already knows about one of its entries, so that building the entry
// needs no further look at the file where the listing tells enough.
struct ListedEntry {
    std::string path;
    bool isFolder = false;
    bool isSymlink = false;
    bool hasSidecar = false;
};

// The file entry rule (InsertItemToMenu) with what a listing knows (listed may be null).
OSErr InsertFileEntry(QMenu* menu, const FSSpec& spec, bool maySubmenu, const ListedEntry* listed);
// The entry's icon (only asked for when icons are on).
void SetEntryIcon(QAction* action, const std::string& path, const ListedEntry* listed);
// The long name: a desktop entry's localised Name, a volume's name, else the file name.
std::string LongName(const FSSpec& spec, const std::string& path, bool isRegularFile);

} // namespace menu

namespace menu {
// That the object a specification names is there (the file reference can be made), its path
// and its kind.
OSErr ObjectKind(const FSSpec& spec, std::string& path, bool& isFolder, bool& isRegular);
// The folders behind the special entries, and the names they are found by again.
enum class SpecialFolder { Home, Applications, Favorites, Developer };
// The folder's own specification; fnfErr when it does not exist.
OSErr SpecialFolderSpec(SpecialFolder which, FSSpec& spec);
// Which special entry a text names (Home, Applications, Favorites, Developer), if any.
std::optional<SpecialFolder> SpecialFolderForText(const QByteArray& text);
// Whether the text is the given name of the names table (compared over all its bytes).
bool IsName(const QByteArray& text, int nameIndex);
// The path of a specification's object joined with a name.
std::string JoinPath(const std::string& folder, std::string_view name);
} // namespace menu

namespace menu {
// Pointing at the index-th entry of menu: fills the entry's submenu (submenus.cpp).
void PointAtItem(QMenu* menu, int index);
} // namespace menu
