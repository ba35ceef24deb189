// The menu's event handler: populating the top level, pointing at entries, choosing them; and
// the requests sent to the Finder.

#include "menu/logging.h"
#include "menu/menu_entries.h"
#include "menu/velquin.h"

#include "toolbox/desktop/input.h"
#include "toolbox/desktop/processes.h"
#include "toolbox/files/aliases.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <optional>

namespace menu {

using namespace toolbox;

namespace {

OptionWindowOpener gOptionWindowOpener;
// Set by the "Item Options…" entry: the next entry chosen shows its options, as a choice with
// Command (Ctrl) held does. DBusMenu hosts do not pass the modifier keys of a click.
bool gOptionsOnNextChoice = false;

// The modifier keys of a choice, with the armed options entry standing for Command.
uint32_t ChoiceModifiers() {
    if (gOptionsOnNextChoice) {
        gOptionsOnNextChoice = false;
        return cmdKey;
    }
    return GetCurrentKeyModifiers();
}

void AppendOptionsChoiceEntry(QMenu* menu) {
    AppendSeparator(menu);
    const QByteArray text =
        QCoreApplication::translate("ItemOptionsWindow", "Item Options…").toUtf8();
    QAction* entry = AppendEntry(menu, std::string_view(text.constData(), size_t(text.size())));
    SetItemCommand(entry, kOptionsChoiceCommand);
    entry->setCheckable(true);
    entry->setChecked(gOptionsOnNextChoice);
    entry->setToolTip(
        QCoreApplication::translate("ItemOptionsWindow", "Choose an item to see its options"));
}

// The FSSpec a MENU entry stands for.
bool EntrySpec(const QAction* entry, FSSpec& spec) {
    const QByteArray text = ItemText(entry);
    std::optional<SpecialFolder> special = SpecialFolderForText(text);
    if (special == SpecialFolder::Home)
        return SpecialFolderSpec(SpecialFolder::Home, spec) == noErr;
    std::optional<int16_t> vref = ItemVRef(entry);
    if (!vref) return false;
    std::string name;
    if (special) {
        FSSpec folder;
        if (SpecialFolderSpec(*special, folder) != noErr) return false;
        name = folder.name.str();
    } else {
        std::optional<QByteArray> stored = ItemName(entry);
        if (!stored) return false;
        name = stored->toStdString();
    }
    return FSMakeFSSpec(*vref, ItemRefCon(entry), name, spec) == noErr;
}

void ChooseFileEntry(const QAction* entry) {
    FSSpec spec;
    const uint32_t modifiers = ChoiceModifiers();
    if (!EntrySpec(entry, spec)) return;
    bool isFolder = false, wasAliased = false;
    if (modifiers == optionKey) {
        if (!gKeyRec[common::kOptionReveals]) return;
        if (ResolveAliasFileWithMountFlagsNoUI(spec, false, isFolder, wasAliased, 0) == noErr)
            SendEventToProcess(spec, kAEMiscStandards, kAEMakeObjectsVisible, nullptr);
    } else if (modifiers == cmdKey) {
        // The options of an alias file are its own, not its target's.
        if (ResolveAliasFileWithOption(spec, isFolder, wasAliased) == noErr)
            OpenOptionWindow(spec, gKeyRec[common::kShowMenuIcons] != 0);
    } else {
        if (ResolveAliasFileWithMountFlagsNoUI(spec, false, isFolder, wasAliased, 0) != noErr)
            return;
        // The item opens even when it cannot be recorded among the recent items.
        if (OSErr err = common::SaveRecentFolder(spec); err != noErr)
            qCWarning(lcMenu) << "the recent items file was not updated:" << err;
        SendEventToProcess(spec, kCoreEventClass, kAEOpenDocuments, nullptr);
    }
}

void ChooseProcessEntry(const QAction* entry) {
    const MenuEntry* e = EntryOf(entry);
    const QByteArray number = e ? e->psmu : QByteArray();
    const uint32_t modifiers = ChoiceModifiers();
    if (number.size() != 8) return;
    ProcessSerialNumber psn;
    for (int i = 0; i < 4; ++i) {
        psn.highLongOfPSN = (psn.highLongOfPSN << 8) | uint8_t(number[i]);
        psn.lowLongOfPSN = (psn.lowLongOfPSN << 8) | uint8_t(number[4 + i]);
    }
    FSSpec bundle;
    bool isFolder = false, wasAliased = false;
    if (modifiers == optionKey) {
        if (!gKeyRec[common::kOptionReveals] || GetProcessBundleLocation(psn, bundle) != noErr)
            return;
        if (ResolveAliasFileWithMountFlagsNoUI(bundle, false, isFolder, wasAliased, 0) == noErr)
            SendEventToProcess(bundle, kAEMiscStandards, kAEMakeObjectsVisible, nullptr);
    } else if (modifiers == cmdKey) {
        if (GetProcessBundleLocation(psn, bundle) == noErr &&
            ResolveAliasFileWithOption(bundle, isFolder, wasAliased) == noErr)
            OpenOptionWindow(bundle, gKeyRec[common::kShowMenuIcons] != 0);
    } else {
        SetFrontProcess(psn);
    }
}

} // namespace

OSStatus MainEventHandler(const MenuEvent& event) {
    if (!event.menu) return eventNotHandledErr;
    // Building a menu changes nothing on disk: each folder and object is looked at once.
    const bool builds = event.eventClass == kEventClassMenu &&
                        (event.kind == kEventMenuPopulate || event.kind == kEventMenuTargetItem);
    std::optional<LookupScope> lookups;
    if (builds) lookups.emplace();
    if (event.eventClass == kEventClassMenu && event.kind == kEventMenuPopulate) {
        // Only the status menu, known by its marker, is rebuilt.
        const QList<QAction*> actions = event.menu->actions();
        if (!actions.isEmpty() && IsName(ItemText(actions.first()), kMarkerName)) {
            shiftShowApp = false;
            InitializeMenu(event.menu);
            if (CurrentLabelStyle() == LabelStyle::DBusMenu) AppendOptionsChoiceEntry(event.menu);
        }
        return eventNotHandledErr;
    }
    if (event.eventClass == kEventClassMenu && event.kind == kEventMenuTargetItem) {
        PointAtItem(event.menu, event.item);
        return noErr;
    }
    if (event.eventClass == kEventClassCommand && event.kind == kEventCommandProcess) {
        const QAction* entry = ItemAt(event.menu, event.item);
        if (!entry) return eventNotHandledErr;
        if (event.command == kMenuCommand)
            ChooseFileEntry(entry);
        else if (event.command == kProcessCommand)
            ChooseProcessEntry(entry);
        else if (event.command == kOptionsChoiceCommand)
            gOptionsOnNextChoice = !gOptionsOnNextChoice;
        return eventNotHandledErr;
    }
    return eventNotHandledErr;
}

OSErr SendEventToProcess(const FSSpec& spec, AEEventClass eventClass, AEEventID eventID,
                         const FSSpec* usingApp) {
    ProcessSerialNumber finder;
    // The Finder comes to the front, so that what it opens or reveals is in front of the user.
    if (OSErr err = ActivateTargetProcess(kFinderSignature, kFinderProcessType, finder);
        err != noErr)
        return err;
    AppleEvent event;
    if (OSErr err = AECreateAppleEvent(eventClass, eventID, AEDescFromProcessSerialNumber(finder),
                                       kAutoGenerateReturnID, kAnyTransactionID, event);
        err != noErr)
        return err;
    AEPutParamDesc(event, keyDirectObject, AEDescFromFSSpec(spec));
    if (usingApp) AEPutParamDesc(event, keyAEUsing, AEDescFromFSSpec(*usingApp));
    OSErr err = AESend(event, nullptr, kAENoReply, kAEHighPriority, 600);
    AEDisposeDesc(event);
    return err;
}

OSErr ResolveAliasFileWithOption(const FSSpec& spec, bool& isFolder, bool& wasAliased) {
    FSSpec copy = spec;
    return ResolveAliasFileWithMountFlagsNoUI(copy, false, isFolder, wasAliased, 0);
}

void SetOptionWindowOpener(OptionWindowOpener opener) {
    gOptionWindowOpener = std::move(opener);
}

void OpenOptionWindow(const FSSpec& spec, bool showIcons) {
    if (gOptionWindowOpener)
        gOptionWindowOpener(spec, showIcons);
    else
        ShowOptionWindow(spec, showIcons);
}

} // namespace menu
