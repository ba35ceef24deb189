// Icon lookups for long folder menus: GetIconRefFromPath over 10,000 files of a few kinds,
// where the per-kind caches should make each lookup cost a stat and a name match, and the
// drawing of a row icon with the selected transform.

#include "toolbox/desktop/icons.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

QApplication& App() {
    static int argc = 1;
    static char arg0[] = "icons_bench";
    static char* argv[] = {arg0, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// 10,000 entries: documents of five kinds, and every tenth a folder.
const std::vector<std::string>& Entries() {
    static std::vector<std::string> entries = [] {
        fs::path root = fs::temp_directory_path() / "velquin-icons-bench";
        fs::remove_all(root);
        fs::create_directories(root);
        const char* kinds[] = {".txt", ".png", ".pdf", ".html", ".tar.gz"};
        std::vector<std::string> out;
        for (int i = 0; i < 10000; ++i) {
            fs::path p = root / ("entry" + std::to_string(i));
            if (i % 10 == 0) {
                fs::create_directory(p);
            } else {
                p += kinds[i % 5];
                std::ofstream(p) << "x";
            }
            out.push_back(p.string());
        }
        return out;
    }();
    return entries;
}

void BM_IconsForTenThousandEntries(benchmark::State& state) {
    App();
    const auto& entries = Entries();
    for (auto _ : state) {
        for (const std::string& path : entries) {
            toolbox::IconRef icon;
            benchmark::DoNotOptimize(toolbox::GetIconRefFromPath(path, icon));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(entries.size()));
}
BENCHMARK(BM_IconsForTenThousandEntries)->Unit(benchmark::kMillisecond);

void BM_PlotSelectedRowIcon(benchmark::State& state) {
    App();
    toolbox::IconRef icon;
    toolbox::GetIconRef(toolbox::kSystemIconsCreator, toolbox::kGenericApplicationIcon, icon);
    QImage row(218, 20, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&row);
        benchmark::DoNotOptimize(toolbox::PlotIconRef(p, QRect(12, 2, 16, 16), toolbox::kAlignNone,
                                                      toolbox::kTransformSelected, icon));
    }
}
BENCHMARK(BM_PlotSelectedRowIcon);

} // namespace

BENCHMARK_MAIN();
