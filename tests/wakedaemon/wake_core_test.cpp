/*
 * Checks the way from a wake-info file to a started program: the text is read under ownership and
 * permission rules, turned into a date and then into seconds from now, and passed to a waker as
 * its one argument. The date and seconds cases are plain tables; the others work in a temporary
 * home with a shell script as the waker. The script notes its arguments in a file named calls and
 * takes its exit status or signal from files beside it, so a case prepares those files, runs or
 * polls, and then reads calls.
 */
#include "wakedaemon/wake_core.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using velquin::testing::HomeTest;
using velquin::testing::readFile;
using velquin::testing::writeFile;
using namespace wakedaemon;

namespace {

// An epoch of nullopt means that the text must be refused.
struct DateCase {
    const char* text;
    std::optional<std::int64_t> epoch;
};

// The result is UTC, so the offset is subtracted: 07:30 at +0200 is 05:30 UTC, 1086067800.
// Accepted text has exactly 25 characters, but length alone is not enough: "2004-6-01 07:30:00
// +02000" also has 25, with its separators in the wrong places. The row for 2038 lies one second
// past a signed 32-bit count.
TEST(WakeDate, ParsesOnlyTheExactForm) {
    using namespace std::string_literals;
    const DateCase cases[] = {
        {"1970-01-01 00:00:00 +0000", 0},
        {"2004-06-01 07:30:00 +0200", 1086067800},
        {"2000-02-29 12:00:00 -0530", 951845400}, // leap day, offset west of UTC
        {"1969-12-31 23:59:59 +0000", -1},
        {"2038-01-19 03:14:08 +0000", 2147483648},
        {"9999-12-31 23:59:59 +0000", 253402300799},
        {"1900-03-01 00:00:00 +0000", -2203891200},
        {"", std::nullopt},
        {"NO WAKE PENDING", std::nullopt},
        {"2004-06-01 07:30:00 +0200\n", std::nullopt},
        {" 2004-06-01 07:30:00 +0200", std::nullopt},
        {"2004-06-01  07:30:00 +0200", std::nullopt},
        {"2004-6-01 07:30:00 +02000", std::nullopt},
        {"2004-06-01T07:30:00 +0200", std::nullopt},
        {"2004-06-01 07:30:00", std::nullopt},
        {"2004-06-01 07:30:00 0200", std::nullopt},
        {"2004-06-01 07:30:00 +02:0", std::nullopt},
        {"2004-06-01 07:3O:00 +0200", std::nullopt}, // letter O
        {"2004-13-01 07:30:00 +0200", std::nullopt},
        {"2004-00-10 07:30:00 +0200", std::nullopt},
        {"2003-02-29 07:30:00 +0200", std::nullopt}, // not a leap year
        {"1900-02-29 07:30:00 +0200", std::nullopt}, // century, not a leap year
        {"2004-04-31 07:30:00 +0200", std::nullopt},
        {"2004-06-00 07:30:00 +0200", std::nullopt},
        {"2004-06-01 24:00:00 +0200", std::nullopt},
        {"2004-06-01 07:60:00 +0200", std::nullopt},
        {"2004-06-01 07:30:60 +0200", std::nullopt},
        {"2004-06-01 07:30:00 +2400", std::nullopt},
        {"2004-06-01 07:30:00 +0060", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseWakeDate(c.text), c.epoch);
    }
    // An embedded NUL is not a digit or separator.
    EXPECT_EQ(ParseWakeDate(std::string_view("2004-06-01 07:30:00 +02\0"
                                             "0",
                                             25)),
              std::nullopt);
}

// Cross-checks the calendar arithmetic against the C library over a wide span of dates.
TEST(WakeDate, AgreesWithTimegm) {
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937_64 random(20041);
    std::uniform_int_distribution<std::int64_t> seconds(-2208988800LL, 253402300799LL);
    // Offsets run from -2359 to +2359 in minutes, the widest the format takes, as +2400 is
    // refused.
    std::uniform_int_distribution<int> offsetMinutes(-23 * 60 - 59, 23 * 60 + 59);
    for (int i = 0; i < 5000; ++i) {
        const std::int64_t utc = seconds(random);
        const int offset = offsetMinutes(random) * 60;
        // Works backwards from the answer: the local time is UTC plus the offset, and gmtime_r
        // splits it into fields without applying a zone of its own.
        const time_t local = static_cast<time_t>(utc + offset);
        tm fields{};
        ASSERT_NE(gmtime_r(&local, &fields), nullptr);
        // A positive offset can push the last hours of 9999 into the year 10000, which does not
        // fit four digits.
        if (fields.tm_year + 1900 > 9999 || fields.tm_year + 1900 < 0) continue;
        // The sign is printed by itself, so hours and minutes come from the absolute value: -330
        // minutes becomes -0530.
        const int absOffset = std::abs(offset) / 60;
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d %c%02d%02d",
                      fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                      fields.tm_min, fields.tm_sec, offset < 0 ? '-' : '+', absOffset / 60,
                      absOffset % 60);
        SCOPED_TRACE(text);
        ASSERT_EQ(ParseWakeDate(text), utc);
    }
}

