// Velquin Editor: the lists of the nine modules and the settings of Velquin Menu.

#include "editor/core/startup.h"
#include "toolbox/desktop/desktop_services.h"
#include "toolbox/desktop/instance_link.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/desktop/program_start.h"

#include <QApplication>

#include <cstdio>

namespace {

const toolbox::ProgramDescription kProgram{
    "velquin-editor",
    "Velquin Editor: the item lists and settings of Velquin Menu. A second start brings the "
    "running editor to the front.",
    {}};

} // namespace

int main(int argc, char** argv) {
    const toolbox::CommandLine commandLine = toolbox::ReadCommandLine(kProgram, argc, argv);
    if (commandLine.exitStatus >= 0) return commandLine.exitStatus;
    if (!toolbox::GraphicalSessionNamed(argc, argv)) {
        std::fprintf(stderr, "%s\n", toolbox::NoGraphicalSessionLine(kProgram.binary).c_str());
        return 1;
    }

    toolbox::CatchPlatformFailure(kProgram.binary);
    QApplication app(argc, argv);
    toolbox::ReleasePlatformFailureCatcher();
    toolbox::InstallLinuxServices();
    QApplication::setApplicationName(QStringLiteral("velquin-editor"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velquin Editor"));
    QApplication::setDesktopFileName(QStringLiteral("velquin-editor"));
    // Quitting goes through the save prompt, never through the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    toolbox::InstallLocalization();
    toolbox::PrepareFavoritesFolder();

    // One editor per session, or each would save its lists over the other's: a second one
    // brings the first to the front and ends.
    toolbox::InstanceServer link(editor::kEditorInstance,
                                 {{QString::fromLatin1(editor::kEditorActivateMethod),
                                   [] { editor::BringEditorToFront(); }}});
    if (!link.start()) {
        if (toolbox::InstanceRunning(editor::kEditorInstance.busName)) {
            const toolbox::InstanceAnswer answer = toolbox::CallRunningInstance(
                editor::kEditorInstance, QString::fromLatin1(editor::kEditorActivateMethod));
            if (answer == toolbox::InstanceAnswer::Answered) return 0;
            std::fprintf(stderr, "velquin-editor: another Velquin Editor runs but did not "
                                 "answer; not starting a second one\n");
            return 1;
        }
        std::fprintf(stderr, "velquin-editor: no session bus: a second editor started now "
                             "would not be noticed\n");
    }
    return editor::RunEditor();
}
