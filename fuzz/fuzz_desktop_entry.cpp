// Feeds arbitrary bytes to the desktop entry reader (keys, localised keys, the Exec line), and
// checks the Exec quoting both ways: arguments joined into an Exec value split back into the
// same arguments.

#include "toolbox/desktop/desktop_entry.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace toolbox;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DesktopEntry entry = DesktopEntry::Parse(text);
    (void)entry.localizedValue("Name", "de_DE@euro");
    (void)entry.isApplication();
    (void)entry.execArguments();
    (void)entry.programName();
    (void)entry.tryExecName();

    // The bytes as arguments, split at NUL (which no argument can hold).
    std::vector<std::string> arguments;
    std::string current;
    for (const char c : text) {
        if (c == '\0') {
            arguments.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    arguments.push_back(std::move(current));
    std::vector<std::string> back;
    if (!SplitExecLine(JoinExecLine(arguments), back) || back != arguments) std::abort();
    return 0;
}
