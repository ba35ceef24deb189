// Velquin Editor: the lists of the nine modules and the settings of Velquin Menu.

#include "editor/core/startup.h"
#include "toolbox/desktop/desktop_services.h"
#include "toolbox/desktop/localization.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    toolbox::InstallLinuxServices();
    QApplication::setApplicationName(QStringLiteral("velquin-editor"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velquin Editor"));
    QApplication::setDesktopFileName(QStringLiteral("org.velquin.Editor"));
    // Quitting goes through the save prompt, never through the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    toolbox::InstallLocalization();
    return editor::RunEditor();
}
