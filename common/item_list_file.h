#pragma once
// The item list file: one per module, in the Preferences folder, data fork only.
//
//   2 bytes  N, signed 16-bit big-endian: the number of item records
//   N times  4 bytes L (signed 32-bit big-endian), then L bytes of alias record
//
// L = 0 is a separator. The resource fork of the same file may hold a settings record; the
// functions here never touch it.

#include "toolbox/files/aliases.h"
#include "toolbox/files/files.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace common {

// The item table holds at most this many items; a reader takes no more.
inline constexpr std::size_t kItemTableCapacity = 100;
// The editor never lets a list grow past this many items.
inline constexpr std::size_t kMaxListItems = 91;

struct ItemData {
    toolbox::AliasHandle alias; // the alias record's bytes; empty for a separator
    bool isSeparator() const { return alias.empty(); }
    bool operator==(const ItemData&) const = default;
};

struct ParsedItemList {
    std::vector<ItemData> items;
    // The bytes did not hold the whole list their count announced (a negative count, a count
    // over the table's capacity, a negative length, or a record running past the end). The
    // items that could be read are in items; the damaged record and any after it are dropped.
    bool damaged = false;
};

// Parses the bytes of an item list file. Never fails: damage ends the list where it occurs.
// Empty bytes are an empty list.
ParsedItemList ParseItemList(std::span<const uint8_t> bytes);
// The file's bytes for a list. Returns false (and leaves out untouched) when the list cannot
// be stored: more than 32767 items or a record too long for its 32-bit length.
[[nodiscard]] bool SerializeItemList(std::span<const ItemData> items, std::vector<uint8_t>& out);

struct ItemListRead {
    // noErr; fnfErr when the Preferences folder or the file does not exist (an empty list);
    // another File Manager error when the file exists but cannot be read (an empty list; the
    // caller must not save over it unless the user asks).
    toolbox::OSErr err = toolbox::noErr;
    std::vector<ItemData> items;
    bool damaged = false; // see ParsedItemList
};

// Reads the item list file of that name from the Preferences folder. Creates nothing.
ItemListRead ReadItemList(std::string_view fileName);

// Whether a list read this way may not hold everything its file does: the file was damaged,
// announced more items than the table holds, or exists but could not be read. Saving over
// such a file would lose what was not read.
bool ListReadIncompletely(const ItemListRead& read);

// Keeps the item list file's present bytes beside it, as "<fileName> (backup)" (or
// "<fileName> (backup 2)" … when that name is taken), before a save replaces them: a second
// name for the same file where the file system allows it, else a copy. backupName gets the
// name used; a missing file needs no backup (noErr, backupName empty). An error means no
// backup was made.
[[nodiscard]] toolbox::OSErr BackUpItemList(std::string_view fileName, std::string& backupName);

// Writes the list to the item list file of that name, creating the Preferences folder and the
// file (creator 'ZQKO', type 'pref') when missing. The data fork is replaced atomically: a
// reader sees the old or the new list, and on failure the old file stays as it was and the
// error is returned. The resource fork is left byte for byte.
[[nodiscard]] toolbox::OSErr WriteItemList(std::string_view fileName,
                                           std::span<const ItemData> items);

// Resolves one item without user interaction. On success target names the object; when the
// alias record was brought up to date, item.alias holds the updated record (so a later save
// writes it, with its new length) and wasChanged is set. On failure item is left exactly as
// it was. A separator gives paramErr.
toolbox::OSErr ResolveItem(ItemData& item, toolbox::FSSpec& target, bool& wasChanged);

// The target name recorded in an item's alias (for showing an item that does not resolve).
toolbox::OSErr RecordedItemName(const ItemData& item, toolbox::Str63& name);

} // namespace common
