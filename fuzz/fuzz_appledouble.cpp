// Feeds arbitrary bytes to the AppleDouble reader. Whatever it accepts must write out and read
// back to the same contents, and writing that again must give the same bytes.
//
// The extended-attribute area after the Finder info holds absolute offsets, which move with
// the entry; an area whose offsets do not all point inside the entry reads back moved where
// they now happen to, so it is compared as written bytes rather than as read.

#include "toolbox/files/appledouble.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using toolbox::AppleDouble;
    AppleDouble ad;
    if (AppleDouble::Parse({data, size}, ad) != toolbox::noErr) return 0;
    const std::vector<uint8_t> written = ad.Serialize();
    AppleDouble again;
    if (AppleDouble::Parse(written, again) != toolbox::noErr) std::abort();
    if (again.finderInfo != ad.finderInfo || again.resourceFork != ad.resourceFork ||
        again.otherEntries != ad.otherEntries ||
        again.finderInfoExtra.size() != ad.finderInfoExtra.size())
        std::abort();
    // With the Finder info at 0x32, where macOS puts it, nothing moves at all.
    if (ad.otherEntries.empty() && !(again == ad)) std::abort();
    if (again.Serialize() != written) std::abort();
    return 0;
}
