// Feeds arbitrary bytes to the resource-fork reader. Whatever it accepts must write out and
// read back to the same resources, and writing that again must give the same bytes.

#include "toolbox/files/resources.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using toolbox::ResourceFork;
    ResourceFork fork;
    if (ResourceFork::Parse({data, size}, fork) != toolbox::noErr) return 0;
    // Touch what a caller would use.
    for (const auto& r : fork.resources())
        if (fork.Get(r.type, r.id) == nullptr || fork.Count(r.type) < 1) std::abort();
    const std::vector<uint8_t> written = fork.Serialize();
    ResourceFork again;
    if (ResourceFork::Parse(written, again) != toolbox::noErr) std::abort();
    if (!(again == fork)) std::abort();
    if (again.Serialize() != written) std::abort();
    return 0;
}
