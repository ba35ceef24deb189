// Filling a submenu when it is about to show: the Browse Volumes layout, folder listings with
// their filters, the applications-only listing and the entry variants used only here.

#include "menu/folder_reads.h"
#include "menu/menu_entries.h"
#include "menu/velquin.h"

#include "toolbox/desktop/application_entries.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/desktop/input.h"
#include "toolbox/desktop/launch_services.h"
#include "toolbox/files/aliases.h"
#include "toolbox/files/appledouble.h"

#include <QAction>
#include <QFile>
#include <QMenu>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace menu {

using namespace toolbox;

bool shiftShowApp = false;

namespace {

constexpr OSType kAppsIconType = FourCC("appi");
constexpr OSType kDeveloperIconType = FourCC("deva");
constexpr OSType kRecentIconType = FourCC("rEC&");
constexpr OSType kCustomIconType = FourCC("cstm");

constexpr std::string_view kHiddenAtRoot[] = {
    "automount", "etc", "mach.sym", "mach_kernel", "mach",
    "dev",       "tmp", "var",      "Network",     "automount/Servers",
};
constexpr std::string_view kNeverListedVolumes[] = {"automount", "automount/Servers", "Network"};

// The application's own icon families: Applications, Developer, Recent Items.
// They are built in and never change, so each is decoded once.
IconRef ResourceIcon(OSType type) {
    static std::map<OSType, IconRef> decoded;
    if (auto it = decoded.find(type); it != decoded.end()) return it->second;
    int id = type == kAppsIconType ? 128 : type == kDeveloperIconType ? 129 : 130;
    QFile file(QStringLiteral(":/icons/ZQKL_%1.icns").arg(id));
    IconRef icon;
    if (!file.open(QIODevice::ReadOnly)) return icon;
    QByteArray bytes = file.readAll();
    RegisterIconRefFromIconFamily(
        kPrefsCreator, type,
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                 size_t(bytes.size())),
        icon);
    if (!gIsPanther) UnregisterIconRef(kPrefsCreator, type);
    decoded.emplace(type, icon);
    return icon;
}

// The plain insert of a listing: ".icns" files with their own image when that is asked for.
bool PlainInsert(QMenu* menu, const FSSpec& spec, bool isFolder, const ListedEntry* listed) {
    std::string_view name = spec.name.view();
    if (gCustomPref[common::kIcnsFilesShowTheirImage] && !isFolder && name.size() >= 5 &&
        name.substr(name.size() - 5) == ".icns") {
        int before = CountItems(menu);
        InsertItemToMenuWithCustomIcon(menu, before + 1, spec);
        return CountItems(menu) > before;
    }
    return InsertFileEntry(menu, spec, isFolder, listed) == noErr;
}

// Whether path is the Applications folder, which lists the XDG application folders merged.
bool IsApplicationsFolder(const std::string& path) {
    int16_t v = 0;
    int32_t dir = 0;
    std::string apps;
    return FindFolder(kOnSystemDisk, kApplicationsFolderType, kDontCreateFolder, v, dir) == noErr &&
           PathFromDirID(v, dir, apps) == noErr && apps == path;
}

// The FSSpec of a file of the Applications folder; the folders that hold them are
// looked up once per listing, as there are only a few.
class ApplicationSpecs {
public:
    bool specFor(const std::string& path, FSSpec& spec) {
        const std::string folder = PathParent(path);
        auto it = folders_.find(folder);
        if (it == folders_.end()) {
            std::pair<int16_t, int32_t> ids{0, 0};
            if (DirIDFromPath(folder, ids.first, ids.second) != noErr) ids.second = 0;
            it = folders_.emplace(folder, ids).first;
        }
        const std::string leaf = PathLeaf(path);
        if (it->second.second == 0 || leaf.empty() || leaf.size() > 255) return false;
        spec.vRefNum = it->second.first;
        spec.parID = it->second.second;
        spec.name.assign(leaf);
        return true;
    }

private:
    std::map<std::string, std::pair<int16_t, int32_t>> folders_;
};

