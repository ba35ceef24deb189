#include "common/recent_items.h"

#include "common/pref_io.h"
#include "common/pref_lock.h"
#include "common/prefs_files.h"

#include "toolbox/files/byte_reader.h"

using namespace toolbox;
using namespace common::detail;

namespace common {

namespace {

// Walks the records of the file's bytes: stops when 4 bytes or fewer remain or at a record
// cut short by the end of the bytes. visit returns false to stop early.
template <typename Visit> void ForEachRecord(std::span<const uint8_t> bytes, Visit visit) {
    ByteReader in(bytes);
    while (in.remaining() > 4) {
        uint32_t length = 0;
        std::span<const uint8_t> record;
        if (!in.u32(length) || !in.bytes(length, record)) return;
        if (!visit(AliasHandle(record.begin(), record.end()))) return;
    }
}

} // namespace

std::vector<AliasHandle> ParseRecentRecords(std::span<const uint8_t> bytes,
                                            std::size_t maxRecords) {
    std::vector<AliasHandle> records;
    if (maxRecords == 0) return records;
    ForEachRecord(bytes, [&](AliasHandle record) {
        records.push_back(std::move(record));
        return records.size() < maxRecords;
    });
    return records;
}

std::vector<uint8_t> SerializeRecentRecords(std::span<const AliasHandle> records) {
    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    for (const AliasHandle& record : records)
        w.u32(uint32_t(record.size())).bytes(record);
    return bytes;
}

std::vector<AliasHandle> UpdateRecentRecords(const AliasHandle& newRecord, const FSSpec& newTarget,
                                             std::span<const uint8_t> oldBytes,
                                             const RecentResolver& resolve) {
    std::vector<AliasHandle> records{newRecord};
    ForEachRecord(oldBytes, [&](AliasHandle record) {
        FSSpec target;
        if (resolve(record, target) == noErr && !(target == newTarget))
            records.push_back(std::move(record));
        return records.size() < kMaxRecentItems;
    });
    return records;
}

OSErr SaveRecentFolder(const FSSpec& object) {
    FSSpec spec;
    OSErr err = PrefSpec(kRecentItemsFile, kCreateFolder, spec);
    if (err != noErr && err != fnfErr) return err;

    AliasHandle newRecord;
    err = NewAlias(nullptr, object, newRecord);
    if (err != noErr) return err;

    // Every stored record resolved when it was written, the new one too. Old records are
    // compared with the object as resolution names it, so that two spellings of the same
    // object (a folder named by its own ID, say) count as one.
    FSSpec newTarget;
    {
        AliasHandle copy = newRecord;
        bool changed = false;
        err = ResolveAliasWithMountFlags(nullptr, copy, newTarget, changed, kResolveAliasFileNoUI);
        if (err != noErr) return err;
    }

    // The list is read, updated and written back under the lock, so that an emptying by the
    // editor is never undone by writing back what was read before it.
    PrefsLock lock(kCreateFolder);
    if (lock.status() != noErr) return lock.status();
    const bool exists = PrefSpec(kRecentItemsFile, kCreateFolder, spec) == noErr;
    std::vector<uint8_t> oldBytes;
    if (exists) {
        int32_t length = 0;
        err = ReadForkPrefix(spec, kMaxPrefFileBytes, oldBytes, length);
        if (err != noErr) return err; // never overwrite a list that could not be read
    }

    const auto resolve = [](AliasHandle& record, FSSpec& target) {
        bool changed = false;
        return ResolveAliasWithMountFlags(nullptr, record, target, changed, kResolveAliasFileNoUI);
    };
    const std::vector<AliasHandle> records =
        UpdateRecentRecords(newRecord, newTarget, oldBytes, resolve);
    const std::vector<uint8_t> bytes = SerializeRecentRecords(records);
    return ReplaceDataForkAtomically(spec, bytes, kPrefsCreator, kPrefsFileType);
}

RecentRead ReadRecentRecords(int count) {
    RecentRead result;
    FSSpec spec;
    result.err = PrefSpec(kRecentItemsFile, kDontCreateFolder, spec);
    if (result.err != noErr || count <= 0) return result;
    std::vector<uint8_t> bytes;
    int32_t length = 0;
    result.err = ReadForkPrefix(spec, kMaxPrefFileBytes, bytes, length);
    if (result.err != noErr) return result;
    result.records = ParseRecentRecords(bytes, std::size_t(count));
    return result;
}

} // namespace common
