// Velquin Editor: switching to a module of 91 live items, and a full repaint of the list.
// Run offscreen: QT_QPA_PLATFORM=offscreen ./editor_bench

#include "common/item_list_file.h"
#include "editor/core/item_table.h"
#include "editor/core/modules.h"
#include "editor/core/painting.h"
#include "editor/core/row_images.h"
#include "editor/core/startup.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/files/aliases.h"

#include "setup_check.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Times the editor's list in one process, driving it through its own globals. The main function
// writes a throwaway home and an item list to disk first, then starts Qt and the editor engine,
// and only then runs the cases. The repaint and compose cases load module 1 themselves before
// timing, so each can be run alone with a filter.
std::vector<std::string> gTargets;

// A private home with 91 files listed in module 1.
void PrepareHome() {
    std::string tmpl = (fs::temp_directory_path() / "velquin-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside tmpl itself, so home must be taken from it afterwards.
    if (!mkdtemp(tmpl.data())) std::abort();
    const fs::path home = tmpl;
    // Set before the first toolbox call and before Qt starts, so that paths derived from these
    // variables lead into the temporary home.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    fs::create_directories(home / "items");
    std::vector<common::ItemData> items;
    for (int i = 0; i < 91; ++i) {
        const fs::path path = home / "items" / ("Document " + std::to_string(i) + ".txt");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its alias is made.
        std::ofstream(path) << "x";
        gTargets.push_back(path.string());
        toolbox::FSSpec spec;
        CheckSetup(toolbox::FSSpecFromPath(path.string(), spec), "FSSpecFromPath");
        common::ItemData item;
        CheckSetup(toolbox::NewAlias(nullptr, spec, item.alias), "NewAlias");
        items.push_back(std::move(item));
    }
    CheckSetup(common::WriteItemList("Velquin Setting", items), "WriteItemList");
}

void BM_SwitchModule91(benchmark::State& state) {
    for (auto _ : state) {
        editor::SwitchModule(1);
        benchmark::DoNotOptimize(editor::gTotalItem);
    }
    // Checked once, outside the timed loop: a list that loads short would otherwise give a
    // flattering time.
    if (editor::gTotalItem != 91) state.SkipWithError("the list did not load");
}
BENCHMARK(BM_SwitchModule91)->Unit(benchmark::kMillisecond);

// The floor the switch is measured against: stat the 91 targets and render their rows.
void BM_StatAndRender91(benchmark::State& state) {
    // Icon and spec are fetched once and shared by all 91 rows, which keeps their lookup out of
    // the measured floor.
    toolbox::IconRef icon;
    toolbox::GetIconRef(toolbox::kSystemIconsCreator, toolbox::kGenericDocumentIcon, icon);
    toolbox::FSSpec spec;
    CheckSetup(toolbox::FSSpecFromPath(gTargets[0], spec), "FSSpecFromPath");
    editor::ItemRecord record;
    record.aliasSize = 1;
    for (auto _ : state) {
        for (const std::string& target : gTargets) {
            struct stat st;
            benchmark::DoNotOptimize(::stat(target.c_str(), &st));
            editor::RenderRowPictures(record, editor::RowStyle::resolved, icon, spec);
        }
    }
}
BENCHMARK(BM_StatAndRender91)->Unit(benchmark::kMillisecond);

void BM_RepaintList91(benchmark::State& state) {
    editor::SwitchModule(1);
    // Both the current index and the row's own flag are set, so the repaint is timed with a
    // selection. Index 3 relies on the module having just been loaded.
    editor::gCurrentSelection = 3;
    editor::gPref[3].selected = true;
    for (auto _ : state)
        editor::PaintMainWindow(false);
}
BENCHMARK(BM_RepaintList91)->Unit(benchmark::kMicrosecond);

void BM_ComposeList91(benchmark::State& state) {
    editor::SwitchModule(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(editor::ComposeListArea());
}
BENCHMARK(BM_ComposeList91)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // A platform already chosen in the environment wins; the default must be in place before
    // QApplication is constructed.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    PrepareHome();
    QApplication app(argc, argv);
    toolbox::InstallLocalization(QStringLiteral("en"));
    if (!editor::InitMainEngine()) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs while app still exists, since app is destroyed only when main returns.
    editor::DisposeMainEngine();
    return 0;
}