// One entry of the Applications folder, from what its listing read: its Name and Icon, with
// no further look at the file. The Shift listing keeps applications only.
bool InsertApplicationEntry(QMenu* menu, const ApplicationEntry& app, const FSSpec& spec,
                            bool appsOnly) {
    if (appsOnly && app.isLink) return false;
    QAction* entry = AppendEntry(menu, app.name);
    SetItemCommand(entry, kMenuCommand);
    if (gKeyRec[common::kShowMenuIcons]) {
        IconRef icon;
        if (GetApplicationEntryIcon(app, icon) == noErr) entry->setIcon(icon.icon());
    }
    SetItemLocation(entry, spec, true);
    return true;
}

// The Applications folder: the applications the desktop shows, from every XDG application
// folder, each by its own file.
int ListApplicationsInto(QMenu* menu, bool appsOnly) {
    int added = 0;
    ApplicationSpecs specs;
    for (const ApplicationEntry& app : ListApplicationEntries()) {
        FSSpec spec;
        if (specs.specFor(app.path, spec) && InsertApplicationEntry(menu, app, spec, appsOnly))
            ++added;
    }
    return added;
}

// The entries of a listing that pass its filters, in the listing's order.
struct ListedName {
    std::string name;
    bool isFolder = false;
    bool isSymlink = false;
    bool hasSidecar = false;
    std::unique_ptr<FSSpec> target; // an alias replaced by its target
    bool targetIsFolder = false;
};

} // namespace

struct FolderListing {
    std::string path;
    int16_t vRefNum = 0;
    int32_t dirID = 0;
    bool atVolumeRoot = false;
    bool appsOnly = false;
    std::vector<ListedName> names;
};

