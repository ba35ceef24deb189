/*
 * Locates, reads and replaces files in the Preferences folder for the list and key code. Reads go
 * through PrefSpec and ReadForkPrefix without a lock; ReplacePrefFile holds a PrefsLock while the
 * data fork is replaced.
 */
#include "common/pref_io.h"

#include "common/logging.h"
#include "common/pref_lock.h"
#include "common/prefs_files.h"

#include <algorithm>

using namespace toolbox;

namespace common::detail {

OSErr PrefSpec(std::string_view fileName, bool create, FSSpec& spec) {
    int16_t vRefNum = 0;
    int32_t dirID = 0;
    OSErr err = FindFolder(kOnSystemDisk, kPreferencesFolderType, create, vRefNum, dirID);
    if (err != noErr) return err;
    return FSMakeFSSpec(vRefNum, dirID, fileName, spec);
}

OSErr ReadForkPrefix(const FSSpec& spec, std::size_t maxBytes, std::vector<uint8_t>& bytes,
                     int32_t& length) {
    bytes.clear();
    length = 0;
    int16_t refNum = 0;
    OSErr err = FSpOpenDF(spec, fsRdPerm, refNum);
    if (err != noErr) return err;
    err = GetEOF(refNum, length);
    if (err == noErr && length > 0) {
        // Taking the minimum as size_t keeps the result no larger than length, so it fits int32_t.
        int32_t count = int32_t(std::min<std::size_t>(std::size_t(length), maxBytes));
        bytes.resize(std::size_t(count));
        // count goes in as the number wanted and comes back as the number read, which the resize
        // below relies on.
        err = FSRead(refNum, count, bytes.data());
        // A file that shrank between GetEOF and the read gives what was there.
        bytes.resize(std::size_t(std::max<int32_t>(count, 0)));
        if (err == eofErr) err = noErr;
    }
    OSErr closeErr = FSClose(refNum);
    // The fork is closed even after a failed read, and the earlier error wins over one from
    // closing.
    return err != noErr ? err : closeErr;
}

OSErr ReadSmallPrefFile(std::string_view fileName, std::size_t maxBytes,
                        std::vector<uint8_t>& bytes, bool& whole) {
    bytes.clear();
    whole = false;
    FSSpec spec;
    if (OSErr err = PrefSpec(fileName, kDontCreateFolder, spec); err != noErr) return err;
    int32_t length = 0;
    if (OSErr err = ReadForkPrefix(spec, maxBytes, bytes, length); err != noErr) {
        // Its readers go on with their defaults.
        if (err != fnfErr)
            qCWarning(lcCommon) << QByteArray(fileName.data(), qsizetype(fileName.size()))
                                << "cannot be read:" << err;
        return err;
    }
    // length is the fork's full length: a 20-byte file read with a limit of 12 compares 20 with 12
    // and is not whole. A file that shrank during the read fails the test too.
    whole = std::size_t(length) == bytes.size();
    return noErr;
}

OSErr ReplacePrefFile(std::string_view fileName, std::span<const uint8_t> bytes) {
    FSSpec spec;
    OSErr err = PrefSpec(fileName, kCreateFolder, spec);
    // fnfErr is expected for a new file; spec is filled in and the replacement creates it.
    if (err != noErr && err != fnfErr) return err;
    // Stays in scope until the return below has finished the replacement; the destructor then
    // releases it.
    PrefsLock lock(kCreateFolder);
    if (lock.status() != noErr) return lock.status();
    return ReplaceDataForkAtomically(spec, bytes, kPrefsCreator, kPrefsFileType);
}

} // namespace common::detail
