#pragma once
// What the two desktop programs do before and right after they make their QApplication: the
// command line (GNU style: --help, --version, unknown options), the check that there is a
// graphical session to show anything on, and the user folders they rely on.

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace toolbox {

struct ProgramOption {
    std::string name; // "--popup"
    std::string help; // one line
};

struct ProgramDescription {
    std::string binary;  // "velquin-menu"
    std::string summary; // one line on what the program is
    std::vector<ProgramOption> options;
};

// Exit status of a command line that cannot be read (GNU style: a usage error).
inline constexpr int kUsageExitStatus = 2;

struct CommandLine {
    int exitStatus = -1;         // >= 0: the program ends with it (after --help, --version, errors)
    std::set<std::string> given; // the program's own options that were given
    bool has(const std::string& option) const { return given.count(option) != 0; }
};

// Reads argv. --help and --version print to out and end the program with 0; an unknown
// option or an argument the program does not take prints a message and a hint to err and
// ends it with kUsageExitStatus. Qt's own options (-platform NAME, -style NAME, -session ID
// and the rest, with one or two dashes) are left for QApplication.
CommandLine ReadCommandLine(const ProgramDescription& program, int argc, char** argv,
                            std::FILE* out = stdout, std::FILE* err = stderr);

// Whether Qt can be asked for a window system: a platform chosen in QT_QPA_PLATFORM (or with
// -platform), or a DISPLAY or WAYLAND_DISPLAY to connect to.
bool GraphicalSessionNamed(int argc, char** argv);
// The one line said when there is none.
std::string NoGraphicalSessionLine(const std::string& binary);

// Until ReleasePlatformFailureCatcher, a fatal message from Qt (its platform plugin could not
// start: a DISPLAY that leads nowhere, a missing plugin) ends the program with status 1 and the
// no-session line instead of an abort.
void CatchPlatformFailure(const std::string& binary);
void ReleasePlatformFailureCatcher();

// The user's Favorites folder, made when missing (as the Folder Manager's lookup with creation
// does); a warning is logged when it cannot be made.
void PrepareFavoritesFolder();

} // namespace toolbox