namespace {

// A listing of up to this many entries fills its menu as it is; a longer one is shown as
// group entries of kListingGroupSize entries each, in order, whose submenus fill when they
// open. Qt's menus slow down with the square of their length, so no menu is ever longer.
constexpr std::size_t kLongestFlatListing = 10000;
constexpr std::size_t kListingGroupSize = 1000;

// Reads the folder (or takes its kept listing, folder_reads.h) and applies the listing's
// filters, which look at sidecars and aliases again each time; false when it cannot be read.
bool ReadFilteredListing(const FSSpec& folder, bool appsOnly, FolderListing& out) {
    if (PathFromFSSpec(folder, out.path) != noErr) return false;
    if (DirIDFromPath(out.path, out.vRefNum, out.dirID) != noErr) return false;
    std::shared_ptr<const FolderEntries> entries;
    if (ReadFolderEntries(out.path, out.vRefNum, out.dirID, entries) != noErr) return false;
    out.atVolumeRoot = folder.parID == fsRtParID;
    out.appsOnly = appsOnly;
    out.names.reserve(entries->size());
    for (const FolderEntry& e : *entries) {
        if (!gCustomPref[common::kShowInvisibleItems]) {
            bool invisible = e.isInvisible || (!e.name.empty() && e.name[0] == '.');
            if (!invisible && e.hasSidecar) {
                FSSpec spec;
                spec.vRefNum = out.vRefNum;
                spec.parID = out.dirID;
                spec.name.assign(e.name);
                FInfo info;
                invisible = FSpGetFInfo(spec, info) == noErr && (info.fdFlags & kIsInvisible);
            }
            if (invisible) continue;
        }
        ListedName listed{e.name, e.isFolder, e.isSymlink, e.hasSidecar, nullptr, false};
        if (gCustomPref[common::kResolveAliasFiles] && e.isSymlink) {
            // An alias is replaced by its target; a dead one stays as it is.
            FSSpec target;
            target.vRefNum = out.vRefNum;
            target.parID = out.dirID;
            target.name.assign(listed.name);
            bool targetIsFolder = false, wasAliased = false;
            if (ResolveAliasFileWithMountFlagsNoUI(target, false, targetIsFolder, wasAliased, 0) ==
                noErr) {
                listed.target = std::make_unique<FSSpec>(target);
                listed.targetIsFolder = targetIsFolder;
            }
        }
        if (out.atVolumeRoot && !listed.target) {
            FSSpec spec;
            spec.name.assign(listed.name);
            if (!InsertItemToMenuBooleanCheck(spec)) continue;
        } else if (out.atVolumeRoot && !InsertItemToMenuBooleanCheck(*listed.target)) {
            continue;
        }
        out.names.push_back(std::move(listed));
    }
    return true;
}

FSSpec SpecOf(const FolderListing& listing, const ListedName& listed) {
    if (listed.target) return *listed.target;
    FSSpec spec;
    spec.vRefNum = listing.vRefNum;
    spec.parID = listing.dirID;
    spec.name.assign(listed.name);
    return spec;
}

// Adds one entry of a listing to menu; false when it yields none.
bool InsertListedEntry(QMenu* menu, const FolderListing& listing, const ListedName& listed) {
    const FSSpec spec = SpecOf(listing, listed);
    const bool isFolder = listed.target ? listed.targetIsFolder : listed.isFolder;
    if (!listing.atVolumeRoot && listing.appsOnly)
        return InsertItemToMenuWithShiftKey(menu, CountItems(menu) + 1, spec, isFolder);
    if (listed.target) return PlainInsert(menu, spec, isFolder, nullptr);
    const ListedEntry known{JoinPath(listing.path, listed.name), listed.isFolder, listed.isSymlink,
                            listed.hasSidecar};
    return PlainInsert(menu, spec, isFolder, &known);
}

int InsertListedRange(QMenu* menu, const FolderListing& listing, std::size_t first,
                      std::size_t last) {
    int added = 0;
    for (std::size_t i = first; i < last; ++i)
        if (InsertListedEntry(menu, listing, listing.names[i])) ++added;
    return added;
}

// The name a group's label shows for one of its ends: the entry's long name.
std::string GroupEndName(const FolderListing& listing, const ListedName& listed) {
    const FSSpec spec = SpecOf(listing, listed);
    std::string path;
    bool isFolder = false, isRegular = false;
    if (ObjectKind(spec, path, isFolder, isRegular) != noErr) return spec.name.str();
    return LongName(spec, path, isRegular);
}

// A group entry: "first – last", with a submenu at the level of menu (a group is no folder
// level of its own) that shows its entries when it opens.
void AppendGroupEntry(QMenu* menu, const std::shared_ptr<const FolderListing>& listing,
                      std::size_t first, std::size_t last) {
    const std::string label = GroupEndName(*listing, listing->names[first]) + " \u2013 " +
                              GroupEndName(*listing, listing->names[last - 1]);
    QAction* entry = AppendEntry(menu, label);
    QMenu* sub = GiveSubmenu(menu, entry, false);
    if (auto* levelMenu = dynamic_cast<LevelMenu*>(sub)) levelMenu->level = MenuLevel(menu);
    static_cast<MenuEntry*>(entry)->group = ListingGroup{listing, first, last};
    if (gKeyRec[common::kShowMenuIcons]) {
        IconRef icon;
        if (GetIconRef(kSystemIconsCreator, kGenericFolderIcon, icon) == noErr)
            entry->setIcon(icon.icon());
    }
}

// Lists the folder into menu; returns the number of entries (or groups) added.
int ListFolderInto(const FSSpec& folder, QMenu* menu, bool appsOnly) {
    if (std::string path; PathFromFSSpec(folder, path) == noErr && IsApplicationsFolder(path))
        return ListApplicationsInto(menu, appsOnly);
    auto listing = std::make_shared<FolderListing>();
    if (!ReadFilteredListing(folder, appsOnly, *listing)) return 0;
    const std::size_t count = listing->names.size();
    if (count <= kLongestFlatListing) return InsertListedRange(menu, *listing, 0, count);
    int added = 0;
    for (std::size_t first = 0; first < count; first += kListingGroupSize, ++added)
        AppendGroupEntry(menu, listing, first, std::min(count, first + kListingGroupSize));
    return added;
}

// A group's submenu: its share of the listing, or the error entry when none of it is left.
void FillListingGroup(const ListingGroup& group, QMenu* menu) {
    BeginRefill(menu);
    if (InsertListedRange(menu, *group.listing, group.first, group.last) == 0)
        AppendErrorEntry(menu, group.listing->appsOnly ? "appl err" : "item err");
    EndRefill(menu);
}

void AppendSpecialIfPresent(QMenu* menu, bool flag, SpecialFolder which, OSType iconType,
                            int nameIndex) {
    if (!flag) return;
    FSSpec spec;
    if (SpecialFolderSpec(which, spec) != noErr) return;
    InsertSpecialItemToMenu(menu, CountItems(menu) + 1, &spec, iconType, gName[nameIndex]);
}

} // namespace

