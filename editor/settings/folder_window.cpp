/*
 * Describes the open-folder sheet as data for the shared settings sheet code, which opens it and
 * handles its events. Its checkboxes share one options byte of gFolderRecord, the record that the
 * load and save functions read and write.
 */
#include "editor/settings/folder_window.h"

#include "editor/settings/settings_records.h"
#include "editor/settings/sheet_protocol.h"

#include <string>

namespace editor {

toolbox::WindowRef gFolderWindow = nullptr;

using namespace toolbox::literals;

namespace {

const SettingsSheet& FolderSheet() {
    static const SettingsSheet sheet = [] {
        SettingsSheet s;
        s.windowName = "FolderWindow";
        s.titleKey = "Open Folder Setting";
        s.closeCommand = "cLOS"_4cc;
        // 'OF%1' to 'OF%7': checkboxes 500 to 506, bits 7 down to 1 of byte 0.
        uint8_t& options = gFolderRecord[common::kSettingsOptionsByte];
        // Index 0 gives control 500, command 'OF%1' and kFolderOptions[0]; index 6 gives control
        // 506, 'OF%7' and kFolderOptions[6]. The order of kFolderOptions therefore decides which
        // checkbox flips which bit. The stored address points into the global record, so it stays
        // valid after this initializer ends.
        for (std::size_t i = 0; i < common::kFolderOptions.size(); ++i)
            s.checkboxes.push_back({int32_t(500 + i),
                                    toolbox::FourCCFromString("OF%" + std::to_string(i + 1)),
                                    &options, common::kFolderOptions[i]});
        s.load = [] { return common::ReadFolderPref(gFolderRecord); };
        s.save = [] { return common::SaveFolderPref(gFolderRecord); };
        return s;
    }();
    return sheet;
}

} // namespace

void ShowFolderSettingWindow() {
    OpenSettingsSheet(FolderSheet(), gFolderWindow, FolderWindowEventHandler);
}

toolbox::OSStatus FolderWindowEventHandler(const toolbox::Event& event) {
    return TakenAsHandled(FolderSheet(), event,
                          HandleSettingsSheetEvent(FolderSheet(), gFolderWindow, event));
}

} // namespace editor
