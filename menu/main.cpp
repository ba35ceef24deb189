// Velquin Menu: a tray item with one hierarchical menu.

#include "menu/velquin.h"

#include "toolbox/desktop/desktop_services.h"
#include "toolbox/desktop/instance_link.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/desktop/menu_link.h"
#include "toolbox/desktop/program_start.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

const toolbox::ProgramDescription kProgram{
    "velquin-menu",
    "Velquin Menu: one menu of applications, folders, favorites and recent items, in the "
    "system tray.",
    {{"--popup", "open the menu at the pointer (the running Velquin Menu's, else start one)"}}};

// Asks the Velquin Menu that runs to open its menu; the exit status of this process.
int AskRunningMenuToPopUp() {
    const toolbox::InstanceAnswer answer = toolbox::CallRunningInstance(
        {QLatin1String(toolbox::kMenuBusName), QLatin1String(toolbox::kMenuObjectPath),
         QLatin1String(toolbox::kMenuInterface)},
        QLatin1String(toolbox::kMenuPopupMethod));
    if (answer == toolbox::InstanceAnswer::Answered) return 0;
    std::fprintf(stderr, "velquin-menu: the running Velquin Menu did not open its menu\n");
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    const toolbox::CommandLine commandLine = toolbox::ReadCommandLine(kProgram, argc, argv);
    if (commandLine.exitStatus >= 0) return commandLine.exitStatus;
    if (!toolbox::GraphicalSessionNamed(argc, argv)) {
        std::fprintf(stderr, "%s\n", toolbox::NoGraphicalSessionLine(kProgram.binary).c_str());
        return 1;
    }
    const bool popup = commandLine.has("--popup");

    toolbox::CatchPlatformFailure(kProgram.binary);
    QApplication app(argc, argv);
    toolbox::ReleasePlatformFailureCatcher();
    toolbox::InstallLinuxServices();
    QApplication::setApplicationName(QStringLiteral("velquin-menu"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velquin Menu"));
    QApplication::setDesktopFileName(QStringLiteral("velquin-menu"));
    // The menu lives in the tray: closing a window (the options window) does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    toolbox::InstallLocalization();
    toolbox::PrepareFavoritesFolder();

    // One Velquin Menu per session: a second one shows nothing of its own; with --popup it
    // asks the first one to open its menu.
    if (!menu::awakeFromNib() && menu::AnotherMenuRunning()) {
        menu::ShutDownMenu();
        return popup ? AskRunningMenuToPopUp() : 0;
    }
    if (popup) QTimer::singleShot(0, [] { menu::PopUpMenu(); });
    return app.exec();
}