OSErr SpecialFolderSpec(SpecialFolder which, FSSpec& spec) {
    OSType type = kCurrentUserFolderType;
    switch (which) {
    case SpecialFolder::Home:
        type = kCurrentUserFolderType;
        break;
    case SpecialFolder::Applications:
        type = kApplicationsFolderType;
        break;
    case SpecialFolder::Favorites:
        type = kFavoritesFolderType;
        break;
    case SpecialFolder::Developer:
        type = kDeveloperApplicationsFolderType;
        break;
    }
    int16_t v = 0;
    int32_t dir = 0;
    if (OSErr err = FindFolder(kOnSystemDisk, type, kDontCreateFolder, v, dir); err != noErr)
        return err;
    return FSMakeFSSpec(v, dir, "", spec);
}

bool IsName(const QByteArray& text, int nameIndex) {
    const MenuName& name = gName[nameIndex];
    return text.size() == qsizetype(name.size()) &&
           std::string_view(text.constData(), size_t(text.size())) == name.view();
}

std::optional<SpecialFolder> SpecialFolderForText(const QByteArray& text) {
    // Every name ends with a NUL, which no file name holds: a quick test first.
    if (text.isEmpty() || text.back() != '\0') return std::nullopt;
    if (IsName(text, kHomeName)) return SpecialFolder::Home;
    if (IsName(text, kApplicationsName)) return SpecialFolder::Applications;
    if (IsName(text, kFavoritesName)) return SpecialFolder::Favorites;
    if (IsName(text, kDeveloperName)) return SpecialFolder::Developer;
    return std::nullopt;
}

bool InsertItemToMenuBooleanCheck(const FSSpec& spec) {
    if (gCustomPref[common::kShowUnixItemsAtVolumeRoot]) return true;
    for (std::string_view hidden : kHiddenAtRoot)
        if (spec.name.view() == hidden) return false;
    return true;
}

void AddItemsToSubMenu(const FSSpec& folder, QMenu* menu, bool volumesMode, bool appsOnly) {
    if (!volumesMode) {
        // A folder's listing reuses the entries of the last one in place.
        BeginRefill(menu);
        if (ListFolderInto(folder, menu, appsOnly) == 0)
            AppendErrorEntry(menu, appsOnly ? "appl err" : "item err");
        EndRefill(menu);
        return;
    }
    // The volumes, places and lists reuse the entries of the last Browse Volumes in place too.
    BeginRefill(menu);
    for (int i = 1;; ++i) {
        VolumeInfo vol;
        if (GetIndVolume(i, vol) != noErr) break;
        bool listed = true;
        for (std::string_view never : kNeverListedVolumes)
            if (vol.name.view() == never) listed = false;
        if (!listed) continue;
        FSSpec root;
        root.vRefNum = vol.vRefNum;
        root.parID = fsRtParID;
        root.name = vol.name;
        InsertItemToMenu(menu, CountItems(menu) + 1, root, true);
    }
    if (gCustomPref[common::kShowHome] || gCustomPref[common::kShowApplications] ||
        gCustomPref[common::kShowFavorites] || gCustomPref[common::kShowDeveloper]) {
        AppendSeparator(menu);
        AppendSpecialIfPresent(menu, gCustomPref[common::kShowHome], SpecialFolder::Home,
                               kToolbarHomeIcon, kHomeName);
        AppendSpecialIfPresent(menu, gCustomPref[common::kShowApplications],
                               SpecialFolder::Applications, kAppsIconType, kApplicationsName);
        AppendSpecialIfPresent(menu, gCustomPref[common::kShowFavorites], SpecialFolder::Favorites,
                               kToolbarFavoritesIcon, kFavoritesName);
        AppendSpecialIfPresent(menu, gCustomPref[common::kShowDeveloper], SpecialFolder::Developer,
                               kDeveloperIconType, kDeveloperName);
    }
    OpenModuleBrowseVolumes(menu, CountItems(menu) + 1);
    if (gExtendPref.showRecentItems) {
        AppendSeparator(menu);
        InsertSpecialItemToMenu(menu, CountItems(menu) + 1, nullptr, kRecentIconType,
                                gName[kRecentItemsName]);
    }
    if (gCustomPref[common::kShowDesktopContents]) {
        AppendSeparator(menu);
        if (ListFolderInto(folder, menu, appsOnly) == 0)
            DeleteLastItem(menu); // the separator before the Desktop's contents
    }
    EndRefill(menu);
}

