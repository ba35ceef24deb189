// Runs the real daemon, built to use a tree under the build folder and a recording waker, and
// drives it through a sequence of wake-info texts, a few poll cycles in all.

#include "support/temp_home.h"
#include "wakedaemon_e2e_paths.h"
#include "wakedaemon_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using velquin::testing::readFile;
using velquin::testing::writeFile;

namespace {

const fs::path kWakeInfo =
    fs::path(WAKEDAEMON_FOLDER) / (std::string(WAKEDAEMON_IDENTIFIER) + ".wakeinfo");
const fs::path kWaker = WAKEDAEMON_WAKER;
const fs::path kCalls = kWaker.parent_path() / "calls";
const fs::path kExitStatus = kWaker.parent_path() / "exit-status";
const fs::path kLog = fs::path(WAKEDAEMON_E2E_ROOT) / "daemon.log";

double Now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Replaces the file in one step, as a careful writer does, so no poll sees it half-written.
void WriteAtomically(const fs::path& path, const std::string& text) {
    const fs::path temporary = path.string() + ".new";
    writeFile(temporary, text);
    fs::rename(temporary, path);
}

std::string FormatUtc(double seconds) {
    const time_t t = static_cast<time_t>(seconds);
    tm fields{};
    gmtime_r(&t, &fields);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &fields);
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start)); // unterminated last line
    return lines;
}

