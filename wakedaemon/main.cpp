// wakedaemon: polls the wake-info file every two seconds and hands each new wake-up time to
// the waker as a number of seconds from now. Runs in the background until it is killed.

#include "wakedaemon/wake_core.h"
#include "wakedaemon_settings.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <syslog.h>
#include <unistd.h>

namespace {

// GNU style: --help and --version print and end with 0; anything else is a usage error (2).
// Returns the exit status, or -1 when the daemon is to run.
int ReadCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("Usage: wakedaemon [OPTION]...\n"
                        "Hands each new wake-up time in %s/%s.wakeinfo to the waker\n"
                        "%s, polling every two seconds in the background.\n\n"
                        "  --help     display this help and exit\n"
                        "  --version  output version information and exit\n",
                        WAKEDAEMON_FOLDER, WAKEDAEMON_IDENTIFIER, WAKEDAEMON_WAKER);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("wakedaemon (Velquin) %s\n", VELQUIN_VERSION);
            return 0;
        }
        std::fprintf(stderr, "wakedaemon: %s '%s'\nTry 'wakedaemon --help' for more information.\n",
                     argv[i][0] == '-' ? "unrecognized option" : "extra operand", argv[i]);
        return 2;
    }
    return -1;
}

void SleepSeconds(unsigned seconds) {
    timespec remaining{static_cast<time_t>(seconds), 0};
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

} // namespace

int main(int argc, char** argv) {
    if (const int status = ReadCommandLine(argc, argv); status >= 0) return status;
    if (::daemon(0, 1) != 0) {
        std::fprintf(stderr, "wakedaemon: cannot detach: %s\n", std::strerror(errno));
        return 1;
    }
    // A log write to a standard error whose reader has gone must not end the daemon.
    std::signal(SIGPIPE, SIG_IGN);

    syslog(LOG_ALERT, "%s", "Quarrow's daemon starting!!\n");

    wakedaemon::WakePoller poller(std::string(WAKEDAEMON_FOLDER) + "/" + WAKEDAEMON_IDENTIFIER +
                                      ".wakeinfo",
                                  WAKEDAEMON_WAKER);
    for (;;) {
        poller.Poll();
        SleepSeconds(2); // counted from the end of the poll
    }
}
