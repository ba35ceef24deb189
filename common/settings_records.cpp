/*
 * Reads and writes two kinds of settings: a 20-byte data fork of browse flags, and 4-byte option
 * records kept as a resource. Both readers put defaults in place first and then lay the stored
 * bytes over them, so the caller's record is usable even when an error comes back. The resource
 * functions share one reader and one writer, which the named functions at the end bind to a file
 * and a default rule. Since the Resource Manager works on one current resource file, reader and
 * writer note which one was current and put it back after closing their own. Edits that depend on
 * what is already on disk run under PrefsLock.
 */
#include "common/settings_records.h"

#include "common/logging.h"
#include "common/pref_io.h"
#include "common/pref_lock.h"
#include "common/prefs_files.h"

#include "toolbox/files/byte_reader.h"
#include "toolbox/files/resources.h"

#include <algorithm>

using namespace toolbox;
using namespace common::detail;

namespace common {

// ---- Browse settings ------------------------------------------------------------------------

void SetBrowseDefaults(CustomPref& customPref, ExtendPref& extendPref) {
    customPref[kShowDesktopContents] = 1;
    customPref[kShowHome] = 1;
    customPref[kShowApplications] = 1;
    customPref[kShowFavorites] = 1;
    customPref[kShowInvisibleItems] = 0;
    customPref[kIcnsFilesShowTheirImage] = 1;
    customPref[kLeaveOutAppSuffix] = 1;
    customPref[kApplicationsArePlainEntries] = 1;
    customPref[kShowUnixItemsAtVolumeRoot] = 0;
    customPref[kShowDeveloper] = 1;
    customPref[kResolveAliasFiles] = 0;
    extendPref.extraOption = 1;
    extendPref.showRecentItems = 1;
    extendPref.recentCount = kDefaultRecentCount;
}

namespace {

// The lengths of the browse settings file that are read: up to 12 bytes, or exactly 20.
bool IsReadBrowseLength(std::size_t length) {
    // An empty file passes and changes nothing. Lengths 13 to 19 are refused because they would
    // end inside the ExtendPref part, and anything above 20 is refused as well.
    return length <= kCustomPrefSize || length == kBrowseSettingsSize;
}

} // namespace

// A short file replaces only the leading flags it has: 3 bytes set customPref[0] to [2], while the
// other flags and all of extendPref keep the defaults set beforehand. A refused length leaves both
// arguments untouched.
void ApplyBrowseSettings(std::span<const uint8_t> bytes, CustomPref& customPref,
                         ExtendPref& extendPref) {
    if (!IsReadBrowseLength(bytes.size())) return;
    if (bytes.size() <= kCustomPrefSize) {
        std::copy(bytes.begin(), bytes.end(), customPref.begin());
    } else {
        ByteReader in(bytes);
        std::span<const uint8_t> custom, reserved;
        // The reads follow the file layout, 12 + 1 + 1 + 2 + 4 = 20 bytes, so their order must
        // match SerializeBrowseSettings. With the length already known to be 20, the chain does
        // not run short.
        if (in.bytes(kCustomPrefSize, custom) && in.u8(extendPref.extraOption) &&
            in.u8(extendPref.showRecentItems) && in.s16(extendPref.recentCount) &&
            in.bytes(extendPref.reserved.size(), reserved)) {
            std::copy(custom.begin(), custom.end(), customPref.begin());
            std::copy(reserved.begin(), reserved.end(), extendPref.reserved.begin());
        }
    }
}

// Writes the fields in the order ApplyBrowseSettings reads them. The cast of recentCount keeps its
// bit pattern, so -1 is stored as 0xFFFF and comes back as -1 through the signed read.
std::array<uint8_t, kBrowseSettingsSize> SerializeBrowseSettings(const CustomPref& customPref,
                                                                 const ExtendPref& extendPref) {
    std::vector<uint8_t> out;
    ByteWriter(out)
        .bytes(customPref)
        .u8(extendPref.extraOption)
        .u8(extendPref.showRecentItems)
        .u16(uint16_t(extendPref.recentCount))
        .bytes(extendPref.reserved);
    std::array<uint8_t, kBrowseSettingsSize> bytes{};
    // The fields add up to exactly 20 bytes. The minimum keeps the copy within both buffers should
    // a field's size change, and bytes not covered would stay zero.
    std::copy_n(out.begin(), std::min(out.size(), bytes.size()), bytes.begin());
    return bytes;
}

// Defaults go in before the file is touched, so each error return leaves them standing. A file of
// a refused length also returns noErr, and only the log tells it apart. The reserved bytes have no
// default: without a file to supply them they keep what the caller passed in.
OSErr ReadCustomPref(CustomPref& customPref, ExtendPref& extendPref) {
    SetBrowseDefaults(customPref, extendPref);
    std::vector<uint8_t> bytes;
    bool whole = false;
    if (OSErr err = ReadSmallPrefFile(kBrowseSettingsFile, kBrowseSettingsSize, bytes, whole);
        err != noErr)
        return err;
    // Decide by the fork's whole length: a longer file must not pass as a 20-byte one.
    if (whole && IsReadBrowseLength(bytes.size()))
        ApplyBrowseSettings(bytes, customPref, extendPref);
    else
        qCWarning(lcCommon) << QByteArray(kBrowseSettingsFile.data(),
                                          qsizetype(kBrowseSettingsFile.size()))
                            << "is ignored for its length (defaults stand)";
    return noErr;
}

// The reserved bytes are written from the arguments, not taken from the existing file. To preserve
// them, pass values that were filled by ReadCustomPref.
OSErr SaveCustomPref(const CustomPref& customPref, const ExtendPref& extendPref) {
    const auto bytes = SerializeBrowseSettings(customPref, extendPref);
    return ReplacePrefFile(kBrowseSettingsFile, bytes);
}

// ---- Settings resources ---------------------------------------------------------------------

namespace {

// The options of a record, or-ed together.
template <std::size_t N> constexpr uint8_t All(const std::array<uint8_t, N>& options) {
    uint8_t bits = 0;
    for (uint8_t option : options)
        bits |= option;
    return bits;
}

} // namespace

// Works on the record in place, so for all kinds but Custom the bits without an option and bytes
// 1-3 keep the caller's values. A Launch record starting with 0x01 becomes 0xFD, not 0xFC.
void ApplySettingsDefaultRule(SettingsKind kind, SettingsRecord& record) {
    uint8_t& options = record[kSettingsOptionsByte];
    switch (kind) {
    case SettingsKind::Launch:
        options |= All(kLaunchOptions); // 0xFC
        break;
    case SettingsKind::MenuExtra:
        options |= All(kMenuExtraOptions); // 0xFE
        break;
    // The only kind that both sets and clears bits around a kept one: 0x07 becomes 0xFF after the
    // or, then 0xF9 once 0x06 is masked out, with bit 0 kept.
    case SettingsKind::Folder:
        // Options 1 to 5 on, 6 and 7 off: 0xF8 set, 0x06 cleared.
        options = uint8_t((options | kFolderOption1 | kFolderOption2 | kFolderOption3 |
                           kFolderOption4 | kFolderOption5) &
                          ~(kFolderOption6 | kFolderOption7));
        break;
    case SettingsKind::Favorites:
        options |= kFavoriteFoldersAreSubmenus;
        break;
    case SettingsKind::Custom:
        // Options 1 and 2 on, 3 and 4 off, the bits without an option set: 0xCF 00 00 00.
        record = {uint8_t(kMoveOption1 | kMoveOption2 | kMoveBitsWithoutOption), 0, 0, 0};
        break;
    }
}

std::string_view SettingsFileName(SettingsKind kind) {
    switch (kind) {
    case SettingsKind::Launch:
        return kLaunchSettingsFile;
    case SettingsKind::MenuExtra:
        return kMenuSettingsFile;
    case SettingsKind::Folder:
        return kOpenFolderSettingsFile;
    case SettingsKind::Favorites:
        return kFavoritesSettingsFile;
    case SettingsKind::Custom:
        break;
    }
    return {};
}

// The default rule runs before anything can fail, so a result other than noErr still leaves a
// usable record. When the resource is found, its bytes replace the defaults outright, bits without
// an option included.
OSErr ReadSettingsRecord(std::string_view fileName, SettingsKind kind, SettingsRecord& record) {
    ApplySettingsDefaultRule(kind, record);
    FSSpec spec;
    OSErr err = PrefSpec(fileName, kDontCreateFolder, spec);
    if (err != noErr) return err;

    const int16_t saved = CurResFile();
    const int16_t refNum = FSpOpenResFile(spec, fsRdPerm);
    if (refNum < 0) {
        err = ResError();
        // No file or no fork is what a settings file that was never written looks like.
        if (err != fnfErr && err != resFNotFound)
            qCWarning(lcCommon) << QByteArray(fileName.data(), qsizetype(fileName.size()))
                                << "has a resource fork that cannot be read:" << err
                                << "(defaults stand)";
        // A failed open must not look like success, so resFNotFound stands in when ResError has
        // nothing to report.
        return err != noErr ? err : resFNotFound;
    }
    UseResFile(refNum);
    // Stays the result unless a resource is copied, which covers both a fork without this type and
    // one without this ID.
    err = resNotFound;
    if (Count1Resources(kSettingsResType) > 0) {
        if (auto data = Get1Resource(kSettingsResType, kSettingsResID)) {
            // A 2-byte resource replaces bytes 0 and 1 and leaves 2 and 3 from the default rule;
            // bytes past the fourth of a longer one are not read.
            std::copy_n(data->begin(), std::min(data->size(), record.size()), record.begin());
            err = noErr;
        }
    }
    CloseResFile(refNum);
    // If our file was already the current one, its reference number has just been closed and must
    // not be selected again.
    if (saved > 0 && saved != refNum) UseResFile(saved);
    return err;
}

OSErr WriteSettingsRecord(std::string_view fileName, const SettingsRecord& record) {
    FSSpec spec;
    OSErr err = PrefSpec(fileName, kCreateFolder, spec);
    // A missing file is no failure here: spec then names the file to create. Any other error ends
    // the call before the lock is taken.
    if (err == fnfErr) {
        err = FSpCreate(spec, kPrefsCreator, kPrefsFileType, smSystemScript);
        if (err == dupFNErr) err = noErr; // made by someone else meanwhile
    }
    if (err != noErr) return err;

    // The fork is read, edited and written back: Velquin Menu must not write between.
    PrefsLock lock(kCreateFolder);
    // The lock is a local, so it lasts until the function returns and covers the open, the edit
    // and the close.
    if (lock.status() != noErr) return lock.status();

    // An existing resource fork is left as it is (dupFNErr); only a missing one is made. A fork
    // that cannot be made shows in the open below.
    if (OSErr made = FSpCreateResFile(spec, kPrefsCreator, kPrefsFileType, smSystemScript);
        made != noErr && made != dupFNErr)
        qCWarning(lcCommon) << "no resource fork could be made for"
                            << QByteArray(fileName.data(), qsizetype(fileName.size())) << made;

    const int16_t saved = CurResFile();
    const int16_t refNum = FSpOpenResFile(spec, fsRdWrPerm);
    if (refNum < 0) {
        err = ResError();
        return err != noErr ? err : resFNotFound;
    }
    UseResFile(refNum);
    // err is noErr on arrival, so a fork without the old resource goes straight to the add. If the
    // removal fails, the add and the update are both skipped.
    if (Get1Resource(kSettingsResType, kSettingsResID)) {
        RemoveResource(kSettingsResType, kSettingsResID);
        err = ResError();
    }
    if (err == noErr) {
        AddResource(std::vector<uint8_t>(record.begin(), record.end()), kSettingsResType,
                    kSettingsResID, "");
        err = ResError();
    }
    // Closing writes the fork when it changed; nothing is written after a failed edit.
    if (err == noErr) {
        // Updating before the close lets a failed write reach the caller, since no error is read
        // after CloseResFile.
        UpdateResFile(refNum);
        err = ResError();
    }
    CloseResFile(refNum);
    if (saved > 0 && saved != refNum) UseResFile(saved);
    return err;
}

// Each pair below uses one file name for both directions. Only the reader needs a kind, for its
// defaults; the writer stores the four bytes as given.
OSErr ReadLaunchPref(SettingsRecord& launchRec) {
    return ReadSettingsRecord(kLaunchSettingsFile, SettingsKind::Launch, launchRec);
}
OSErr SaveLaunchPref(const SettingsRecord& launchRec) {
    return WriteSettingsRecord(kLaunchSettingsFile, launchRec);
}
OSErr ReadMenuExtraPreferences(SettingsRecord& menuExtraRecord) {
    return ReadSettingsRecord(kMenuSettingsFile, SettingsKind::MenuExtra, menuExtraRecord);
}
OSErr WriteMenuExtraPreferences(const SettingsRecord& menuExtraRecord) {
    return WriteSettingsRecord(kMenuSettingsFile, menuExtraRecord);
}
OSErr ReadFolderPref(SettingsRecord& folderRecord) {
    return ReadSettingsRecord(kOpenFolderSettingsFile, SettingsKind::Folder, folderRecord);
}
OSErr SaveFolderPref(const SettingsRecord& folderRecord) {
    return WriteSettingsRecord(kOpenFolderSettingsFile, folderRecord);
}
OSErr ReadFavPreferences(SettingsRecord& favRecord) {
    return ReadSettingsRecord(kFavoritesSettingsFile, SettingsKind::Favorites, favRecord);
}
OSErr SaveFavPref(const SettingsRecord& favRecord) {
    return WriteSettingsRecord(kFavoritesSettingsFile, favRecord);
}
// The caller must use the same file name for reading and saving. What customRecord held before
// does not matter, because the Custom rule replaces all four bytes.
OSErr ReadMoveItemsPref(std::string_view fileName, SettingsRecord& customRecord) {
    return ReadSettingsRecord(fileName, SettingsKind::Custom, customRecord);
}
OSErr SaveMoveItemsPref(std::string_view fileName, const SettingsRecord& customRecord) {
    return WriteSettingsRecord(fileName, customRecord);
}

// ---- Recent items ---------------------------------------------------------------------------

OSErr ClearRecentPref() {
    FSSpec spec;
    OSErr err = PrefSpec(kRecentItemsFile, kDontCreateFolder, spec);
    if (err != noErr) return err;
    // Under the lock, so that Velquin Menu recording an item meanwhile cannot write back the
    // list it read before the clear.
    PrefsLock lock(kDontCreateFolder);
    if (lock.status() != noErr) return lock.status();
    // Looked up again because the file may have gone before the lock was obtained, and a clear
    // must not create it.
    if (OSErr exists = PrefSpec(kRecentItemsFile, kDontCreateFolder, spec); exists != noErr)
        return exists;
    // Zero bytes read back as an empty list, as the record walk needs more than 4 bytes to begin.
    return ReplaceDataForkAtomically(spec, {}, kPrefsCreator, kPrefsFileType);
}

} // namespace common