bool WaitFor(const std::function<bool()>& condition, double timeoutSeconds = 6) {
    const double end = Now() + timeoutSeconds;
    while (Now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// Starts the daemon with its output going to the log file. The daemon detaches; this process
// is made a subreaper so that the detached daemon becomes its child and can be found, killed
// and reaped by PID even when an assertion fails.
class Daemon {
public:
    Daemon() {
        if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) throw std::runtime_error("prctl failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, kLog.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        char* argv[] = {const_cast<char*>(WAKEDAEMON_E2E_BINARY), nullptr};
        pid_t starter = -1;
        const int error =
            posix_spawn(&starter, WAKEDAEMON_E2E_BINARY, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) throw std::runtime_error("cannot start the daemon");
        int status = 0;
        waitpid(starter, &status, 0);
        starterStatus = status;
        // The detached daemon is now our only child.
        for (const auto& task : fs::directory_iterator("/proc/self/task")) {
            std::istringstream children(readFile(task.path() / "children"));
            for (pid_t child; children >> child;) {
                std::error_code ec;
                if (fs::read_symlink("/proc/" + std::to_string(child) + "/exe", ec) ==
                    fs::path(WAKEDAEMON_E2E_BINARY))
                    pid = child;
            }
        }
    }
    ~Daemon() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    bool running() const { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

    pid_t pid = -1;
    int starterStatus = -1;
};

struct LogEntry {
    double time = 0; // seconds since the epoch, to the millisecond
    std::string program;
    long pid = 0;
    std::string message;
};

// Parses the log: every line must carry the date, program name and PID.
std::vector<LogEntry> ReadLog() {
    static const std::regex shape(
        R"(^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})\.(\d{3}) ([^ \[]+)\[(\d+)\] (.*)$)");
    std::vector<LogEntry> entries;
    for (const auto& line : Lines(readFile(kLog))) {
        std::smatch m;
        if (!std::regex_match(line, m, shape)) {
            entries.push_back({0, "", 0, "unexpected line: " + line});
            continue;
        }
        tm local{};
        local.tm_year = std::stoi(m[1]) - 1900;
        local.tm_mon = std::stoi(m[2]) - 1;
        local.tm_mday = std::stoi(m[3]);
        local.tm_hour = std::stoi(m[4]);
        local.tm_min = std::stoi(m[5]);
        local.tm_sec = std::stoi(m[6]);
        local.tm_isdst = -1;
        const double time = static_cast<double>(mktime(&local)) + std::stoi(m[7]) / 1000.0;
        entries.push_back({time, m[8], std::stol(m[9]), m[10]});
    }
    return entries;
}

std::vector<std::string> Messages() {
    std::vector<std::string> messages;
    for (const auto& entry : ReadLog())
        messages.push_back(entry.message);
    return messages;
}

std::vector<std::string> Calls() {
    return Lines(readFile(kCalls));
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void PrepareTree() {
    fs::remove_all(WAKEDAEMON_E2E_ROOT);
    fs::create_directories(WAKEDAEMON_FOLDER);
    writeFile(kWaker, "#!/bin/sh\n"
                      "dir=$(dirname \"$0\")\n"
                      "printf '%s|%s\\n' \"$#\" \"$1\" >> \"$dir/calls\"\n"
                      "[ -f \"$dir/exit-status\" ] && exit \"$(cat \"$dir/exit-status\")\"\n"
                      "exit 0\n");
    fs::permissions(kWaker, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    writeFile(kCalls, "");
    writeFile(kWakeInfo, "");
}

// The argument of a call line "1|N", checked to lie in [low, high].
void ExpectSecondsCall(const std::string& call, double low, double high) {
    ASSERT_EQ(call.rfind("1|", 0), 0u) << call;
    const double seconds = std::stod(call.substr(2));
    EXPECT_GE(seconds, low) << call;
    EXPECT_LE(seconds, high) << call;
}

TEST(WakeDaemonEndToEnd, HandsEachNewWakeTimeToTheWaker) {
    PrepareTree();
    const std::string waker = kWaker.string();
    Daemon daemon;
    ASSERT_EQ(daemon.starterStatus, 0) << "the starting process exits once it has detached";
    ASSERT_GT(daemon.pid, 0) << "detached daemon not found";

    // The first poll sees the empty file, which equals the initial previous contents.
    std::this_thread::sleep_for(std::chrono::seconds(1));

    WriteAtomically(kWakeInfo, "NO WAKE PENDING");
    ASSERT_TRUE(WaitFor([] { return Calls().size() == 1; }));
    EXPECT_EQ(Calls()[0], "1|0");

    // An hour ahead: 3600 seconds, less the time until the daemon's poll.
    const double beforeHour = Now();
    const double hour = std::ceil(beforeHour) + 3600;
    const std::string hourText = FormatUtc(hour);
    WriteAtomically(kWakeInfo, hourText);
    ASSERT_TRUE(WaitFor([] { return Calls().size() == 2; }));
    const double afterHour = Now();
    ExpectSecondsCall(Calls()[1], std::floor(hour - afterHour), std::floor(hour - beforeHour));
    const std::string hourCall = Calls()[1].substr(2);

    // The same date written again, then at least one full poll cycle: no second run.
    WriteAtomically(kWakeInfo, hourText);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(Calls().size(), 2u);

    // A failing waker is logged with its raw status.
    writeFile(kExitStatus, "3");
    const double beforeTwo = Now();
    const double twoHours = std::ceil(beforeTwo) + 7200;
    WriteAtomically(kWakeInfo, FormatUtc(twoHours));
    ASSERT_TRUE(
        WaitFor([] { return Contains(Messages(), "Error: waker exited with status 768"); }));
    ASSERT_EQ(Calls().size(), 3u);
    ExpectSecondsCall(Calls()[2], std::floor(twoHours - Now()), std::floor(twoHours - beforeTwo));
    const std::string twoHoursCall = Calls()[2].substr(2);
    fs::remove(kExitStatus);

    // The keyword with a newline is no keyword and no date: logged, nothing run.
    WriteAtomically(kWakeInfo, "NO WAKE PENDING\n");
    ASSERT_TRUE(WaitFor([] { return Messages().size() == 9; }));

    // The daemon goes on after the failure, and the keyword counts as a change again.
    WriteAtomically(kWakeInfo, "NO WAKE PENDING");
    ASSERT_TRUE(WaitFor([] { return Calls().size() == 4 && Messages().size() == 12; }));
    EXPECT_EQ(Calls()[3], "1|0");
    EXPECT_TRUE(daemon.running());

    const std::vector<std::string> expected = {
        "Setting wake time: NO WAKE PENDING",
        "setWakeTime: no wake events pending!",
        "setWakeTime now calling " + waker + " 0",
        "Setting wake time: " + hourText,
        "setWakeTime now calling " + waker + " " + hourCall,
        "Setting wake time: " + FormatUtc(twoHours),
        "setWakeTime now calling " + waker + " " + twoHoursCall,
        "Error: waker exited with status 768",
        "Setting wake time: NO WAKE PENDING", // the file's own newline ends this line
        "Setting wake time: NO WAKE PENDING",
        "setWakeTime: no wake events pending!",
        "setWakeTime now calling " + waker + " 0",
    };
    EXPECT_EQ(Messages(), expected);
    // The seconds are counted from the poll that saw the date: 3600 less the whole seconds the
    // poll came after the write (the log's millisecond stamp bounds that moment).
    const double pollTime = ReadLog().at(3).time;
    const double seconds = std::stod(hourCall);
    EXPECT_TRUE(seconds == std::floor(hour - pollTime) ||
                seconds == std::floor(hour - pollTime - 0.01))
        << seconds << " for a poll at " << std::fixed << pollTime << " and a date at " << hour;
    for (const auto& entry : ReadLog()) {
        EXPECT_EQ(entry.program, fs::path(WAKEDAEMON_E2E_BINARY).filename().string());
        EXPECT_EQ(entry.pid, daemon.pid);
    }
    EXPECT_EQ(Calls().size(), 4u);
}

// The shipped example waker turns the seconds into an rtcwake call.
TEST(ExampleWaker, SetsOrClearsTheClockAlarm) {
    velquin::testing::TempHome temp;
    const fs::path bin = temp.root() / "bin";
    const fs::path record = temp.root() / "rtcwake-args";
    writeFile(bin / "rtcwake", "#!/bin/sh\necho \"$*\" >> '" + record.string() + "'\n");
    fs::permissions(bin / "rtcwake", fs::perms::owner_all);
    const std::string path = "PATH=" + bin.string() + ":/usr/bin:/bin";

    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string rtcwake;
    } cases[] = {
        {{"0"}, 0, "-m disable\n"},
        {{"3600"}, 0, "-m no -s 3600\n"},
        {{"4294967295"}, 0, "-m no -s 4294967295\n"},
        {{"-5"}, 2, ""},
        {{"12a"}, 2, ""},
        {{""}, 2, ""},
        {{}, 2, ""},
        {{"1", "2"}, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        fs::remove(record);
        std::vector<char*> argv = {const_cast<char*>(WAKEDAEMON_EXAMPLE_WAKER)};
        for (const auto& a : c.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        char* envp[] = {const_cast<char*>(path.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, WAKEDAEMON_EXAMPLE_WAKER, &actions, nullptr, argv.data(), envp),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
        EXPECT_EQ(fs::exists(record) ? readFile(record) : "", c.rtcwake);
    }
}

} // namespace
