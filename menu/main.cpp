// Velquin Menu: a tray item with one hierarchical menu.

#include "menu/velquin.h"

#include "toolbox/desktop/localization.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velquin-menu"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velquin Menu"));
    // The menu lives in the tray: closing a window (the options window) does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    toolbox::InstallLocalization();
    menu::awakeFromNib();
    return app.exec();
}
