// Feeds arbitrary bytes to the readers of the item list file and the recent items file. What
// a reader takes must be exactly the records at the front of the bytes: an intact list writes
// back to the bytes it was read from (up to any bytes after its last record).

#include "common/item_list_file.h"
#include "common/recent_items.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const common::ParsedItemList list = common::ParseItemList(bytes);
    if (list.items.size() > common::kItemTableCapacity) std::abort();
    std::vector<uint8_t> again;
    if (!common::SerializeItemList(list.items, again)) std::abort();
    if (!list.damaged && size > 0 &&
        (again.size() > size || !std::equal(again.begin(), again.end(), data)))
        std::abort();

    const auto recent = common::ParseRecentRecords(bytes, common::kMaxRecentItems);
    if (recent.size() > common::kMaxRecentItems) std::abort();
    const std::vector<uint8_t> recentAgain = common::SerializeRecentRecords(recent);
    if (recentAgain.size() > size || !std::equal(recentAgain.begin(), recentAgain.end(), data))
        std::abort();
    return 0;
}
