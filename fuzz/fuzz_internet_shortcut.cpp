// Feeds arbitrary bytes to the reader of Internet shortcuts ("*.url") and to the address
// checks: a URL found is a non-empty part of one line of the text.

#include "toolbox/desktop/location_files.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace toolbox;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto url = ParseInternetShortcut(text)) {
        if (url->empty() || url->find('\n') != std::string::npos) std::abort();
        if (text.find(*url) == std::string_view::npos) std::abort();
        (void)LocationMayOpen({LocationKind::Web, *url});
    }
    const std::string scheme = AddressScheme(text);
    if (!scheme.empty() && scheme.size() >= size) std::abort();
    (void)IsUsableAddress(text);
    return 0;
}
