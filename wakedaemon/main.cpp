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

void SleepSeconds(unsigned seconds) {
    timespec remaining{static_cast<time_t>(seconds), 0};
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

} // namespace

int main() {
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
