/*
 * Loads, saves and backs up lists of alias records, and resolves single items. ReadItemList takes
 * bytes from ReadForkPrefix through ParseItemList, and WriteItemList sends the output of
 * SerializeItemList to ReplacePrefFile. A damaged list still comes back with err set to noErr, so
 * a caller checks ListReadIncompletely before saving and can call BackUpItemList first;
 * WriteItemList itself makes neither check.
 */
#include "common/item_list_file.h"

#include "common/logging.h"
#include "common/pref_io.h"
#include "common/prefs_files.h"

#include "toolbox/files/byte_reader.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace toolbox;
using namespace common::detail;

namespace common {

ParsedItemList ParseItemList(std::span<const uint8_t> bytes) {
    ParsedItemList list;
    if (bytes.empty()) return list;
    ByteReader in(bytes);
    int16_t count = 0;
    // A single byte is too short for the count and is damage, unlike an empty file. A count of FF
    // FF reads as -1 and is refused before the cast below could make it huge.
    if (!in.s16(count) || count < 0) {
        list.damaged = true;
        return list;
    }
    std::size_t wanted = std::size_t(count);
    // A count of 150 reads at most 100 records and marks the list damaged even if those are all
    // sound, because the rest would be lost on a save.
    if (wanted > kItemTableCapacity) {
        wanted = kItemTableCapacity;
        list.damaged = true;
    }
    list.items.reserve(wanted);
    for (std::size_t i = 0; i < wanted; ++i) {
        int32_t length = 0;
        std::span<const uint8_t> alias;
        // The sign is tested before the cast, which would turn -1 into an enormous length. If the
        // second of three records claims 500 bytes and 20 remain, the first item is returned and
        // the list is marked damaged.
        if (!in.s32(length) || length < 0 || !in.bytes(uint64_t(length), alias)) {
            list.damaged = true;
            break;
        }
        ItemData item;
        item.alias.assign(alias.begin(), alias.end());
        list.items.push_back(std::move(item));
    }
    return list;
}

bool SerializeItemList(std::span<const ItemData> items, std::vector<uint8_t>& out) {
    // The count is read back as signed, so 32768 items would return as -32768. This limit is far
    // above the reader's: 101 items can be stored, but ParseItemList gives back 100 of them and
    // sets damaged.
    if (items.size() > std::size_t(std::numeric_limits<int16_t>::max())) return false;
    // A separator and a 10-byte alias need 2 + 4 + 14 = 20 bytes.
    std::size_t total = 2;
    for (const ItemData& item : items) {
        if (item.alias.size() > std::size_t(std::numeric_limits<int32_t>::max())) return false;
        total += 4 + item.alias.size();
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(total);
    ByteWriter w(bytes);
    w.u16(uint16_t(items.size()));
    for (const ItemData& item : items)
        w.u32(uint32_t(item.alias.size())).bytes(item.alias);
    out = std::move(bytes);
    return true;
}

ItemListRead ReadItemList(std::string_view fileName) {
    ItemListRead result;
    FSSpec spec;
    result.err = PrefSpec(fileName, kDontCreateFolder, spec);
    if (result.err != noErr) return result;
    std::vector<uint8_t> bytes;
    int32_t length = 0;
    result.err = ReadForkPrefix(spec, kMaxPrefFileBytes, bytes, length);
    if (result.err != noErr) return result;
    ParsedItemList parsed = ParseItemList(bytes);
    if (parsed.damaged)
        qCWarning(lcCommon) << "the list" << QByteArray(fileName.data(), qsizetype(fileName.size()))
                            << "is damaged: read up to the damage," << parsed.items.size()
                            << "items";
    result.items = std::move(parsed.items);
    result.damaged = parsed.damaged;
    return result;
}

// fnfErr does not count, since a missing file holds nothing that a save could lose.
bool ListReadIncompletely(const ItemListRead& read) {
    return read.damaged || (read.err != noErr && read.err != fnfErr);
}

namespace {

// Copies the file at from to the new file to (which must not exist), byte for byte.
OSErr CopyToNewFile(const std::string& from, const std::string& to) {
    std::vector<uint8_t> bytes;
    // No size cap here, unlike ReadItemList: a backup cut short would lose data.
    if (OSErr err = ReadRegularFile(from, SIZE_MAX, bytes); err != noErr) return err;
    // O_EXCL makes the open fail if the name has been taken meanwhile, so an earlier backup is
    // never overwritten.
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return OSErrFromErrno(errno);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A short write just moves done forward; writing nothing at all is reported as a full
        // disk. The partial file is removed so that it cannot pass for a backup.
        if (n <= 0) {
            // errno is read before close and unlink, which may change it.
            const OSErr err = n < 0 ? OSErrFromErrno(errno) : dskFulErr;
            ::close(fd);
            ::unlink(to.c_str());
            return err;
        }
        done += size_t(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const OSErr err = OSErrFromErrno(errno);
        ::unlink(to.c_str());
        return err;
    }
    return noErr;
}

} // namespace

// Tries numbered names until one is free, without overwriting an existing backup. The link shares
// its contents with the original, so it keeps the old list only if the later save puts a new file
// in place instead of writing into the old one.
OSErr BackUpItemList(std::string_view fileName, std::string& backupName) {
    backupName.clear();
    FSSpec spec;
    OSErr err = PrefSpec(fileName, kDontCreateFolder, spec);
    if (err == fnfErr) return noErr; // nothing there to lose
    if (err != noErr) return err;
    std::string path;
    if (err = PathFromFSSpec(spec, path); err != noErr) return err;
    // n = 1 gives "X (backup)" and n = 2 gives "X (backup 2)"; after 999 taken names the result is
    // dupFNErr.
    for (int n = 1; n < 1000; ++n) {
        std::string name = std::string(fileName) + " (backup";
        if (n > 1) name += " " + std::to_string(n);
        name += ")";
        const std::string backup = JoinPath(PathParent(path), name);
        // A second link keeps the very bytes, whether they can be read or not; file systems
        // without links get a copy.
        int rc = ::link(path.c_str(), backup.c_str());
        if (rc != 0 && errno == EEXIST) continue;
        // ENOENT is left for the test below. Other failures may just mean that links are
        // unsupported, so the name is checked by hand and a copy is tried.
        if (rc != 0 && errno != ENOENT) {
            struct stat st {};
            if (::lstat(backup.c_str(), &st) == 0) continue;
            err = CopyToNewFile(path, backup);
            // The name was taken between lstat and the open; go on to the next number.
            if (err == dupFNErr) continue;
            if (err != noErr) return err;
            rc = 0;
        }
        // The file vanished after PrefSpec found it, so nothing is left to back up and backupName
        // stays empty.
        if (rc != 0) return errno == ENOENT ? noErr : OSErrFromErrno(errno);
        backupName = name;
        qCWarning(lcCommon) << "the list" << QByteArray(fileName.data(), qsizetype(fileName.size()))
                            << "was kept as" << QByteArray::fromStdString(name)
                            << "before it was saved over";
        return noErr;
    }
    return dupFNErr;
}

OSErr WriteItemList(std::string_view fileName, std::span<const ItemData> items) {
    std::vector<uint8_t> bytes;
    if (!SerializeItemList(items, bytes)) return paramErr;
    return ReplacePrefFile(fileName, bytes);
}

OSErr ResolveItem(ItemData& item, FSSpec& target, bool& wasChanged) {
    wasChanged = false;
    if (item.isSeparator()) return paramErr;
    AliasHandle alias = item.alias; // resolve a copy: a failed resolution changes nothing
    bool changed = false;
    OSErr err = ResolveAliasWithMountFlags(nullptr, alias, target, changed, kResolveAliasFileNoUI);
    if (err != noErr) return err;
    // An empty alias would turn the item into a separator, so such an update is not taken over.
    if (changed && !alias.empty()) {
        item.alias = std::move(alias);
        wasChanged = true;
    }
    return noErr;
}

OSErr RecordedItemName(const ItemData& item, Str63& name) {
    name = Str63();
    if (item.isSeparator()) return paramErr;
    return GetAliasInfo(item.alias, asiAliasName, name);
}

} // namespace common
