/*
 * Settles, around the making of a QApplication, whether a program goes on at all. Arguments are
 * read into a CommandLine whose exitStatus stays negative while the program should continue, the
 * environment is checked for a display, and a temporary Qt message handler turns a fatal message
 * into one line on stderr and exit status 1. BareName serves both the option reading and the
 * display check, so both accept one or two dashes. CatchPlatformFailure and
 * ReleasePlatformFailureCatcher are called as a pair and share two variables: the program's name
 * and the handler that was installed before.
 */
#include "toolbox/desktop/program_start.h"

#include "toolbox/desktop/logging.h"
#include "toolbox/files/files.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <unistd.h>

#ifndef VELQUIN_VERSION
#define VELQUIN_VERSION "unknown"
#endif

namespace toolbox {
namespace {

// Qt's own options, read by QGuiApplication and QApplication; the first group takes a value.
constexpr std::string_view kQtOptionsWithValue[] = {"platform",        "platformpluginpath",
                                                    "platformtheme",   "plugin",
                                                    "qwindowgeometry", "qwindowicon",
                                                    "qwindowtitle",    "session",
                                                    "display",         "style",
                                                    "stylesheet",      "name",
                                                    "title",           "geometry"};
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb",
                                         "dograb",  "sync",        "testability"};

// The option's name without its one or two dashes (and without "=value").
std::string_view BareName(std::string_view arg) {
    // The argument must start with a dash, since removing a prefix from an empty view is
    // undefined; both callers check that first. "--style=fusion" and "-style" both give "style",
    // and a bare "--" gives an empty name that matches no option.
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    return arg.substr(0, arg.find('='));
}

bool Contains(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

void PrintHelp(const ProgramDescription& program, std::FILE* out) {
    std::fprintf(out, "Usage: %s [OPTION]...\n%s\n\n", program.binary.c_str(),
                 program.summary.c_str());
    // Works on a copy so that the two built-in options take part in the column width: with
    // "--popup" as the only other option the width is 9, from "--version".
    std::vector<ProgramOption> options = program.options;
    options.push_back({"--help", "display this help and exit"});
    options.push_back({"--version", "output version information and exit"});
    size_t width = 0;
    for (const ProgramOption& o : options)
        width = std::max(width, o.name.size());
    for (const ProgramOption& o : options)
        std::fprintf(out, "  %-*s  %s\n", int(width), o.name.c_str(), o.help.c_str());
    std::fprintf(out, "\nQt's own options (-platform NAME, -style NAME ...) are accepted too.\n");
}

std::string gCatcherBinary;
QtMessageHandler gPreviousHandler = nullptr;

void PlatformFailureHandler(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
    if (type != QtFatalMsg) {
        if (gPreviousHandler) gPreviousHandler(type, context, message);
        return;
    }
    // The newline is joined on beforehand so that the whole line goes out in a single write.
    // Ending with _exit skips static destructors and atexit handlers, which would otherwise run
    // while Qt is half started.
    const std::string line = NoGraphicalSessionLine(gCatcherBinary) + "\n";
    // Only async-signal-safe calls from here on: Qt would abort after this handler.
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(1);
}

} // namespace

CommandLine ReadCommandLine(const ProgramDescription& program, int argc, char** argv,
                            std::FILE* out, std::FILE* err) {
    CommandLine result;
    // Returns a copy of result with the usage status set, so each error below can be a single
    // return statement.
    auto fail = [&](const std::string& message) {
        std::fprintf(err, "%s: %s\nTry '%s --help' for more information.\n", program.binary.c_str(),
                     message.c_str(), program.binary.c_str());
        result.exitStatus = kUsageExitStatus;
        return result;
    };
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as an empty argument, which is then refused as an extra operand.
        const std::string_view arg = argv[i] ? argv[i] : "";
        // Arguments are taken from left to right and the first decisive one wins: "--help --bogus"
        // prints the help and ends with 0, while "--bogus --help" is a usage error.
        if (arg == "--help") {
            PrintHelp(program, out);
            result.exitStatus = 0;
            return result;
        }
        if (arg == "--version") {
            std::fprintf(out, "%s (Velquin) %s\n", program.binary.c_str(), VELQUIN_VERSION);
            result.exitStatus = 0;
            return result;
        }
        // Compared whole and before Qt's names: "--popup=1" does not match an option "--popup",
        // and a name that Qt also uses belongs to the program.
        const bool ours = std::any_of(program.options.begin(), program.options.end(),
                                      [&](const ProgramOption& o) { return o.name == arg; });
        if (ours) {
            result.given.insert(std::string(arg));
            continue;
        }
        // Catches the empty argument and a lone "-" as well, so BareName below gets a dash and at
        // least one more character.
        if (arg.size() < 2 || arg[0] != '-')
            return fail("extra operand '" + std::string(arg) + "'");
        const std::string_view name = BareName(arg);
        if (Contains(kQtFlags, name)) continue;
        if (Contains(kQtOptionsWithValue, name)) {
            // "-style=fusion" carries its value; "-style fusion" takes the next argument.
            if (arg.find('=') == std::string_view::npos) {
                // The next argument is skipped without being looked at, even when it starts with a
                // dash: in "-style --help" the word "--help" is the style's name and prints
                // nothing.
                if (i + 1 >= argc)
                    return fail("option '" + std::string(arg) + "' requires an argument");
                ++i;
            }
            continue;
        }
        return fail("unrecognized option '" + std::string(arg) + "'");
    }
    return result;
}

bool GraphicalSessionNamed(int argc, char** argv) {
    // A variable that is set but empty counts as not set.
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(variable)) return true;
    // Only the option's name matters here, so "-platform xcb" and "--platform=xcb" both count;
    // whether the platform can really start shows only when Qt tries it.
    for (int i = 1; i < argc; ++i)
        if (argv[i] && argv[i][0] == '-' && BareName(argv[i]) == "platform") return true;
    return false;
}

std::string NoGraphicalSessionLine(const std::string& binary) {
    return binary + ": no graphical session: it needs an X11 or Wayland desktop (DISPLAY or "
                    "WAYLAND_DISPLAY set, or a Qt platform named in QT_QPA_PLATFORM)";
}

void CatchPlatformFailure(const std::string& binary) {
    // The name is stored before the handler goes in, because the handler reads it. Calls must not
    // be nested: a second one before the release would record PlatformFailureHandler as its own
    // predecessor, and it would then call itself.
    gCatcherBinary = binary;
    gPreviousHandler = qInstallMessageHandler(PlatformFailureHandler);
}

void ReleasePlatformFailureCatcher() {
    // Puts back what CatchPlatformFailure found; a null pointer here makes Qt return to its
    // default handler.
    qInstallMessageHandler(gPreviousHandler);
    gPreviousHandler = nullptr;
}

void PrepareFavoritesFolder() {
    int16_t vRefNum = 0;
    int32_t dirID = 0;
    // The volume and directory numbers are not used afterwards; the call is made for its side
    // effect of creating the folder. A failure is logged and start-up continues.
    if (OSErr err = FindFolder(kOnSystemDisk, kFavoritesFolderType, kCreateFolder, vRefNum, dirID);
        err != noErr)
        qCWarning(lcDesktop) << "the Favorites folder"
                             << QString::fromStdString(FolderPath(kFavoritesFolderType))
                             << "could not be made:" << err;
}

} // namespace toolbox
