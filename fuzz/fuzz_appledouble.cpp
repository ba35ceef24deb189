// Feeds arbitrary bytes to the AppleDouble reader. Whatever it accepts must write out and read
// back to the same thing, and writing that again must give the same bytes.

#include "toolbox/files/appledouble.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using toolbox::AppleDouble;
    AppleDouble ad;
    if (AppleDouble::Parse({data, size}, ad) != toolbox::noErr) return 0;
    const std::vector<uint8_t> written = ad.Serialize();
    AppleDouble again;
    if (AppleDouble::Parse(written, again) != toolbox::noErr) std::abort();
    if (!(again == ad)) std::abort();
    if (again.Serialize() != written) std::abort();
    return 0;
}
