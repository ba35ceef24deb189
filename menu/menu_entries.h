#pragma once
// Menu entries on Qt: the properties each entry carries, the menus' levels and wiring, and
// the few menu operations the program needs.
//
// An entry is a MenuEntry (a QAction) owned by the menu that holds it. What it stands for:
//   text      the entry's text as bytes; the names of the names table end with their NUL,
//             which is how special entries are told apart (the label shows the text before
//             the NUL: D-Bus strings cannot carry one)
//   command   the command ID (MENU, PSMU, or none)
//   vref      the volume reference of the object's specification (when it has a location)
//   name      the FSSpec's name (bytes; not every entry has one)
//   refCon    the ID of the folder that holds the object
//   psmu      a running application's process serial number (8 bytes, big-endian)
// They are members of the action rather than dynamic properties: a folder of ten thousand
// entries would otherwise spend much of its time looking property names up.
//
// Menus are LevelMenus: the level of the menu (0 = top level and the Velquin module submenu;
// -1 = a menu whose entries open nothing) and whether it is an entry's own submenu.

#include "menu/velquin.h"

#include <QAction>
#include <QByteArray>
#include <QMenu>
#include <QString>

#include <QElapsedTimer>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QObject;

namespace menu {

// A folder listing too long for one menu, kept by the group entries it was split into.
struct FolderListing;

// The entries first to last-1 of a kept listing: what a group entry's submenu shows.
struct ListingGroup {
    std::shared_ptr<const FolderListing> listing;
    std::size_t first = 0;
    std::size_t last = 0;
};

class MenuEntry : public QAction {
public:
    using QAction::QAction;
    QByteArray text;
    toolbox::MenuCommand command = 0;
    std::optional<int16_t> vref;
    int32_t refCon = 0;
    std::optional<QByteArray> name;
    QByteArray psmu;
    bool choosable = false; // choosing the entry itself works besides opening its submenu
    bool marker = false;    // the status menu's hidden marker item
    std::optional<ListingGroup> group; // a group entry of a long listing
};

class LevelMenu : public QMenu {
public:
    explicit LevelMenu(int level, QWidget* parent = nullptr) : QMenu(parent), level(level) {
        // Every separator the menu holds shows, as a DBusMenu host shows them all: runs are
        // not merged and none at the ends is hidden.
        setSeparatorsCollapsible(false);
    }
    int level;
    bool entrySubmenu = false;
    bool hasChoosableFilter = false;

    // While a refill is under way: the entries of the last filling not yet reused (they stay
    // at the end of the menu until reused or removed), and their submenus set aside.
    QList<QAction*> reusable;
    qsizetype reused = 0;
    std::vector<QMenu*> spareSubmenus;
    bool refilling = false;

protected:
    // Type-ahead: letters typed within a short pause of each other move to the next entry
    // whose name starts with them; other keys work as in any menu.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString typed;
    QElapsedTimer sinceLastKey;
};

// How long a pause ends the typed prefix, in milliseconds.
inline constexpr int kTypeAheadPauseMs = 1000;
// The entry that typing prefix selects in menu: the first at or after from (1-based, wrapping
// round) whose name starts with prefix, case- and accent-insensitive; null when none does.
QAction* EntryStartingWith(const QMenu* menu, const QString& prefix, int from);
// A name folded for comparing: lower case, accents taken off.
QString FoldedForMatching(const QString& name);

// The entry behind an action (null for actions of others); a separator is an entry too.
const MenuEntry* EntryOf(const QAction* action);

// Who draws the labels. Qt's own popup menus (an XEmbed tray, and no tray at all) take '&'
// for a mnemonic marker and "&&" for a literal '&'. A DBusMenu host gets the label after Qt
// has turned the first '&' that is not the last character into '_' (and nothing else), and
// reads '_' as a mnemonic marker and "__" as a literal '_'.
enum class LabelStyle { QtMenu, DBusMenu };
void SetLabelStyle(LabelStyle style);
LabelStyle CurrentLabelStyle();

// The QAction text for an entry's text, so that the label shows the name exactly: the bytes
// before the first NUL, tabs as spaces, escaped for the given (else the current) style.
QString LabelFromText(std::string_view text);
QString LabelFromText(std::string_view text, LabelStyle style);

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
// Refilling in place: BeginRefill empties the menu as DeleteMenuItems does, except that the
// entries it held are reused, in order, by the AppendEntry, AppendSeparator and GiveSubmenu
// calls that follow (each reset to a new entry's state), and EndRefill removes those left
// over. Qt's menus take time in proportion to their length to add or remove one action, so a
// long menu refilled entry by entry would cost far more than filling it; reusing costs no more.
void BeginRefill(QMenu* menu);
void EndRefill(QMenu* menu);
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
} // namespace menu

namespace menu {
// Pointing at the index-th entry of menu: fills the entry's submenu (submenus.cpp).
void PointAtItem(QMenu* menu, int index);
} // namespace menu
