// Alias resolution in a home folder of 100,000 files.
//
// Goals: resolving a live alias costs at most three times a plain stat() of its path; a renamed
// target and a dead alias (target deleted) never take more than 20 ms. The "worst_ms" counter
// of the slow cases is the slowest single resolution seen, not the mean.

#include "toolbox/files/aliases.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace toolbox;

namespace {

// home/{Documents,Pictures,Music,Projects,Archive}/dNN/sNN/fNNN: 5 x 20 x 10 x 100 files.
class BenchHome {
public:
    BenchHome() {
        std::string tmpl = (fs::temp_directory_path() / "velquin-alias-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        root_ = fs::canonical(tmpl);
        home_ = root_ / "home";
        const char* tops[] = {"Documents", "Pictures", "Music", "Projects", "Archive"};
        std::size_t files = 0;
        for (const char* top : tops) {
            for (int d = 0; d < 20; ++d) {
                for (int s = 0; s < 10; ++s) {
                    char rel[64];
                    std::snprintf(rel, sizeof rel, "%s/d%02d/s%02d", top, d, s);
                    const fs::path dir = home_ / rel;
                    fs::create_directories(dir);
                    for (int f = 0; f < 100; ++f) {
                        char name[32];
                        std::snprintf(name, sizeof name, "/f%03d.txt", f);
                        touch(dir.string() + name);
                        ++files;
                    }
                }
            }
        }
        std::fprintf(stderr, "bench home: %zu files in %s\n", files, home_.c_str());
        setenv("HOME", home_.c_str(), 1);
    }
    ~BenchHome() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& home() const { return home_; }

    static void touch(const std::string& path) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) std::abort();
        ::close(fd);
    }

private:
    fs::path root_, home_;
};

BenchHome& Home() {
    static BenchHome home;
    return home;
}

AliasHandle AliasTo(const fs::path& path) {
    AliasHandle alias;
    if (NewAliasFromPath(path.string(), alias) != noErr) std::abort();
    return alias;
}

// Runs one resolution per iteration on a fresh copy of the record, timing each by hand so that
// the slowest can be reported.
template <class Setup>
void ResolveTimed(benchmark::State& state, const fs::path& target, Setup&& change, OSErr expected,
                  bool searchEachTime = true) {
    BenchHome::touch(target.string());
    const AliasHandle original = AliasTo(target);
    change();
    double worst = 0;
    for (auto _ : state) {
        if (searchEachTime) ForgetFruitlessSearches();
        AliasHandle alias = original;
        std::string path;
        bool changed = false;
        const auto start = std::chrono::steady_clock::now();
        const OSErr err = ResolveAliasToPath(alias, path, changed);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (err != expected) {
            std::fprintf(stderr, "resolution gave %d, not %d\n", err, expected);
            state.SkipWithError("unexpected result");
            break;
        }
        benchmark::DoNotOptimize(path);
        state.SetIterationTime(took.count());
        worst = std::max(worst, took.count());
    }
    state.counters["worst_ms"] = worst * 1e3;
}

const fs::path kTargetFolder = "Documents/d07/s03";

void BM_StatOfLivePath(benchmark::State& state) {
    const fs::path target = Home().home() / kTargetFolder / "f042.txt";
    struct stat st {};
    for (auto _ : state) {
        benchmark::DoNotOptimize(::stat(target.c_str(), &st));
    }
}
BENCHMARK(BM_StatOfLivePath);

void BM_ResolveLiveAlias(benchmark::State& state) {
    const AliasHandle original = AliasTo(Home().home() / kTargetFolder / "f042.txt");
    AliasHandle alias = original;
    std::string path;
    bool changed = false;
    for (auto _ : state) {
        if (ResolveAliasToPath(alias, path, changed) != noErr) {
            state.SkipWithError("live alias did not resolve");
            break;
        }
        benchmark::DoNotOptimize(path);
    }
}
BENCHMARK(BM_ResolveLiveAlias);

// The same through a file specification, as the editor and the menu call it.
void BM_ResolveLiveAliasToFSSpec(benchmark::State& state) {
    FSSpec spec;
    if (FSSpecFromPath((Home().home() / kTargetFolder / "f042.txt").string(), spec) != noErr) {
        state.SkipWithError("no FSSpec");
        return;
    }
    AliasHandle alias;
    if (NewAlias(nullptr, spec, alias) != noErr) {
        state.SkipWithError("no alias");
        return;
    }
    FSSpec target;
    bool changed = false;
    for (auto _ : state) {
        if (ResolveAliasWithMountFlags(nullptr, alias, target, changed, kResolveAliasFileNoUI)) {
            state.SkipWithError("live alias did not resolve");
            break;
        }
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(BM_ResolveLiveAliasToFSSpec);

void BM_ResolveRenamedTarget(benchmark::State& state) {
    const fs::path dir = Home().home() / kTargetFolder;
    ResolveTimed(
        state, dir / "renamed-before.txt",
        [&] { fs::rename(dir / "renamed-before.txt", dir / "renamed-after.txt"); }, noErr);
}
BENCHMARK(BM_ResolveRenamedTarget)->UseManualTime();

void BM_ResolveTargetMovedToSiblingFolder(benchmark::State& state) {
    const fs::path dir = Home().home() / kTargetFolder;
    ResolveTimed(
        state, dir / "moved.txt",
        [&] { fs::rename(dir / "moved.txt", dir.parent_path() / "s09/moved.txt"); }, noErr);
}
BENCHMARK(BM_ResolveTargetMovedToSiblingFolder)->UseManualTime();

// Dead: nothing is found, so the whole bounded neighbourhood is searched every time.
void BM_ResolveDeadAlias(benchmark::State& state) {
    const fs::path target = Home().home() / kTargetFolder / "dead.txt";
    ResolveTimed(
        state, target, [&] { fs::remove(target); }, fnfErr);
}
BENCHMARK(BM_ResolveDeadAlias)->UseManualTime();

// The same dead alias asked about again, as a menu does each time it opens: the fruitless
// search is not made again.
void BM_ResolveDeadAliasAgain(benchmark::State& state) {
    const fs::path target = Home().home() / kTargetFolder / "dead-again.txt";
    ResolveTimed(
        state, target, [&] { fs::remove(target); }, fnfErr, false);
}
BENCHMARK(BM_ResolveDeadAliasAgain)->UseManualTime();

// Dead, recorded at the top of the home folder: the search starts at the home folder itself.
void BM_ResolveDeadAliasAtHomeTop(benchmark::State& state) {
    const fs::path target = Home().home() / "dead-top.txt";
    ResolveTimed(
        state, target, [&] { fs::remove(target); }, fnfErr);
}
BENCHMARK(BM_ResolveDeadAliasAtHomeTop)->UseManualTime();

// Dead, and its parent folder gone too.
void BM_ResolveDeadAliasWithParentGone(benchmark::State& state) {
    const fs::path dir = Home().home() / "Projects/d11/gone";
    fs::create_directories(dir);
    ResolveTimed(
        state, dir / "dead.txt", [&] { fs::remove_all(dir); }, fnfErr);
}
BENCHMARK(BM_ResolveDeadAliasWithParentGone)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
