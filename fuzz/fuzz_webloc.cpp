// Feeds arbitrary bytes to the reader of "*.webloc" property lists, XML and binary: whatever
// offsets, counts and references the bytes claim, the reader stays inside them and ends; a
// URL it finds is checked as an address.

#include "toolbox/desktop/location_files.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace toolbox;
    if (const auto url = ParseWeblocPropertyList(std::span<const uint8_t>(data, size)))
        (void)LocationMayOpen({LocationKind::Web, *url});
    return 0;
}
