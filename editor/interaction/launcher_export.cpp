/*
 * Assembles a launcher application from templates in the editor's resources and the current item
 * list, and writes it where the user chooses. ExportLauncher drives the work: it asks for a path,
 * loads the templates, takes the items from the table and passes both to WriteLauncher, which has
 * BuildLauncherSidecar make the resource fork and Finder info before the file is replaced. Loading
 * and building fill a local object and move it out at the end, so an error leaves the caller's
 * object untouched. Errors travel up as OSErr codes and become an alert in ExportLauncher.
 */
#include "editor/interaction/launcher_export.h"

#include "editor/core/editor_resources.h"
#include "editor/core/item_table.h"
#include "editor/core/logging.h"
#include "editor/core/startup.h"
#include "editor/settings/about_quit_alert.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/files/file_replace.h"
#include "toolbox/files/resources.h"

#include <QDir>
#include <QFileDialog>

namespace editor {

using namespace toolbox::literals;

namespace {

// These ids serve only to read the templates. The exported copies get other ids in
// BuildLauncherSidecar: the icon, for example, is read as 131 and stored under
// kCustomIconResource.
constexpr int16_t kProgramID = 128;
constexpr int16_t kFragmentID = 129;
constexpr int16_t kSizeID = 130;
constexpr int16_t kIconID = 131;

// Runs the save dialog; the chosen path, or empty when cancelled.
QString AskForLauncherPath() {
    QFileDialog dialog(gMainWindow);
    dialog.setObjectName(QStringLiteral("exportLauncherDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowTitle(toolbox::CopyLocalizedString("ExportAsLauncher"));
    dialog.setDirectory(QDir::home());
    dialog.selectFile(QStringLiteral("Launcher"));
    dialog.setWindowModality(Qt::ApplicationModal);
    // An accepted dialog without a selection counts as cancelled too, so the caller has one case
    // to test.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

} // namespace

toolbox::OSErr LoadLauncherTemplates(LauncherTemplates& templates) {
    toolbox::ResourceFork resources;
    if (toolbox::OSErr err = ReadEditorResources(resources); err != toolbox::noErr) return err;
    // The pointers in parts lead into this local, so it may be moved out only after the loop has
    // filled all four vectors.
    LauncherTemplates loaded;
    const std::pair<int16_t, std::vector<uint8_t>*> parts[] = {
        {kProgramID, &loaded.program},
        {kFragmentID, &loaded.fragment},
        {kSizeID, &loaded.size},
        {kIconID, &loaded.icon},
    };
    for (const auto& [id, data] : parts) {
        const toolbox::ResourceFork::Resource* resource = resources.Get(kLauncherTemplateType, id);
        if (!resource) return toolbox::resNotFound;
        *data = resource->data;
    }
    templates = std::move(loaded);
    return toolbox::noErr;
}

toolbox::OSErr BuildLauncherSidecar(const LauncherTemplates& templates,
                                    std::span<const common::ItemData> items,
                                    toolbox::AppleDouble& sidecar) {
    std::vector<uint8_t> list;
    if (!common::SerializeItemList(items, list)) return toolbox::paramErr;
    const std::vector<uint8_t> carbon{0}; // marks the program as a Carbon application
    toolbox::ResourceFork fork;
    // The entries refer to their bytes instead of copying them; templates, carbon and list all
    // outlive the loop below. The program is not among them, because WriteLauncher passes it on as
    // the data fork.
    const struct {
        toolbox::ResType type;
        int16_t id;
        const std::vector<uint8_t>& data;
    } resources[] = {
        {"cfrg"_4cc, 0, templates.fragment},
        {"SIZE"_4cc, -1, templates.size},
        {"carb"_4cc, 0, carbon},
        {"icns"_4cc, toolbox::kCustomIconResource, templates.icon},
        {kLauncherListType, kLauncherListID, list},
    };
    for (const auto& r : resources)
        if (toolbox::OSErr err = fork.Add(r.type, r.id, std::nullopt, r.data);
            err != toolbox::noErr)
            return err;
    toolbox::AppleDouble made;
    made.setFileType(kLauncherFileType);
    made.setFileCreator(kLauncherCreator);
    // The Finder looks for the 'icns' under kCustomIconResource only when this flag is set, so the
    // two belong together.
    made.setFinderFlags(toolbox::kHasCustomIcon);
    made.resourceFork = fork.Serialize();
    sidecar = std::move(made);
    return toolbox::noErr;
}

toolbox::OSErr WriteLauncher(const toolbox::FSSpec& file, const LauncherTemplates& templates,
                             std::span<const common::ItemData> items) {
    toolbox::AppleDouble sidecar;
    if (toolbox::OSErr err = BuildLauncherSidecar(templates, items, sidecar); err != toolbox::noErr)
        return err;
    return toolbox::ReplaceFileAtomically(file, templates.program, sidecar, true);
}

std::vector<common::ItemData> CurrentListItems() {
    std::vector<common::ItemData> items;
    // The second bound keeps the loop inside the table should the count ever exceed its slots.
    for (int i = 0; i < gTotalItem && i < kTableSlots; ++i) {
        common::ItemData item;
        // A row without an alias is still added, as an empty item, so positions match the table:
        // three rows with the middle one empty give three items.
        if (gPref[i].aliasSize > 0 && gPref[i].alias) item.alias = *gPref[i].alias;
        items.push_back(std::move(item));
    }
    return items;
}

toolbox::OSErr ExportLauncher() {
    // HandleMouseDrag does nothing while this is set, so the list cannot be reordered behind the
    // dialog.
    gOtherWindowOpen = true;
    const QString path = AskForLauncherPath();
    gOtherWindowOpen = false;
    if (path.isEmpty()) return toolbox::noErr;

    // The templates and the list are ready before anything is written.
    LauncherTemplates templates;
    toolbox::OSErr err = LoadLauncherTemplates(templates);
    // This names the step under way. Once the templates are loaded it is overwritten, so a bad
    // path and a failed write share one message, and a full disk has its own.
    const char* failure = "Export Err Templates";
    if (err == toolbox::noErr) {
        toolbox::FSSpec file;
        err = toolbox::FSSpecFromPath(path.toStdString(), file);
        if (err == toolbox::fnfErr) err = toolbox::noErr; // a new file in an existing folder
        if (err == toolbox::noErr) err = WriteLauncher(file, templates, CurrentListItems());
        failure = err == toolbox::dskFulErr ? "Export Err Disk Full" : "Export Err Write";
    }
    if (err != toolbox::noErr) {
        qCWarning(lcEditor) << "the launcher was not exported to" << path << ":" << err;
        ShowAlertWindow(failure);
    }
    return err;
}

} // namespace editor