int OpenModuleBrowseVolumes(QMenu* menu, int next) {
    common::ItemListRead list = common::ReadItemList(common::kBrowseVolumesModuleFile);
    if (list.items.empty()) return next;
    if (next > 1) AppendSeparator(menu);
    AppendModuleItems(list, menu, [menu](const FSSpec& item) {
        FSSpec target = item;
        bool isFolder = false, wasAliased = false;
        if (ResolveAliasFileWithMountFlagsNoUI(target, true, isFolder, wasAliased, 0) != noErr)
            return;
        InsertItemToMenu(menu, CountItems(menu) + 1, target, isFolder);
    });
    return CountItems(menu) + 1;
}

void InsertSpecialItemToMenu(QMenu* menu, int /*index: always the next*/, const FSSpec* spec,
                             OSType type, const MenuName& text) {
    QAction* entry = AppendEntry(menu, text.view());
    if (gKeyRec[common::kShowMenuIcons]) {
        IconRef icon;
        if (type == kAppsIconType || type == kDeveloperIconType || type == kRecentIconType)
            icon = ResourceIcon(type);
        else
            GetIconRef(kSystemIconsCreator, type, icon);
        if (icon) entry->setIcon(icon.icon());
    }
    if (type != kRecentIconType && spec) {
        SetItemLocation(entry, *spec, false);
        SetItemCommand(entry, kMenuCommand);
        GiveSubmenu(menu, entry, true);
    } else {
        GiveSubmenu(menu, entry, false);
    }
}

bool InsertItemToMenuWithShiftKey(QMenu* menu, int /*index*/, const FSSpec& spec, bool isFolder) {
    std::string path;
    bool objectIsFolder = false, isRegular = false;
    if (ObjectKind(spec, path, objectIsFolder, isRegular) != noErr) return false;
    LSItemInfoRecord info;
    if (LSCopyItemInfoForPath(path, kLSRequestBasicFlagsOnly, info) != noErr) return false;
    std::string text = LongName(spec, path, isRegular);
    bool submenu = false;
    if (info.flags & kLSItemInfoIsApplication) {
        // Only an application that is a folder has contents to browse.
        submenu = !gCustomPref[common::kApplicationsArePlainEntries] && objectIsFolder;
        if (gCustomPref[common::kLeaveOutAppSuffix] && EndsWithApp(spec.name.view()))
            text = WithoutLastFourUnits(text);
    } else {
        if (!isFolder || (info.flags & kLSItemInfoIsPackage)) return false;
        submenu = true;
    }
    QAction* entry = AppendEntry(menu, text);
    SetItemCommand(entry, kMenuCommand);
    if (submenu) GiveSubmenu(menu, entry, true);
    if (gKeyRec[common::kShowMenuIcons]) SetEntryIcon(entry, path, nullptr);
    SetItemLocation(entry, spec, true);
    return true;
}

