#pragma once
// The start and end that the benchmarks of Velquin Menu share: an offscreen application with the
// menu set up (no tray), the benchmarks run, the menu shut down and the fixture's folder removed.

#include "menu/velquin.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>

// makeFixture runs before the application exists (it sets the environment the menu reads) and
// returns the folder it made, removed at the end.
inline int RunMenuBenchmarks(int argc, char** argv,
                             const std::function<std::filesystem::path()>& makeFixture) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::filesystem::path root = makeFixture();
    QApplication app(argc, argv);
    menu::awakeFromNib(menu::TrayMode::None, QStringLiteral("none"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    menu::ShutDownMenu();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
