// The start of an exported launcher of 91 items until its window is on the screen, beside a
// bare Qt program that shows a window of 91 labelled buttons: each is started as a process and
// timed until the X server maps its window. Needs an X server:
//   xvfb-run -a ./launcher_bench

#include "common/item_list_file.h"
#include "editor/interaction/launcher_export.h"
#include "toolbox/files/aliases.h"

#include "setup_check.h"

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string gLauncher;
fs::path gHome;
xcb_connection_t* gDisplay = nullptr;

// A private home with 91 files, and a launcher of them on its desktop.
void PrepareLauncher() {
    std::string tmpl = (fs::temp_directory_path() / "velquin-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    const fs::path home = tmpl;
    gHome = home;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    fs::create_directories(home / "items");
    fs::create_directories(home / "Desktop");
    std::vector<common::ItemData> items;
    for (int i = 0; i < 91; ++i) {
        const fs::path path = home / "items" / ("Document " + std::to_string(i) + ".txt");
        std::ofstream(path) << "x";
        toolbox::FSSpec spec;
        CheckSetup(toolbox::FSSpecFromPath(path.string(), spec), "FSSpecFromPath");
        common::ItemData item;
        CheckSetup(toolbox::NewAlias(nullptr, spec, item.alias), "NewAlias");
        items.push_back(std::move(item));
    }
    editor::LauncherTemplates templates;
    CheckSetup(editor::LoadLauncherTemplates(templates), "LoadLauncherTemplates");
    gLauncher = (home / "Desktop" / "Launcher").string();
    toolbox::FSSpec spec;
    (void)toolbox::FSSpecFromPath(gLauncher, spec);
    CheckSetup(editor::WriteLauncher(spec, templates, items), "WriteLauncher");
}

// Listens for windows mapped on the screen.
bool ConnectDisplay() {
    gDisplay = xcb_connect(nullptr, nullptr);
    if (!gDisplay || xcb_connection_has_error(gDisplay)) return false;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(gDisplay)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(gDisplay, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(gDisplay);
    return true;
}

// Waits up to 20 s for the next top-level window to be mapped.
bool WaitForMappedWindow() {
    pollfd p{xcb_get_file_descriptor(gDisplay), POLLIN, 0};
    for (int waited = 0; waited < 20000;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(gDisplay)) {
            const bool mapped =
                (event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
            std::free(event);
            if (mapped) return true;
        }
        if (poll(&p, 1, 50) == 0) waited += 50;
    }
    return false;
}

void StartToWindow(benchmark::State& state, const std::string& program) {
    for (auto _ : state) {
        pid_t pid = 0;
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("the program did not start");
            return;
        }
        const bool shown = WaitForMappedWindow();
        state.PauseTiming();
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        // Windows of the ended program must not count for the next one.
        while (xcb_generic_event_t* event = xcb_poll_for_event(gDisplay))
            std::free(event);
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("no window was shown");
            return;
        }
    }
}

void BM_ExportedLauncher91(benchmark::State& state) {
    StartToWindow(state, gLauncher);
}
void BM_BareQtButtons91(benchmark::State& state) {
    StartToWindow(state, VELQUIN_BARE_BUTTONS);
}

BENCHMARK(BM_ExportedLauncher91)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_BareQtButtons91)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    PrepareLauncher();
    if (!ConnectDisplay()) {
        std::fprintf(stderr, "no X server: run under xvfb-run -a\n");
        fs::remove_all(gHome);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(gHome);
    return 0;
}
