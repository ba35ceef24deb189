// Feeds arbitrary bytes to the decoder of the parameters that reach Velquin Menu over D-Bus
// (the first four bytes are the descriptor type, the rest its data): what decodes must encode
// back to the same bytes.

#include "toolbox/desktop/menu_link.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace toolbox;
    if (size < 4) return 0;
    // Mostly lists: they are what the decoder takes apart.
    const uint32_t type = (data[0] & 1) ? typeAEList
                                        : (uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 |
                                           uint32_t(data[2]) << 8 | data[3]);
    const std::span<const uint8_t> bytes(data + 4, size - 4);
    AEDesc desc;
    if (DecodeMenuLinkParameter(type, bytes, desc)) {
        const std::vector<uint8_t> again = EncodeMenuLinkParameter(desc);
        if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) std::abort();
    }
    return 0;
}
