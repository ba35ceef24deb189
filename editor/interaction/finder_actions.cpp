/*
 * Asks the Finder to show or open things by sending it Apple events. SendAppleEvent addresses it
 * by signature and acts on the selected row, while OpenFolder first activates its process and
 * addresses that. No reply is requested and send results are not looked at, so a request that
 * fails goes unreported.
 */
#include "editor/interaction/finder_actions.h"

#include "editor/core/item_table.h"
#include "toolbox/desktop/processes.h"
#include "toolbox/files/aliases.h"

namespace editor {

using namespace toolbox;

void SendAppleEvent(AEEventID eventID) {
    // The selection is -1 when no row is selected, so the range is checked before gPref is
    // indexed.
    if (gCurrentSelection < 0 || gCurrentSelection >= gTotalItem) return;
    ItemRecord& record = gPref[gCurrentSelection];
    if (record.aliasSize == 0 || !record.alias) return;
    FSSpec target;
    bool wasChanged = false;
    AliasHandle alias = *record.alias;
    // An alias that does not resolve ends the call before the Finder is brought forward. NoUI
    // keeps the resolution from putting up dialogs.
    if (ResolveAliasWithMountFlags(nullptr, alias, target, wasChanged, kResolveAliasFileNoUI) !=
        noErr)
        return;

    AEAddressDesc finder = AEDescFromSignature(kFinderSignature);
    // Activation goes out as an event of its own, and the reveal is still sent if it could not be
    // created.
    AppleEvent activate;
    if (AECreateAppleEvent(kAEMiscStandards, kAEActivate, finder, kAutoGenerateReturnID,
                           kAnyTransactionID, activate) == noErr)
        AESend(activate, nullptr, kAENoReply, kAEHighPriority, kAEDefaultTimeout);
    AEDisposeDesc(activate);

    AppleEvent reveal;
    if (AECreateAppleEvent(kAEMiscStandards, eventID, finder, kAutoGenerateReturnID,
                           kAnyTransactionID, reveal) == noErr) {
        AEDesc file = AEDescFromFSSpec(target);
        AEPutParamDesc(reveal, keyDirectObject, file);
        AESend(reveal, nullptr, kAENoReply, kAEHighPriority, kAEDefaultTimeout);
        AEDisposeDesc(file);
    }
    AEDisposeDesc(reveal);
    AEDisposeDesc(finder);
}

void OpenFolder(const FSSpec& folder) {
    AEDesc file = AEDescFromFSSpec(folder);
    ProcessSerialNumber psn;
    // psn is filled by this call and names the process to address, so without success there is no
    // target and only the file descriptor is disposed of.
    if (ActivateProcess(psn, kFinderSignature, kFinderProcessType) == noErr) {
        AEAddressDesc target = AEDescFromProcessSerialNumber(psn);
        AppleEvent open;
        if (AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, target, kAutoGenerateReturnID,
                               kAnyTransactionID, open) == noErr) {
            AEPutParamDesc(open, keyDirectObject, file);
            AESend(open, nullptr, kAENoReply, kAEHighPriority, 600);
        }
        AEDisposeDesc(open);
        AEDisposeDesc(target);
    }
    AEDisposeDesc(file);
}

void OpenFavoritesFolder() {
    int16_t vRefNum = 0;
    int32_t dirID = 0;
    // Serves only as a test that the folder exists, without creating it; the volume and directory
    // numbers are not used, as the path comes from FolderPath.
    if (FindFolder(kOnSystemDisk, kFavoritesFolderType, kDontCreateFolder, vRefNum, dirID) != noErr)
        return;
    FSSpec folder;
    if (FSSpecFromPath(FolderPath(kFavoritesFolderType), folder) != noErr) return;
    OpenFolder(folder);
}

} // namespace editor
