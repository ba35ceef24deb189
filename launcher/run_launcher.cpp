/*
 * Runs the launcher program from its command line to its exit code. The options are parsed first,
 * because they decide which kind of Qt application is created. Help, version and usage errors end
 * before any list is read; the other modes read the list that belongs to the running executable
 * and stop with a message if it has a problem. What remains is resolved once and then printed,
 * opened by number or handed to a LauncherWindow, whose event loop runs until the program ends.
 */
#include "launcher/run_launcher.h"

#include "launcher/launcher_window.h"
#include "toolbox/desktop/desktop_services.h"
#include "toolbox/desktop/finder.h"
#include "toolbox/desktop/localization.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <memory>

#ifndef VELQUIN_VERSION
#define VELQUIN_VERSION "0"
#endif

namespace launcher {

namespace {

const char* const kContext = "Launcher";

QString Tr(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

void PrintError(const QString& text) {
    // Errors go to stderr, so the output of --list on stdout holds nothing but paths.
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

QString Usage() {
    return Tr("Usage: velquin-launcher [--list | --open N | --help | --version]\n"
              "Shows the items of this launcher in a window; choosing one opens it.\n"
              "  --list     prints the path of every item that can be found, one a line\n"
              "  --open N   opens the N-th of those items\n"
              "  --help     shows this text\n"
              "  --version  shows the version");
}

enum class Mode { Window, List, Open, Help, Version };

struct CommandLine {
    Mode mode = Mode::Window;
    int openIndex = 0;
    bool valid = true;
};

// Options only: anything else a desktop passes (files dropped on the launcher) is ignored.
CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine line;
    // The last mode given wins, so "--list --help" shows the help, but one bad option makes the
    // whole line invalid whatever follows it.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--list") == 0) {
            line.mode = Mode::List;
        } else if (std::strcmp(a, "--open") == 0 && i + 1 < argc) {
            line.mode = Mode::Open;
            bool ok = false;
            // The number is consumed here, so "--open -3" is read as the number -3 and refused for
            // being below 1. An "--open" with nothing after it fails the i + 1 test above and ends
            // in the branch for unknown options.
            line.openIndex = QString::fromUtf8(argv[++i]).toInt(&ok);
            if (!ok || line.openIndex < 1) line.valid = false;
        } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            line.mode = Mode::Help;
        } else if (std::strcmp(a, "--version") == 0) {
            line.mode = Mode::Version;
        } else if (a[0] == '-') {
            line.valid = false;
        }
    }
    return line;
}

// Takes its own copy, so the caller's entries keep their separators and unresolved items. --list
// and --open both number items through this function: for a gap, A, a lost item and B, --list
// prints A and B, and --open 2 opens B.
std::vector<LauncherEntry> ResolvedEntries(std::vector<LauncherEntry> entries) {
    std::erase_if(entries, [](const LauncherEntry& e) { return !e.resolved; });
    return entries;
}

} // namespace

QString ProblemMessage(ListProblem problem, const QString& launcherPath) {
    const QString name = QFileInfo(launcherPath).fileName();
    const QString sidecar = QStringLiteral("._") + name;
    switch (problem) {
    case ListProblem::None:
        return {};
    case ListProblem::NoSidecar:
        // Both values go in with a single arg call, which replaces them in one pass; a launcher
        // name that itself contains "%2" is left as it is.
        return Tr("The launcher “%1” has lost its list of items: the file “%2” that holds it "
                  "is not beside it. Export the launcher again from Velquin Editor.")
            .arg(name, sidecar);
    case ListProblem::DamagedSidecar:
        return Tr("The list of items of the launcher “%1” is damaged: the file “%2” is not "
                  "readable. Export the launcher again from Velquin Editor.")
            .arg(name, sidecar);
    case ListProblem::Unreadable:
        return Tr("The list of items of the launcher “%1” cannot be read: check the "
                  "permissions of the file “%2”.")
            .arg(name, sidecar);
    case ListProblem::NoList:
        return Tr("The launcher “%1” holds no list of items. Export the launcher again from "
                  "Velquin Editor.")
            .arg(name);
    case ListProblem::DamagedList:
        return Tr("The list of items of the launcher “%1” is damaged. Export the launcher "
                  "again from Velquin Editor.")
            .arg(name);
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new ListProblem has no message.
    return {};
}

int RunLauncher(int argc, char** argv) {
    const CommandLine line = ParseCommandLine(argc, argv);
    // Only the window needs a QApplication, which on Linux requires a display. The other modes,
    // and a bad command line, make do with QCoreApplication and also work in a plain terminal or a
    // script.
    std::unique_ptr<QCoreApplication> app;
    if (line.mode == Mode::Window && line.valid)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velquin-launcher"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELQUIN_VERSION));
    toolbox::InstallLinuxServices();
    // Tr looks a text up at the moment it is called, so this comes before the first message is
    // built, the usage text included.
    toolbox::InstallLocalization();

    if (!line.valid) {
        PrintError(Usage());
        return kExitUsage;
    }
    if (line.mode == Mode::Help) {
        QTextStream(stdout) << Usage() << '\n';
        return 0;
    }
    if (line.mode == Mode::Version) {
        QTextStream(stdout) << "velquin-launcher " << VELQUIN_VERSION << '\n';
        return 0;
    }

    // The launcher is the executable itself, so its own path leads to the sidecar, and its file
    // name serves as the title.
    const QString self = QCoreApplication::applicationFilePath();
    LauncherList list = ReadLauncherList(self.toStdString());
    if (list.problem != ListProblem::None) {
        const QString message = ProblemMessage(list.problem, self);
        PrintError(message);
        // The message has already gone to stderr in every mode. The box is for window mode alone,
        // the only one with a QApplication to show it.
        if (line.mode == Mode::Window) {
            QApplication::setApplicationDisplayName(QFileInfo(self).fileName());
            QMessageBox box(QMessageBox::Critical, QFileInfo(self).fileName(), message);
            box.setObjectName(QStringLiteral("launcherProblem"));
            QPushButton* close = box.addButton(Tr("Close"), QMessageBox::AcceptRole);
            box.setDefaultButton(close);
            box.setEscapeButton(close);
            box.exec();
        }
        return kExitDamaged;
    }
    std::vector<LauncherEntry> entries = ResolveLauncherList(list.items);

    if (line.mode == Mode::List) {
        QTextStream out(stdout);
        for (const LauncherEntry& e : ResolvedEntries(entries))
            out << QString::fromStdString(e.path) << '\n';
        return 0;
    }
    if (line.mode == Mode::Open) {
        const std::vector<LauncherEntry> found = ResolvedEntries(entries);
        // The parser has refused numbers below 1, so only the upper end is checked here, and
        // openIndex - 1 below cannot go negative.
        if (size_t(line.openIndex) > found.size()) {
            PrintError(Tr("This launcher has no item %1 that can be found.").arg(line.openIndex));
            return kExitUsage;
        }
        const std::string& path = found[size_t(line.openIndex - 1)].path;
        if (toolbox::OSErr err = toolbox::FinderOpen(path); err != toolbox::noErr) {
            PrintError(Tr("“%1” could not be opened.").arg(QString::fromStdString(path)));
            return 1;
        }
        return 0;
    }

    const QString title = QFileInfo(self).fileName();
    QApplication::setApplicationDisplayName(title);
    // The window is declared after app and so destroyed before it, as Qt requires of widgets. The
    // entries and the icon are moved in and must not be used after this line.
    LauncherWindow window(std::move(entries), title, std::move(list.icon));
    window.show();
    return app->exec();
}

} // namespace launcher
