// Folder listing speed: the menu lists a folder each time the user points at it, so a folder of
// 10,000 entries must list without a stat per entry.

#include "toolbox/files/files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace toolbox;

namespace {

// A folder of n entries (one in ten a folder, one in twenty with a sidecar), made once.
fs::path MakeFolder(int n) {
    fs::path dir = fs::temp_directory_path() / ("velquin-bench-" + std::to_string(n));
    if (fs::exists(dir / ".complete")) return dir;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (int i = 0; i < n; ++i) {
        std::string name = "Entry " + std::to_string(i);
        if (i % 10 == 0) {
            fs::create_directory(dir / name);
        } else {
            std::ofstream(dir / (name + ".txt")) << "x";
            if (i % 20 == 1) std::ofstream(dir / ("._" + name + ".txt")) << "sidecar";
        }
    }
    std::ofstream(dir / ".complete");
    return dir;
}

void BM_ListFolder(benchmark::State& state) {
    fs::path dir = MakeFolder(int(state.range(0)));
    int16_t v = 0;
    int32_t id = 0;
    if (DirIDFromPath(dir.string(), v, id) != noErr) {
        state.SkipWithError("folder not found");
        return;
    }
    std::vector<FolderEntry> entries;
    for (auto _ : state) {
        if (ListFolder(v, id, entries) != noErr) state.SkipWithError("ListFolder failed");
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(entries.size()));
}
BENCHMARK(BM_ListFolder)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// The by-index walk reads full catalogue information for every entry.
void BM_CatalogInfoByIndexWalk(benchmark::State& state) {
    fs::path dir = MakeFolder(int(state.range(0)));
    int16_t v = 0;
    int32_t id = 0;
    if (DirIDFromPath(dir.string(), v, id) != noErr) {
        state.SkipWithError("folder not found");
        return;
    }
    uint32_t count = 0;
    for (auto _ : state) {
        CatalogInfo info;
        count = 0;
        for (uint32_t i = 1; FSGetCatalogInfoByIndex(v, id, i, info) == noErr; ++i)
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_CatalogInfoByIndexWalk)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
