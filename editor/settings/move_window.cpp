#include "editor/settings/move_window.h"

#include "editor/settings/settings_records.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/controls.h"

#include <map>
#include <string>

namespace editor {

toolbox::WindowRef gMoveWindow = nullptr;
toolbox::Str31 gConstName;

using namespace toolbox::literals;

namespace {

// The label of the opening under way.
std::string gOpeningLabel;

void Decorate(toolbox::WindowRef window) {
    toolbox::SetControlTitle(toolbox::GetControlByID(window, {kSheetSignature, 501}),
                             gOpeningLabel);
}

// The sheet for one file: the same nib and controls, the record read from and written to
// that file. gConstName is set only once the sheet really opens, so a refused opening never
// redirects the writes of a sheet already open on the other file.
const SettingsSheet& MoveSheet(std::string_view fileName) {
    static std::map<std::string, SettingsSheet, std::less<>> sheets;
    if (auto it = sheets.find(fileName); it != sheets.end()) return it->second;
    SettingsSheet s;
    s.windowName = "MoveWindow";
    const std::string& name = sheets.emplace(std::string(fileName), SettingsSheet{}).first->first;
    s.titleKey = name;
    s.closeCommand = "cMOV"_4cc;
    // 'mOV1' to 'mOV4': checkboxes 502 to 505, bits 7 down to 4 of byte 0.
    uint8_t& options = gCustomRecord[common::kSettingsOptionsByte];
    for (std::size_t i = 0; i < common::kMoveOptions.size(); ++i)
        s.checkboxes.push_back({int32_t(502 + i),
                                toolbox::FourCCFromString("mOV" + std::to_string(i + 1)), &options,
                                common::kMoveOptions[i]});
    s.load = [name] {
        gConstName = toolbox::Str31(name);
        return common::ReadMoveItemsPref(gConstName.view(), gCustomRecord);
    };
    s.save = [] { return common::SaveMoveItemsPref(gConstName.view(), gCustomRecord); };
    s.decorate = Decorate;
    return sheets[name] = std::move(s);
}

} // namespace

void ShowMoveWindow(std::string_view label, std::string_view fileName) {
    gOpeningLabel = std::string(label);
    OpenSettingsSheet(MoveSheet(fileName), gMoveWindow, MoveWindowEventHandler);
}

toolbox::OSStatus MoveWindowEventHandler(const toolbox::Event& event) {
    return HandleSettingsSheetEvent(MoveSheet(gConstName.view()), gMoveWindow, event);
}

} // namespace editor
