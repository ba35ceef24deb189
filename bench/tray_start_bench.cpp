// Velquin Menu's start to its tray item, and its memory once idle, beside a bare Qt program
// with one tray icon and a two-entry menu (bare_tray), in one run:
//
//   TrayStartSideBySide   each iteration starts Velquin Menu, then the bare program, and
//                         times each from its start to its RegisterStatusNotifierItem call
//
// Both run on one Xvfb display and a private session bus on which this program plays the
// StatusNotifierWatcher of a tray host. Counters (medians): menu_ms and bare_ms, time_ratio;
// menu_rss_kB and bare_rss_kB, the resident memory 1.5 s after the item registered (the
// program idle), rss_ratio.
//
// Goal: velquin-menu within 1.2x of bare-tray in time and 1.3x in memory.

#include "support/private_bus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using velquin::testing::WaitFor;

std::unique_ptr<velquin::testing::XvfbDisplay> gXvfb;
QString gDisplay;
std::unique_ptr<velquin::testing::PrivateBus> gBus;
velquin::testing::FakeTrayWatcher* gWatcher = nullptr;
std::unique_ptr<QTemporaryDir> gHome;

void SetUpDesktop() {
    gXvfb = std::make_unique<velquin::testing::XvfbDisplay>();
    if (!gXvfb->ok()) {
        std::fprintf(stderr, "setting up: Xvfb did not start\n");
        std::exit(1);
    }
    gDisplay = gXvfb->name();
    gBus = std::make_unique<velquin::testing::PrivateBus>(QStringLiteral("tray-start-bench"));
    gWatcher = new velquin::testing::FakeTrayWatcher;
    if (!gBus->ok() || !gWatcher->serveOn(gBus->connection())) {
        std::fprintf(stderr, "setting up: no private bus with a tray watcher\n");
        std::exit(1);
    }
    gHome = std::make_unique<QTemporaryDir>();
}

void TearDownDesktop() {
    delete gWatcher;
    gBus.reset();
    gXvfb.reset();
    gHome.reset();
}

long ResidentKilobytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

QProcessEnvironment ProgramEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), gDisplay);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), gBus->address());
    env.insert(QStringLiteral("HOME"), gHome->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), gHome->path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), gHome->path() + QStringLiteral("/.local/share"));
    return env;
}

struct Start {
    double seconds = -1; // to the item's registration; -1 when it never came
    long rssKilobytes = -1;
};

// One start of the program: the time to its tray item, then its memory once idle.
Start StartOnce(const char* binary) {
    gWatcher->registeredService.clear();
    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    program.start(QString::fromLatin1(binary), {});
    Start start;
    if (WaitFor([] { return !gWatcher->registeredService.isEmpty(); }, 30000)) {
        start.seconds = double(clock.nsecsElapsed()) / 1e9;
        QThread::msleep(1500);
        start.rssKilobytes = ResidentKilobytes(program.processId());
    }
    program.terminate();
    program.waitForFinished(5000);
    return start;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Each iteration starts both programs one after the other, so that both see the same load;
// the iteration time is Velquin Menu's, the counters give the medians of both and the ratios.
void TrayStartSideBySide(benchmark::State& state) {
    std::vector<double> menuTimes, bareTimes, menuMemory, bareMemory;
    for (auto _ : state) {
        const Start menu = StartOnce(VELQUIN_MENU_BINARY);
        const Start bare = StartOnce(BARE_TRAY_BINARY);
        if (menu.seconds < 0 || bare.seconds < 0) {
            state.SkipWithError("no tray item registered");
            break;
        }
        state.SetIterationTime(menu.seconds);
        menuTimes.push_back(menu.seconds * 1000);
        bareTimes.push_back(bare.seconds * 1000);
        menuMemory.push_back(double(menu.rssKilobytes));
        bareMemory.push_back(double(bare.rssKilobytes));
    }
    if (menuTimes.empty()) return;
    state.counters["menu_ms"] = Median(menuTimes);
    state.counters["bare_ms"] = Median(bareTimes);
    state.counters["time_ratio"] = Median(menuTimes) / Median(bareTimes);
    state.counters["menu_rss_kB"] = Median(menuMemory);
    state.counters["bare_rss_kB"] = Median(bareMemory);
    state.counters["rss_ratio"] = Median(menuMemory) / Median(bareMemory);
}

} // namespace

BENCHMARK(TrayStartSideBySide)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the watcher needs an event loop, no display
    benchmark::Initialize(&argc, argv);
    SetUpDesktop();
    benchmark::RunSpecifiedBenchmarks();
    TearDownDesktop();
    benchmark::Shutdown();
    return 0;
}
