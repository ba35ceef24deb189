// Feeds arbitrary bytes to the reader of /proc/self/mountinfo that the alias resolver uses:
// every entry it keeps has a normal absolute mount point.

#include "toolbox/files/alias_record.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace toolbox::alias_detail;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const MountEntry& m : ParseMountInfo(text))
        if (!IsNormalAbsolutePath(m.mountPoint)) std::abort();
    return 0;
}
