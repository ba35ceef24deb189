// Velquin Menu's start to its tray item, and its memory once idle, beside a bare Qt program
// with one tray icon and a two-entry menu (bare_tray), in one run:
//
//   TrayStart/velquin-menu   start of the program to the RegisterStatusNotifierItem call
//   TrayStart/bare-tray      the same for the bare program
//
// Both run on one Xvfb display and a private session bus on which this program plays the
// StatusNotifierWatcher of a tray host. Counters: rss_kB, the resident memory 1.5 s after the
// item registered (the program idle).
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

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using velquin::testing::WaitFor;

std::unique_ptr<QProcess> gXvfb;
QString gDisplay;
std::unique_ptr<velquin::testing::PrivateBus> gBus;
velquin::testing::FakeTrayWatcher* gWatcher = nullptr;
std::unique_ptr<QTemporaryDir> gHome;

void SetUpDesktop() {
    gXvfb = std::make_unique<QProcess>();
    gXvfb->start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    if (!gXvfb->waitForReadyRead(20000)) {
        std::fprintf(stderr, "setting up: Xvfb did not start\n");
        std::exit(1);
    }
    gDisplay = QStringLiteral(":") + QString::fromLatin1(gXvfb->readLine()).trimmed();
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
    gXvfb->terminate();
    gXvfb->waitForFinished(5000);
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

void TrayStart(benchmark::State& state, const char* binary) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), gDisplay);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), gBus->address());
    env.insert(QStringLiteral("HOME"), gHome->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), gHome->path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), gHome->path() + QStringLiteral("/.local/share"));
    long rss = 0;
    for (auto _ : state) {
        gWatcher->registeredService.clear();
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer clock;
        clock.start();
        program.start(QString::fromLatin1(binary), {});
        if (!WaitFor([] { return !gWatcher->registeredService.isEmpty(); }, 30000)) {
            state.SkipWithError("no tray item registered");
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        QThread::msleep(1500);
        rss = ResidentKilobytes(program.processId());
        program.terminate();
        program.waitForFinished(5000);
    }
    state.counters["rss_kB"] = double(rss);
}

} // namespace

BENCHMARK_CAPTURE(TrayStart, velquin - menu, VELQUIN_MENU_BINARY)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TrayStart, bare - tray, BARE_TRAY_BINARY)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the watcher needs an event loop, no display
    benchmark::Initialize(&argc, argv);
    SetUpDesktop();
    benchmark::RunSpecifiedBenchmarks();
    TearDownDesktop();
    benchmark::Shutdown();
    return 0;
}
