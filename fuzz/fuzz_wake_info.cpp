// Feeds arbitrary bytes to the daemon's reading of a wake-info text: the date parser, the
// seconds it hands the waker, and the line it logs. A date that parses must print back to the
// same text; the logged line is one line of printable ASCII.

#include "wakedaemon/wake_core.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto when = wakedaemon::ParseWakeDate(text)) {
        // Offsets make many texts for one moment; the same text at offset +0000 must agree.
        const std::int64_t seconds = *when;
        if (text.substr(20) == "+0000" && seconds >= 0 && seconds < 253402300800) {
            const time_t t = static_cast<time_t>(seconds);
            tm fields{};
            gmtime_r(&t, &fields);
            char again[40];
            std::strftime(again, sizeof again, "%Y-%m-%d %H:%M:%S +0000", &fields);
            if (text != again) std::abort();
        }
    }
    (void)wakedaemon::WakeSecondsFor(text, 1.7e9);
    const std::string logged = wakedaemon::EscapedFirstLine(text);
    for (const char c : logged)
        if (c < 0x20 || c >= 0x7F) std::abort();
    if (logged.size() > wakedaemon::kMaxLoggedBytes * 4 + 3) std::abort();
    return 0;
}
