#include "wakedaemon/wake_core.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace wakedaemon {

namespace {

// Reads `count` decimal digits at `pos`; fails on anything that is not an ASCII digit.
bool ReadDigits(std::string_view text, std::size_t pos, std::size_t count, int& value) {
    if (pos + count > text.size()) return false;
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return; // a closed or broken standard error loses the line, nothing else
        }
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

std::optional<std::int64_t> ParseWakeDate(std::string_view text) {
    // 0123456789012345678901234
    // YYYY-MM-DD hh:mm:ss +hhmm
    if (text.size() != 25) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':' ||
        text[19] != ' ')
        return std::nullopt;
    const char sign = text[20];
    if (sign != '+' && sign != '-') return std::nullopt;

    int year, month, day, hour, minute, second, offsetHours, offsetMinutes;
    if (!ReadDigits(text, 0, 4, year) || !ReadDigits(text, 5, 2, month) ||
        !ReadDigits(text, 8, 2, day) || !ReadDigits(text, 11, 2, hour) ||
        !ReadDigits(text, 14, 2, minute) || !ReadDigits(text, 17, 2, second) ||
        !ReadDigits(text, 21, 2, offsetHours) || !ReadDigits(text, 23, 2, offsetMinutes))
        return std::nullopt;

    if (month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;

    const std::int64_t offset = (offsetHours * 3600 + offsetMinutes * 60) * (sign == '-' ? -1 : 1);
    const std::int64_t local =
        DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return local - offset;
}

std::optional<std::uint32_t> WakeSeconds(double interval) {
    if (!(interval > 0)) return std::nullopt; // also rejects NaN
    if (interval >= 4294967296.0) return UINT32_MAX;
    return static_cast<std::uint32_t>(interval); // truncates the fraction
}

std::optional<std::uint32_t> WakeSecondsFor(std::string_view text, double now) {
    if (text == kNoWakePending) return 0;
    const auto date = ParseWakeDate(text);
    if (!date) return std::nullopt;
    return WakeSeconds(static_cast<double>(*date) - now);
}

std::string WakerCommandLine(const std::string& waker, std::uint32_t seconds) {
    return waker + " " + std::to_string(seconds);
}

int RunWaker(const std::string& waker, std::uint32_t seconds) {
    constexpr int kCannotRun = 127 << 8; // the wait status of an exit with 127
    const std::string argument = std::to_string(seconds);
    char* argv[] = {const_cast<char*>(waker.c_str()), const_cast<char*>(argument.c_str()), nullptr};

    // The daemon ignores SIGPIPE for its own log writes; the waker starts with the default.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return kCannotRun;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // By its absolute path only: the daemon runs as root, and a name looked up in PATH could
    // be anyone's program.
    const int spawnError =
        waker.empty() || waker[0] != '/'
            ? ENOENT
            : posix_spawn(&pid, waker.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (spawnError != 0) return kCannotRun;

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

namespace {

// Why an object the daemon would act on is not trusted, or empty when it is: it must be owned
// by root (or the daemon's own user) and writable by nobody else.
std::string Untrusted(const struct stat& info, const char* what) {
    if (info.st_uid != 0 && info.st_uid != ::geteuid())
        return std::string(what) + " is owned by user " + std::to_string(info.st_uid) +
               ", not by root";
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return std::string(what) + " may be written by its group or by others";
    return {};
}

} // namespace

std::optional<std::string> ReadWakeInfo(const std::string& path, std::string* refusal) {
    if (refusal) refusal->clear();
    auto refuse = [&](std::string why) -> std::optional<std::string> {
        if (refusal) *refusal = std::move(why);
        return std::nullopt;
    };
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

    // The folder first, and the file opened inside the very folder that was looked at.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(folderFd, &info) != 0) {
        ::close(folderFd);
        return std::nullopt;
    }
    if (std::string why = Untrusted(info, "its folder"); !why.empty()) {
        ::close(folderFd);
        return refuse(std::move(why));
    }
    // Non-blocking so that a FIFO at the path cannot hang the poll loop; a link is not followed.
    const int fd =
        ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    const int openError = errno;
    ::close(folderFd);
    if (fd < 0) return openError == ELOOP ? refuse("it is a symbolic link") : std::nullopt;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > kMaxWakeInfoBytes) {
        ::close(fd);
        return std::nullopt;
    }
    if (std::string why = Untrusted(info, "the file"); !why.empty()) {
        ::close(fd);
        return refuse(std::move(why));
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > kMaxWakeInfoBytes) { // grew while being read
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return text;
}

std::string EscapedFirstLine(std::string_view text) {
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    const bool cut = line.size() > kMaxLoggedBytes;
    if (cut) line = line.substr(0, kMaxLoggedBytes);
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '\\') {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    if (cut) out += "...";
    return out;
}

double NowSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void LogMessage(std::string_view message) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    char stamp[64];
    const std::size_t stampLength = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char prefix[160];
    std::snprintf(prefix, sizeof prefix, "%.*s.%03ld %s[%ld] ", static_cast<int>(stampLength),
                  stamp, static_cast<long>(now.tv_nsec / 1000000), program_invocation_short_name,
                  static_cast<long>(::getpid()));
    std::string line = prefix;
    line.append(message);
    if (line.back() != '\n') line.push_back('\n');
    WriteAll(STDERR_FILENO, line);
}

void setWakeTime(const std::string& text, const std::string& waker) {
    if (text == kNoWakePending) LogMessage("setWakeTime: no wake events pending!");
    const auto seconds = WakeSecondsFor(text, NowSeconds());
    if (!seconds) return; // no date, or a time that has passed: nothing to run

    const std::string commandLine = WakerCommandLine(waker, *seconds);
    LogMessage("setWakeTime now calling " + commandLine);
    const int status = RunWaker(waker, *seconds);
    if (status != 0) LogMessage("Error: waker exited with status " + std::to_string(status));
}

WakePoller::WakePoller(std::string wakeInfoPath, std::string wakerPath)
    : wakeInfoPath_(std::move(wakeInfoPath)), wakerPath_(std::move(wakerPath)) {}

void WakePoller::Poll() {
    std::string refusal;
    const auto text = ReadWakeInfo(wakeInfoPath_, &refusal);
    if (refusal != lastRefusal_ && !refusal.empty())
        LogMessage("Error: ignoring " + wakeInfoPath_ + ": " + refusal);
    // A file that is only missing keeps the refusal, so that it is not logged again when the
    // same untrusted file comes back.
    if (text || !refusal.empty()) lastRefusal_ = refusal;
    if (!text || *text == previousContents_) return;
    // Remembered before the waker runs, so a failing text is not retried on the next poll.
    previousContents_ = *text;
    // Only the first line, escaped: whatever else the file holds never reaches the log.
    LogMessage("Setting wake time: " + EscapedFirstLine(*text));
    setWakeTime(*text, wakerPath_);
}

} // namespace wakedaemon
