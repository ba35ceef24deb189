#pragma once
// The daemon's working parts: reading the wake-info file, parsing the wake date, turning it
// into a number of seconds from now, and running the waker with that number. Only the C++
// standard library and POSIX are used here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wakedaemon {

// The one text that means "nothing to wake for"; the waker then gets 0 seconds.
inline constexpr std::string_view kNoWakePending = "NO WAKE PENDING";

// A wake-info file larger than this is not a wake time; it is treated as unreadable.
inline constexpr std::size_t kMaxWakeInfoBytes = 64 * 1024;

// Parses "YYYY-MM-DD hh:mm:ss +hhmm" (exactly that shape, single blanks, a sign before the
// four-digit offset from UTC) and returns the moment as seconds since the Unix epoch.
// Anything else, including out-of-range fields or surrounding whitespace, gives no value.
std::optional<std::int64_t> ParseWakeDate(std::string_view text);

// Turns an interval in seconds into the waker's argument: nothing for an interval of 0 or
// less (or not a number), the whole seconds otherwise, at most 4294967295.
std::optional<std::uint32_t> WakeSeconds(double interval);

// The waker's argument for a wake-info text at the moment `now` (seconds since the epoch):
// 0 for the no-wake keyword, the seconds until a future date, nothing otherwise.
std::optional<std::uint32_t> WakeSecondsFor(std::string_view text, double now);

// The command line as it is logged: the waker path, a blank, the seconds.
std::string WakerCommandLine(const std::string& waker, std::uint32_t seconds);

// Runs the waker with the seconds as its one argument, without a shell and without a search
// of PATH (a waker that is not an absolute path is not run), and waits for it. Returns the raw
// wait status; a waker that cannot be started gives the status of an exit with 127, as a
// shell reports a command it cannot run.
int RunWaker(const std::string& waker, std::uint32_t seconds);

// Reads the whole wake-info file. Missing, unreadable, not a regular file or too large give
// no value. The daemon runs as root and acts on what the file says, so the file is trusted
// only as root's own: a symbolic link at its name, a file or a folder holding it that is not
// owned by root (or by the user the daemon runs as) or that its group or others may write are
// refused, and refusal (when given) says why; it stays empty for an ordinary miss.
std::optional<std::string> ReadWakeInfo(const std::string& path, std::string* refusal = nullptr);

// The first line of a text (without its newline) as it may go into the log: at most
// kMaxLoggedBytes bytes of it, backslashes, control characters and bytes outside ASCII
// written as \xNN escapes, and "..." when it was cut.
inline constexpr std::size_t kMaxLoggedBytes = 100;
std::string EscapedFirstLine(std::string_view text);

// The current time in seconds since the epoch, with its fraction.
double NowSeconds();

// Writes one log line to standard error: local date and time with milliseconds, the program
// name and process ID, then the message; a newline is added unless the message ends in one.
void LogMessage(std::string_view message);

// Hands a new wake-info text to the waker: logs, computes the seconds, runs the waker and
// logs a failure with its raw wait status.
void setWakeTime(const std::string& text, const std::string& waker);

// One poll of the wake-info file. The text seen at the last change is remembered so that only
// a change reaches setWakeTime.
class WakePoller {
public:
    WakePoller(std::string wakeInfoPath, std::string wakerPath);

    void Poll();
    const std::string& previousContents() const { return previousContents_; }

private:
    std::string wakeInfoPath_;
    std::string wakerPath_;
    std::string previousContents_;
    std::string lastRefusal_; // logged once until the file is trusted again or refused anew
};

} // namespace wakedaemon
