#pragma once
// The recent items file "Velquin Recent": records back to back, newest first, no header:
//   4 bytes L (unsigned 32-bit big-endian), then L bytes of alias record.
// Readers stop when 4 bytes or fewer remain; a record cut short by the end is dropped. An
// empty or missing file is an empty list. The writer keeps at most 20 records, no two
// resolving to the same object, each of which resolved at the time of writing.

#include "toolbox/files/aliases.h"
#include "toolbox/files/files.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace common {

inline constexpr std::size_t kMaxRecentItems = 20;

// The first maxRecords records of the bytes (all when maxRecords is larger).
std::vector<toolbox::AliasHandle> ParseRecentRecords(std::span<const uint8_t> bytes,
                                                     std::size_t maxRecords);
std::vector<uint8_t> SerializeRecentRecords(std::span<const toolbox::AliasHandle> records);

// Resolves a record in place (updating it when it changed); noErr when it names an object.
using RecentResolver = std::function<toolbox::OSErr(toolbox::AliasHandle&, toolbox::FSSpec&)>;

// The update rule: newRecord (naming newTarget) first, then the old records in order, leaving
// out those that do not resolve and those that resolve to newTarget, storing updated records
// as updated, until kMaxRecentItems records are kept. Old records past that are not read.
std::vector<toolbox::AliasHandle> UpdateRecentRecords(const toolbox::AliasHandle& newRecord,
                                                      const toolbox::FSSpec& newTarget,
                                                      std::span<const uint8_t> oldBytes,
                                                      const RecentResolver& resolve);

// Puts the object at the front of "Velquin Recent", creating the Preferences folder and the
// file when missing. The data fork is replaced atomically; errors are returned and leave the
// old file as it was.
[[nodiscard]] toolbox::OSErr SaveRecentFolder(const toolbox::FSSpec& object);

struct RecentRead {
    toolbox::OSErr err = toolbox::noErr; // fnfErr for a missing file (an empty list)
    std::vector<toolbox::AliasHandle> records;
};
// The first count records of "Velquin Recent", unresolved (a record that does not resolve
// still counts against count). A negative count reads nothing.
RecentRead ReadRecentRecords(int count);

} // namespace common
