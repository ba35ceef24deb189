// The top-level menu, the module submenus and the file entry rule.

#include "menu/menu_entries.h"
#include "menu/velquin.h"

#include "toolbox/desktop/desktop_entry.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/desktop/launch_services.h"
#include "toolbox/desktop/processes.h"
#include "toolbox/files/aliases.h"
#include "toolbox/files/appledouble.h"

#include <QAction>
#include <QMenu>

#include <sys/stat.h>

namespace menu {

using namespace toolbox;

// QPointer slots turn null by themselves when their menu is destroyed; the raw pointers in
// gNewMenu do not, so those menus must outlive their use here.
std::array<QPointer<QMenu>, 26> gMenuRef;
// Submenus reused at each rebuild, one fixed slot for each module entry that InitializeMenu adds.
// OpenModule works on the pointer as given, so a slot must be filled before its module is shown.
std::array<QMenu*, 4> gNewMenu{};
// The values here and in the records below hold until InitPreferences hands them to their readers.
common::MenuKeyRec gKeyRec{1, 1, 1};
common::CustomPref gCustomPref{1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 0};
common::ExtendPref gExtendPref;
common::SettingsRecord gMenuExtraRecord{0xFE, 0, 0, 0}; // every entry

namespace {

// A folder is judged by its name alone; for anything else Launch Services is asked, and a failed
// query counts as "not an application".
bool IsApplication(const std::string& path, bool isFolder, std::string_view specName) {
    if (isFolder) return EndsWithApp(specName);
    LSItemInfoRecord info;
    return LSCopyItemInfoForPath(path, kLSRequestBasicFlagsOnly, info) == noErr &&
           (info.flags & kLSItemInfoIsApplication);
}

} // namespace

// Both flags come out false for an object that is neither a directory nor a regular file, such as
// a socket. On an error they keep the caller's values, so check the result first.
OSErr ObjectKind(const FSSpec& spec, std::string& path, bool& isFolder, bool& isRegular) {
    if (OSErr err = PathFromFSSpec(spec, path); err != noErr) return err;
    struct stat st {};
    if (!LookAt(path, st)) return fnfErr;
    isFolder = S_ISDIR(st.st_mode);
    isRegular = S_ISREG(st.st_mode);
    return noErr;
}

namespace {

// The object a specification names, looked at once: what a listing would know of it (the
// sidecar only when icons are shown, the one thing that needs it) and whether it is a
// regular file.
OSErr DescribeObject(const FSSpec& spec, ListedEntry& described, bool& isRegular) {
    if (OSErr err = PathFromFSSpec(spec, described.path); err != noErr) return err;
    struct stat st {};
    if (!LookAt(described.path, st)) return fnfErr;
    described.isFolder = S_ISDIR(st.st_mode);
    described.isSymlink = S_ISLNK(st.st_mode);
    isRegular = S_ISREG(st.st_mode);
    if (gKeyRec[common::kShowMenuIcons]) described.hasSidecar = HasSidecar(described.path);
    return noErr;
}

// A module item that opens nothing: its long name without ".app", the given command.
OSErr InsertPlainEntry(QMenu* menu, const FSSpec& spec, MenuCommand command,
                       const ListedEntry& described, bool isRegular) {
    const std::string& path = described.path;
    std::string text = LongName(spec, path, isRegular);
    // The suffix is looked for in the specification's name, but cut from the display text:
    // "Mail.app" is shown as "Mail".
    if (EndsWithApp(spec.name.view())) text = WithoutLastFourUnits(text);
    QAction* entry = AppendEntry(menu, text);
    SetItemCommand(entry, command);
    if (gKeyRec[common::kShowMenuIcons]) SetEntryIcon(entry, path, &described);
    SetItemLocation(entry, spec, true);
    return noErr;
}

// For callers that have not looked at the object yet. One that cannot be found adds no entry, and
// its error is returned.
OSErr InsertPlainEntry(QMenu* menu, const FSSpec& spec, MenuCommand command) {
    ListedEntry described;
    bool isRegular = false;
    if (OSErr err = DescribeObject(spec, described, isRegular); err != noErr) return err;
    return InsertPlainEntry(menu, spec, command, described, isRegular);
}

// A folder that is no application bundle (its name does not end with ".app"): what Launch
// Services calls a container that is not an application.
bool IsPlainContainer(const ListedEntry& described) {
    if (!described.isFolder) return false;
    const std::string_view path = described.path;
    // With no slash in the path, rfind gives npos, and adding 1 wraps to 0, so the whole path is
    // taken as the name.
    const std::string_view name = path.substr(path.rfind('/') + 1);
    // The length test keeps a folder named just ".app" a plain container, since nothing would
    // precede the suffix.
    return !(name.size() > 4 && name.substr(name.size() - 4) == ".app");
}

// Walks the process list from kNoProcess until GetNextProcess fails. A process whose information
// or bundle cannot be had is passed over without ending the walk.
void AppendRunningApplications(QMenu* menu) {
    ProcessSerialNumber front, self;
    // Asked once before the walk, so all entries are compared with the same front process; if
    // there is none, no entry is checked.
    const bool haveFront = GetFrontProcess(front) == noErr;
    GetCurrentProcess(self);
    bool checked = false;
    ProcessSerialNumber psn = kNoProcess;
    while (GetNextProcess(psn) == noErr) {
        ProcessInfoRec info;
        if (GetProcessInformation(psn, info) != noErr) continue;
        if (info.processMode & modeOnlyBackground) continue;
        // This menu is not an application one could switch to.
        if (psn == self) continue;
        FSSpec bundle;
        if (GetProcessBundleLocation(psn, bundle) != noErr) continue;
        std::string longName;
        if (LSCopyDisplayNameForRef(bundle, longName) != noErr || longName.empty())
            longName = bundle.name.str();
        if (EndsWithApp(bundle.name.view())) longName = WithoutLastFourUnits(longName);
        QAction* entry = AppendEntry(menu, longName);
        // MainEventHandler sends this command to ChooseProcessEntry, which brings the process
        // forward instead of opening a file.
        SetItemCommand(entry, kProcessCommand);
        if (gKeyRec[common::kShowMenuIcons]) {
            IconRef icon;
            if (GetIconRefFromFile(bundle, icon) == noErr) entry->setIcon(icon.icon());
        }
        // The serial number is packed as eight bytes, high half first, each half with its most
        // significant byte first: high 0 and low 0x00012345 give 00 00 00 00 00 01 23 45.
        // ChooseProcessEntry unpacks the same order and ignores any other length, so change both
        // together.
        QByteArray number(8, '\0');
        for (int i = 0; i < 4; ++i) {
            number[i] = char(psn.highLongOfPSN >> (24 - 8 * i));
            number[4 + i] = char(psn.lowLongOfPSN >> (24 - 8 * i));
        }
        // The cast is unchecked and relies on AppendEntry returning a MenuEntry.
        static_cast<MenuEntry*>(entry)->psmu = number;
        if (haveFront && !checked && psn == front) {
            entry->setCheckable(true);
            entry->setChecked(true);
            checked = true;
        }
    }
}

// Without icons in the settings, or when the icon cannot be had, the entry simply stays as it is.
void SetSystemIcon(QAction* entry, OSType type) {
    if (!gKeyRec[common::kShowMenuIcons]) return;
    IconRef icon;
    if (GetIconRef(kSystemIconsCreator, type, icon) == noErr) entry->setIcon(icon.icon());
}

// A top-level entry that only leads to a submenu of its own (filled when it opens).
QAction* AppendSubmenuEntry(QMenu* menu, const MenuName& name, OSType iconType) {
    QAction* entry = AppendEntry(menu, name.view());
    GiveSubmenu(menu, entry, false);
    SetSystemIcon(entry, iconType);
    return entry;
}

void AppendModuleEntry(QMenu* menu, std::string_view file, int pool, OSType command,
                       const MenuName& name, OSType iconType) {
    // The submenu is filled before its entry exists, so a module with no item that resolves leaves
    // no entry leading nowhere. Passing true for replace clears what the reused menu held from an
    // earlier rebuild.
    if (!OpenModule(file, gNewMenu[pool], true, command)) return;
    QAction* entry = AppendEntry(menu, name.view());
    entry->setMenu(gNewMenu[pool]);
    SetSystemIcon(entry, iconType);
}

} // namespace

std::string LongName(const FSSpec& spec, const std::string& path, bool isRegularFile) {
    // This parent ID marks the specification as a volume's root. The name falls back from the
    // volume monitor to Launch Services to the specification itself.
    if (spec.parID == fsRtParID) {
        // A volume is called what the volume monitor calls it, as in a file manager.
        VolumeInfo volume;
        if (GetVolumeInfo(spec.vRefNum, volume) == noErr && !volume.name.empty())
            return volume.name.str();
        std::string name;
        if (LSCopyDisplayNameForRef(spec, name) == noErr && !name.empty()) return name;
        return spec.name.str();
    }
    // Only regular files with a desktop suffix are worth a display name lookup; other objects show
    // their file name unchanged.
    if (isRegularFile && HasDesktopSuffix(spec.name.view())) {
        std::string name;
        if (LSCopyDisplayNameForPath(path, name) == noErr && !name.empty()) return name;
    }
    return spec.name.str();
}

// A volume's entry: the disk, or the removable disk.
void SetVolumeIcon(QAction* action, int16_t vRefNum) {
    VolumeInfo volume;
    // A volume that cannot be looked up counts as not removable and gets the hard disk icon.
    const bool removable = GetVolumeInfo(vRefNum, volume) == noErr && volume.removable;
    IconRef icon;
    if (GetIconRef(kSystemIconsCreator,
                   removable ? kGenericRemovableMediaIcon : kGenericHardDiskIcon, icon) == noErr)
        action->setIcon(icon.icon());
}

void SetEntryIcon(QAction* action, const std::string& path, const ListedEntry* listed) {
    IconRef icon;
    // Declared at function level because listed may point to it until the last call below.
    ListedEntry described;
    if (!listed) {
        // Told apart as a listing would: the object's kind and whether it has a sidecar.
        struct stat st {};
        // If the object cannot be looked at, listed stays null and the icon is sought from the
        // path alone at the end.
        if (LookAt(path, st)) {
            described.path = path;
            described.isFolder = S_ISDIR(st.st_mode);
            described.isSymlink = S_ISLNK(st.st_mode);
            described.hasSidecar = HasSidecar(path);
            listed = &described;
        }
    }
    // A plain folder found in a listing (no Finder information, no link) needs no look at
    // the disk, except in the home folder, whose standard folders have icons of their own.
    if (listed && listed->isFolder && !listed->isSymlink && !listed->hasSidecar) {
        const std::string home = FolderPath(kCurrentUserFolderType);
        // Children of the home folder go on to the full lookup; for others the name alone chooses
        // between the application and folder icons.
        if (PathParent(listed->path) != home) {
            OSType type = EndsWithApp(listed->path) ? kGenericApplicationIcon : kGenericFolderIcon;
            if (GetIconRef(kSystemIconsCreator, type, icon) == noErr) action->setIcon(icon.icon());
            return;
        }
    }
    OSErr err = listed ? GetIconRefForListedEntry(path, listed->isFolder, listed->isSymlink,
                                                  listed->hasSidecar, icon)
                       : GetIconRefFromPath(path, icon);
    if (err == noErr) action->setIcon(icon.icon());
}

OSErr InsertFileEntry(QMenu* menu, const FSSpec& spec, bool maySubmenu, const ListedEntry* listed) {
    std::string path;
    bool isFolder = false, isRegular = false;
    if (listed) {
        path = listed->path;
        isFolder = listed->isFolder;
        // A listing tells only folders and links apart, so everything else counts as regular here,
        // unlike in ObjectKind.
        isRegular = !listed->isFolder && !listed->isSymlink;
    } else if (OSErr err = ObjectKind(spec, path, isFolder, isRegular); err != noErr) {
        return err;
    }
    std::string text = LongName(spec, path, isRegular);
    const bool endsApp = EndsWithApp(spec.name.view());
    bool submenu = maySubmenu;
    // Two settings act separately: one drops the suffix from the text, the other denies
    // applications a submenu. With both on, "Tool.app" becomes a plain "Tool"; with only the
    // first, "Tool" may still open as a submenu; with only the second, "Tool.app" is shown whole
    // and plain. IsApplication comes last in each condition because it may have to ask Launch
    // Services.
    if (gCustomPref[common::kLeaveOutAppSuffix]) {
        if (endsApp) {
            text = WithoutLastFourUnits(text);
            if (gCustomPref[common::kApplicationsArePlainEntries]) submenu = false;
        } else if (gCustomPref[common::kApplicationsArePlainEntries] && submenu &&
                   IsApplication(path, isFolder, spec.name.view())) {
            submenu = false;
        }
    } else if (gCustomPref[common::kApplicationsArePlainEntries] && submenu &&
               (endsApp || IsApplication(path, isFolder, spec.name.view()))) {
        submenu = false;
    }
    // This comes after the application rules and can only take a submenu away, never grant one.
    if (gFavCheck &&
        !(gFavRecord[common::kSettingsOptionsByte] & common::kFavoriteFoldersAreSubmenus))
        submenu = false;

    QAction* entry = AppendEntry(menu, text);
    SetItemCommand(entry, kMenuCommand);
    if (submenu) GiveSubmenu(menu, entry, true);
    if (gKeyRec[common::kShowMenuIcons]) {
        if (spec.parID == fsRtParID)
            SetVolumeIcon(entry, spec.vRefNum);
        else
            SetEntryIcon(entry, path, listed);
    }
    SetItemLocation(entry, spec, true);
    return noErr;
}

// Passing no listing makes InsertFileEntry look at the object itself.
OSErr InsertItemToMenu(QMenu* menu, int /*index: always the next*/, const FSSpec& spec,
                       bool maySubmenu) {
    return InsertFileEntry(menu, spec, maySubmenu, nullptr);
}

// Runs at every rebuild of the top level, so changed settings show the next time the menu is
// populated. The favorites record is not read here.
void InitPreferences() {
    common::ReadMenuKeyRec(gKeyRec);
    common::ReadCustomPref(gCustomPref, gExtendPref);
    common::ReadMenuExtraPreferences(gMenuExtraRecord);
}

// The result says whether some item resolved, not whether insert added an entry for it. Separators
// are appended as they come and do not count; items that fail to resolve are skipped.
bool AppendModuleItems(common::ItemListRead& list, QMenu* menu,
                       const std::function<void(const FSSpec&)>& insert) {
    bool found = false;
    for (common::ItemData& item : list.items) {
        if (item.isSeparator()) {
            AppendSeparator(menu);
            continue;
        }
        FSSpec target;
        bool wasChanged = false;
        if (common::ResolveItem(item, target, wasChanged) != noErr) continue;
        found = true;
        insert(target);
    }
    return found;
}

bool OpenModule(std::string_view fileName, QMenu* menu, bool replace, OSType command) {
    common::ItemListRead list = common::ReadItemList(fileName);
    // Returning before the menu is touched means an empty list neither clears it nor leaves a
    // stray separator.
    if (list.items.empty()) return false;
    if (replace) {
        DeleteMenuItems(menu);
    } else if (CountItems(menu) > 0) {
        AppendSeparator(menu);
    }
    // Any command but kMultiCommand is given to all the module's entries alike; kMultiCommand is
    // never put on an entry, it only asks for the choice by kind below.
    return AppendModuleItems(list, menu, [&](const FSSpec& target) {
        if (command != kMultiCommand) {
            InsertPlainEntry(menu, target, command);
            return;
        }
        // Folders (not application bundles) open as submenus, everything else is plain; the
        // object is looked at once for both the decision and the entry.
        ListedEntry described;
        bool isRegular = false;
        if (DescribeObject(target, described, isRegular) != noErr) return;
        if (IsPlainContainer(described))
            InsertFileEntry(menu, target, true, &described);
        else
            InsertPlainEntry(menu, target, kMenuCommand, described, isRegular);
    });
}

// Rebuilds the whole top level in a fixed order: running applications, the applications folder,
// the submenus, then the items of the menu module. Preferences are read first because each later
// step depends on them.
void InitializeMenu(QMenu* menu) {
    InitPreferences();
    DeleteMenuItems(menu);

    if (gKeyRec[common::kShowRunningApps]) AppendRunningApplications(menu);

    const uint8_t bits = gMenuExtraRecord[common::kSettingsOptionsByte];
    if (bits & common::kMenuShowsApplications) {
        int16_t v = 0;
        int32_t dir = 0;
        FSSpec folder;
        if (FindFolder(kOnSystemDisk, kApplicationsFolderType, kDontCreateFolder, v, dir) ==
                noErr &&
            FSMakeFSSpec(v, dir, "", folder) == noErr) {
            if (CountItems(menu) > 0) AppendSeparator(menu);
            InsertSpecialItemToMenu(menu, CountItems(menu) + 1, &folder, FourCC("appi"),
                                    gName[kApplicationsName]);
        }
    }
    // One separator before the first of the submenus, when entries precede it.
    const uint8_t submenus = common::kMenuShowsBrowseVolumes | common::kMenuShowsFavoritesItems |
                             common::kMenuShowsVelquin | common::kMenuShowsOpenDocument |
                             common::kMenuShowsOpenFolder | common::kMenuShowsOpenWebPage;
    if ((bits & submenus) && CountItems(menu) > 0) AppendSeparator(menu);
    if (bits & common::kMenuShowsBrowseVolumes)
        AppendSubmenuEntry(menu, gName[kBrowseVolumesName], kGenericHardDiskIcon);
    if (bits & common::kMenuShowsFavoritesItems) {
        int16_t v = 0;
        int32_t dir = 0;
        // Only the folder's existence matters here: the location found is not used, and nothing is
        // created when it is missing.
        if (FindFolder(kOnSystemDisk, kFavoritesFolderType, kDontCreateFolder, v, dir) == noErr)
            AppendSubmenuEntry(menu, gName[kFavoritesItemsName], kToolbarFavoritesIcon);
    }
    // Each module below names its own slot of gNewMenu; two sharing one would overwrite each
    // other's items.
    if (bits & common::kMenuShowsVelquin)
        AppendModuleEntry(menu, common::kVelquinModuleFile, 1, kMultiCommand, gName[kVelquinName],
                          kToolbarHomeIcon);
    if (bits & common::kMenuShowsOpenDocument)
        AppendModuleEntry(menu, common::kOpenDocumentModuleFile, 2, kMenuCommand,
                          gName[kOpenDocumentName], kClippingUnknownTypeIcon);
    if (bits & common::kMenuShowsOpenFolder)
        AppendModuleEntry(menu, common::kOpenFolderModuleFile, 3, kMenuCommand,
                          gName[kOpenFolderName], kGenericFolderIcon);
    if (bits & common::kMenuShowsOpenWebPage)
        AppendModuleEntry(menu, common::kOpenWebModuleFile, 0, kMenuCommand,
                          gName[kOpenWebPageName], kGenericNetworkIcon);

    // These items go straight into the top level, so replace is false: what was built above stays,
    // set off by a separator.
    OpenModule(common::kMenuModuleFile, menu, false, kMenuCommand);

    // Reached with nothing in the menu only when every section was turned off or came up empty.
    if (CountItems(menu) == 0) AppendErrorEntry(menu, "item err", true);
}

} // namespace menu