// No value means nothing to run, while 0 is a real answer, given for NO WAKE PENDING and for a
// date less than a second ahead. Fractions are dropped, so 3599.75 gives 3599, and anything above
// 4294967295 is held at that limit.
TEST(WakeSeconds, FromTextAndNow) {
    const double d = 1893456000; // 2030-01-01 00:00:00 +0000
    const char* date = "2030-01-01 00:00:00 +0000";
    const struct {
        const char* text;
        double now;
        std::optional<std::uint32_t> seconds;
    } cases[] = {
        {"NO WAKE PENDING", d, 0},
        {"NO WAKE PENDING\n", d, std::nullopt},
        {"no wake pending", d, std::nullopt},
        {"", d, std::nullopt},
        {date, d - 3600, 3600},
        {date, d - 3600 + 0.25, 3599}, // a fraction of a second has passed
        {date, d - 0.5, 0},            // under one second
        {date, d, std::nullopt},       // now
        {date, d + 5, std::nullopt},   // in the past
        {date, d - 4294967295.5, 4294967295u},
        {date, d - 4294967296.0, 4294967295u}, // clamped
        {"9999-12-31 23:59:59 +0000", 0, 4294967295u},
        {"2030-01-01 01:00:00 +0100", d - 10, 10}, // the offset is honoured
    };
    for (const auto& c : cases) {
        // Without std::fixed the time would be printed with too few digits to tell neighbouring
        // rows apart.
        SCOPED_TRACE(::testing::Message() << '"' << c.text << "\" now=" << std::fixed << c.now);
        EXPECT_EQ(WakeSecondsFor(c.text, c.now), c.seconds);
    }
    // Converting NaN, an infinity or an overlarge double to an integer is undefined in C++, so
    // these have to be caught before the conversion.
    EXPECT_EQ(WakeSeconds(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(WakeSeconds(std::numeric_limits<double>::infinity()), 4294967295u);
    EXPECT_EQ(WakeSeconds(-std::numeric_limits<double>::infinity()), std::nullopt);
}

// A waker that records how it was called and exits as its test tells it to.
fs::path MakeWaker(const fs::path& path) {
    // Each run adds a line with the argument count and the first argument, such as 1|3600, so
    // extra or split arguments would show. A signal file is acted on before exit-status is looked
    // at.
    writeFile(path, "#!/bin/sh\n"
                    "dir=$(dirname \"$0\")\n"
                    "printf '%s|%s\\n' \"$#\" \"$1\" >> \"$dir/calls\"\n"
                    "[ -f \"$dir/signal\" ] && kill -s \"$(cat \"$dir/signal\")\" $$\n"
                    "[ -f \"$dir/exit-status\" ] && exit \"$(cat \"$dir/exit-status\")\"\n"
                    "exit 0\n");
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    return path;
}

using WakerTest = HomeTest;

TEST_F(WakerTest, RunsThePathAsOneProgramAndKeepsTheRawStatus) {
    // Blanks and shell syntax in the path must not reach a shell.
    const fs::path dir = tempHome.root() / "wake tools; touch pwned $(touch pwned2)";
    const fs::path waker = MakeWaker(dir / "my waker");

    // This text is the path, a blank and the number, without quoting; the blanks in this path show
    // that it cannot be what is split and run.
    EXPECT_EQ(WakerCommandLine(waker.string(), 4294967295u), waker.string() + " 4294967295");

    EXPECT_EQ(RunWaker(waker.string(), 3600), 0);
    writeFile(dir / "exit-status", "3");
    const int failed = RunWaker(waker.string(), 0);
    // The status is the raw one from wait: an exit code sits in the second byte, so 3 becomes 768.
    // A death by signal is kept in the low bits and must be read with the WIF macros.
    EXPECT_EQ(failed, 3 << 8);
    fs::remove(dir / "exit-status");
    writeFile(dir / "signal", "TERM");
    const int killed = RunWaker(waker.string(), 7);
    ASSERT_TRUE(WIFSIGNALED(killed));
    EXPECT_EQ(WTERMSIG(killed), SIGTERM);

    EXPECT_EQ(readFile(dir / "calls"), "1|3600\n1|0\n1|7\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    // A shell would have run touch in the test's working directory, hence the relative path here.
    EXPECT_FALSE(fs::exists("pwned2"));

    // 127 is the code shells use for a command that is not found. An empty path gets the same
    // status as a missing program.
    EXPECT_EQ(RunWaker((dir / "missing waker").string(), 1), 127 << 8);
    EXPECT_EQ(RunWaker("", 1), 127 << 8);
}

TEST_F(WakerTest, ReadsOnlyRegularFilesOfSaneSize) {
    const fs::path root = tempHome.root();
    EXPECT_EQ(ReadWakeInfo((root / "missing").string()), std::nullopt);
    EXPECT_EQ(ReadWakeInfo(root.string()), std::nullopt); // a folder
    const fs::path fifo = root / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO that has no writer would block the daemon's loop.
    EXPECT_EQ(ReadWakeInfo(fifo.string()), std::nullopt); // and does not hang
    // An empty file is a successful read of no text, which differs from nullopt, the result for a
    // file that cannot be used.
    EXPECT_EQ(ReadWakeInfo(writeFile(root / "empty", "").string()), std::string());
    // The length is given because the NUL after NO WAKE would end a C string; all 17 bytes must
    // come back unchanged.
    const std::string bytes("NO WAKE\0PENDING\r\n", 17);
    EXPECT_EQ(ReadWakeInfo(writeFile(root / "bytes", bytes).string()), bytes);
    // One byte over the limit is refused as a whole, not cut to size.
    const std::string big(kMaxWakeInfoBytes + 1, 'x');
    EXPECT_EQ(ReadWakeInfo(writeFile(root / "big", big).string()), std::nullopt);
}

TEST_F(WakerTest, RunsOnlyAWakerNamedByItsAbsolutePath) {
    // "true" is found in PATH by a search; the daemon runs as root and never searches.
    EXPECT_EQ(RunWaker("true", 1), 127 << 8);
    // A slash is not enough: the path has to start at the root.
    EXPECT_EQ(RunWaker("./waker", 1), 127 << 8);
    EXPECT_EQ(RunWaker("/bin/true", 1), 0);
}

// The daemon runs as root: the wake-info file counts only when it and its folder are root's
// own (or the daemon user's) and nobody else may write them, and never through a link.
TEST_F(WakerTest, TrustsOnlyAWakeInfoFileThatNobodyElseCanWrite) {
    const fs::path root = tempHome.root();
    // make builds the file inside a fresh folder and returns the path to read; refusal is the
    // exact reason expected, empty when the file is accepted.
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path& dir)> make;
        bool read;
        const char* refusal;
    };
    const auto file = [](const fs::path& dir) {
        return writeFile(dir / "org.example.wakeinfo", "NO WAKE PENDING");
    };
    const Case cases[] = {
        {"a file of its own", file, true, ""},
        {"a link to a good file",
         [&](const fs::path& dir) {
             // The target would pass by itself, so only the link can be the cause of the refusal.
             const fs::path target = file(dir / "elsewhere");
             fs::create_symlink(target, dir / "link.wakeinfo");
             return dir / "link.wakeinfo";
         },
         false, "it is a symbolic link"},
        {"a file its group may write",
         [&](const fs::path& dir) {
             const fs::path f = file(dir);
             ::chmod(f.c_str(), 0664);
             return f;
         },
         false, "the file may be written by its group or by others"},
        {"a folder anyone may write",
         [&](const fs::path& dir) {
             ::chmod(dir.c_str(), 01777);
             // The mode is that of /tmp: the sticky bit does not make a folder acceptable that
             // others may write.
             return file(dir);
         },
         false, "its folder may be written by its group or by others"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own numbered folder, so loosened permissions do not carry over. The
        // mode is then set outright, because the umask also shapes what create_directories makes.
        const fs::path dir = root / std::to_string(++n);
        fs::create_directories(dir);
        ::chmod(dir.c_str(), 0755);
        const fs::path path = c.make(dir);
        // Starts with some text so that the first row proves a successful read clears it.
        std::string refusal = "unset";
        const auto text = ReadWakeInfo(path.string(), &refusal);
        EXPECT_EQ(text.has_value(), c.read);
        EXPECT_EQ(refusal, c.refusal);
    }
    // Another user's file (root can give one away; others skip this case).
    const fs::path theirs = file(root / "theirs");
    // Even root may be unable to change the owner, for example in a container that does not map
    // this user, so a failed chown also skips the check.
    if (::geteuid() == 0 && ::chown(theirs.c_str(), 65534, 65534) == 0) {
        std::string refusal;
        EXPECT_EQ(ReadWakeInfo(theirs.string(), &refusal), std::nullopt);
        EXPECT_EQ(refusal, "the file is owned by user 65534, not by root");
    }
}

TEST_F(WakerTest, ARefusedFileIsLoggedOnceAndOnlyItsFirstLineEscaped) {
    const fs::path dir = tempHome.root() / "tools";
    const fs::path waker = MakeWaker(dir / "waker");
    const fs::path info = tempHome.root() / "org.example.wakeinfo";
    // One poller serves the whole case, as the rule of logging a refusal once depends on what it
    // remembers between polls.
    WakePoller poller(info.string(), waker.string());

    writeFile(info, "NO WAKE PENDING");
    ::chmod(info.c_str(), 0666);
    ::testing::internal::CaptureStderr();
    poller.Poll();
    poller.Poll();
    std::string log = ::testing::internal::GetCapturedStderr();
    const std::string refusal =
        "Error: ignoring " + info.string() + ": the file may be written by its group or by others";
    // Two polls of the same refused file leave one line in the log.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find(refusal), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(dir / "calls")) << "a refused file runs nothing";

    // Made safe, it counts; content that is no date is logged by its first line alone.
    ::chmod(info.c_str(), 0644);
    // Holds an escape character, a backslash and a NUL. sizeof counts past the inner NUL, and the
    // 1 taken off is the terminating one.
    static const char hostile[] = "rm -rf /\x1b[2J\\\0x\nsecond line\n";
    writeFile(info, std::string(hostile, sizeof hostile - 1));
    ::testing::internal::CaptureStderr();
    poller.Poll();
    log = ::testing::internal::GetCapturedStderr();
    // Bytes that could act on a terminal appear as \x and two hex digits. The backslash is escaped
    // too, so text that merely looks like an escape cannot be mistaken for one.
    EXPECT_NE(log.find("Setting wake time: rm -rf /\\x1B[2J\\x5C\\x00x\n"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("second line"), std::string::npos);

    EXPECT_EQ(EscapedFirstLine(std::string(300, 'a')), std::string(kMaxLoggedBytes, 'a') + "...");
    // The line ends at the newline only, so the carriage return stays and is escaped; é is shown
    // as its two bytes.
    EXPECT_EQ(EscapedFirstLine("caf\xC3\xA9\r\n"), "caf\\xC3\\xA9\\x0D");
    EXPECT_EQ(EscapedFirstLine("2030-01-01 00:00:00 +0000"), "2030-01-01 00:00:00 +0000");
}

TEST_F(WakerTest, PollerHandsOnlyChangesToTheWaker) {
    const fs::path dir = tempHome.root() / "tools";
    const fs::path waker = MakeWaker(dir / "waker");
    const fs::path info = tempHome.root() / "org.example.wakeinfo";
    WakePoller poller(info.string(), waker.string());
    // Reads the file afresh each time; while no waker has run there is no such file, and that
    // reads as empty text.
    const auto calls = [&] { return readFile(dir / "calls"); };

    poller.Poll(); // missing file: nothing
    writeFile(info, "");
    poller.Poll(); // empty text equals the initial previous contents
    EXPECT_EQ(calls(), "");

    writeFile(info, "NO WAKE PENDING");
    poller.Poll();
    // The text is the same as at the last poll, so the waker is not run again.
    poller.Poll();
    EXPECT_EQ(calls(), "1|0\n");

    // If a vanished file reset the remembered text, its return would look like a change and run
    // the waker a second time.
    fs::remove(info);
    poller.Poll(); // gone: the last text is kept
    writeFile(info, "NO WAKE PENDING");
    poller.Poll(); // back with the same text: no change
    EXPECT_EQ(calls(), "1|0\n");

    writeFile(info, "2001-01-01 00:00:00 +0000"); // in the past: remembered, nothing run
    poller.Poll();
    // The text is remembered even though it ran nothing. That makes the NO WAKE PENDING below a
    // change, although it was handed over before.
    EXPECT_EQ(poller.previousContents(), "2001-01-01 00:00:00 +0000");
    writeFile(info, "NO WAKE PENDING"); // text seen before the last change counts again
    writeFile(dir / "exit-status", "1");
    poller.Poll();
    poller.Poll(); // a failing waker is not retried for the same text
    // The two polls added a single line: the text is remembered whatever status the waker returns.
    EXPECT_EQ(calls(), "1|0\n1|0\n");
}

} // namespace
