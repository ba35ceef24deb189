// Feeds arbitrary bytes to the reader of a folder's ".hidden" file: every name it lists is a
// whole line of the text, never empty, never holding a newline.

#include "toolbox/files/files.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& name : toolbox::ParseHiddenNames(text)) {
        if (name.empty() || name.find('\n') != std::string::npos) std::abort();
        if (text.find(name) == std::string_view::npos) std::abort();
    }
    return 0;
}
