#pragma once
// The launcher program: reads the list from its own sidecar and shows its window, or, asked on
// the command line, prints the list or opens one item.
//
//   velquin-launcher            the window
//   velquin-launcher --list     the paths of the items that resolve, one a line
//   velquin-launcher --open N   opens the N-th of those paths, as choosing it in the window does
//   velquin-launcher --help | --version
//
// A launcher whose list is missing or damaged says so (on standard error, and in a message box
// when it shows windows) and exits with status 2; a wrong command line exits with 64.

#include "launcher/launcher_list.h"

#include <QString>

namespace launcher {

inline constexpr int kExitDamaged = 2;
inline constexpr int kExitUsage = 64;

// The message for a launcher at path whose list has problem.
QString ProblemMessage(ListProblem problem, const QString& launcherPath);

// main(): the application object is made here.
int RunLauncher(int argc, char** argv);

} // namespace launcher
