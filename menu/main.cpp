// Velquin Menu: a tray item with one hierarchical menu.

#include "menu/velquin.h"

#include "toolbox/desktop/desktop_services.h"
#include "toolbox/desktop/localization.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    toolbox::InstallLinuxServices();
    QApplication::setApplicationName(QStringLiteral("velquin-menu"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velquin Menu"));
    QApplication::setDesktopFileName(QStringLiteral("org.velquin.Menu"));
    // The menu lives in the tray: closing a window (the options window) does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    toolbox::InstallLocalization();
    // One Velquin Menu per session: a second one leaves quietly, before showing anything.
    if (!menu::awakeFromNib() && menu::AnotherMenuRunning()) {
        menu::ShutDownMenu();
        return 0;
    }
    return app.exec();
}