void InsertItemToMenuWithCustomIcon(QMenu* menu, int /*index*/, const FSSpec& spec) {
    std::string path;
    bool isFolder = false, isRegular = false;
    if (ObjectKind(spec, path, isFolder, isRegular) != noErr) return;
    QAction* entry = AppendEntry(menu, LongName(spec, path, isRegular));
    SetItemCommand(entry, kMenuCommand);
    if (gKeyRec[common::kShowMenuIcons]) {
        IconRef icon;
        if (RegisterIconRefFromPath(kPrefsCreator, kCustomIconType, path, icon) == noErr) {
            entry->setIcon(icon.icon());
            if (!gIsPanther) UnregisterIconRef(kPrefsCreator, kCustomIconType);
        } else {
            SetEntryIcon(entry, path, nullptr);
        }
    }
    SetItemLocation(entry, spec, true);
}

// Pointing at an entry: fills the entry's submenu.
void PointAtItem(QMenu* menu, int index) {
    QAction* entry = ItemAt(menu, index);
    if (!entry) return;
    const QByteArray text = ItemText(entry);
    QMenu* next = entry->menu();
    if (const MenuEntry* e = EntryOf(entry); e && e->group && next) {
        FillListingGroup(*e->group, next);
        return;
    }
    int level = MenuLevel(menu);

    if (level < 1 || level > kMaxLevel) {
        if (IsName(text, kApplicationsName) && menu != gNewMenu[1]) {
            shiftShowApp = GetCurrentKeyModifiers() == shiftKey;
            std::optional<int16_t> vref = ItemVRef(entry);
            FSSpec apps, spec;
            if (!vref || SpecialFolderSpec(SpecialFolder::Applications, apps) != noErr ||
                FSMakeFSSpec(*vref, ItemRefCon(entry), apps.name.view(), spec) != noErr)
                return;
            if (!next) return;
            AddItemsToSubMenu(spec, next, false, shiftShowApp);
            gMenuRef[1] = next;
            return;
        }
        if (IsName(text, kBrowseVolumesName)) {
            shiftShowApp = false;
            if (!next) return;
            // Without a Desktop folder the volumes and places are still listed.
            FSSpec desktop;
            int16_t v = 0;
            int32_t dir = 0;
            if (FindFolder(kOnSystemDisk, kDesktopFolderType, kDontCreateFolder, v, dir) != noErr ||
                FSMakeFSSpec(v, dir, "", desktop) != noErr)
                desktop = FSSpec();
            AddItemsToSubMenu(desktop, next, true, false);
            gMenuRef[1] = next;
            return;
        }
        if (IsName(text, kFavoritesItemsName)) {
            shiftShowApp = false;
            FSSpec favorites;
            if (!next || SpecialFolderSpec(SpecialFolder::Favorites, favorites) != noErr) return;
            ReadFavPreferences();
            gFavCheck = true;
            AddItemsToSubMenu(favorites, next, false, false);
            gFavCheck = false;
            gMenuRef[1] = next;
            return;
        }
        if (menu != gNewMenu[1]) return;
        shiftShowApp = false;
        level = 0;
    }
    const bool lastLevel = level >= kMaxLevel;

    std::optional<int16_t> vref = ItemVRef(entry);
    if (!vref) {
        if (level == 1 && IsName(text, kRecentItemsName) && next) {
            InsertRecentFolder(next, gExtendPref.recentCount);
            gMenuRef[2] = next;
        }
        return;
    }
    std::string name;
    std::optional<SpecialFolder> special =
        level == 1 ? SpecialFolderForText(text) : std::optional<SpecialFolder>();
    if (special) {
        FSSpec folder;
        if (SpecialFolderSpec(*special, folder) != noErr) return;
        name = folder.name.str();
    } else {
        std::optional<QByteArray> stored = ItemName(entry);
        if (!stored) return;
        name = stored->toStdString();
    }
    FSSpec spec;
    if (FSMakeFSSpec(*vref, ItemRefCon(entry), name, spec) != noErr) return;
    FSSpec target = spec;
    bool isFolder = false, wasAliased = false;
    if (ResolveAliasFileWithMountFlagsNoUI(target, false, isFolder, wasAliased, 0) != noErr ||
        !isFolder)
        return;
    if (!next || lastLevel) return;
    AddItemsToSubMenu(target, next, false, shiftShowApp);
    gMenuRef[level + 1] = next;
}

} // namespace menu
