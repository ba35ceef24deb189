/*
 * Describes the launch sheet as one SettingsSheet table and leaves opening and event handling to
 * the shared sheet code. ShowLaunchWindow passes that code the table, gLaunchWindow and the event
 * handler; the table's callbacks lead back here to load and save gLaunchRec, to set up the
 * controls and to change panes. Decorate has to fill gControl before UpdateLaunchTabPane can
 * switch the icons, and the handler empties it once the window is gone.
 */
#include "editor/settings/launch_window.h"

#include "editor/settings/settings_records.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/controls.h"

#include <string>

namespace editor {

toolbox::WindowRef gLaunchWindow = nullptr;
std::array<toolbox::ControlRef, 8> gControl{};

using namespace toolbox::literals;

namespace {

// The icons beside the options of tab 2, into gControl entries 2 to 4.
struct CreatedIcon {
    toolbox::OSType type;
    int16_t top;
    std::size_t entry;
};
constexpr CreatedIcon kIcons[] = {
    {kApplicationsImage, 110, 2},
    {kUtilitiesImage, 145, 3},
    {kDeveloperImage, 180, 4},
};

void Decorate(toolbox::WindowRef window) {
    for (std::size_t i = 0; i < gControl.size(); ++i)
        gControl[i] = toolbox::GetControlByID(window, {kSheetSignature, int32_t(300 + i)});
    // Runs after the lookup loop because that loop writes all eight entries; the other way round,
    // the lookups of 302 to 304 would overwrite the references to the icons made here.
    for (const CreatedIcon& icon : kIcons)
        SetImageContent(window, icon.type, &gControl[icon.entry], icon.top, true);
    SetImageContent(window, "desk"_4cc, &gControl[0], 0, false);
}

const SettingsSheet& LaunchSheet() {
    // Built on the first call and then kept. Its checkboxes hold the address of a byte inside
    // gLaunchRec, so the record has to be refilled in place.
    static const SettingsSheet sheet = [] {
        SettingsSheet s;
        s.windowName = "LaunchWindow";
        s.titleKey = "Velquin Setting";
        s.closeCommand = "clo%"_4cc;
        // 'LW1%' to 'LW6%': checkboxes 301 to 306, bits 7 down to 2 of byte 0.
        uint8_t& options = gLaunchRec[common::kSettingsOptionsByte];
        for (std::size_t i = 0; i < common::kLaunchOptions.size(); ++i)
            s.checkboxes.push_back({int32_t(301 + i),
                                    toolbox::FourCCFromString("LW" + std::to_string(i + 1) + "%"),
                                    &options, common::kLaunchOptions[i]});
        s.tabID = 307;
        s.tabCommand = "TAB3"_4cc;
        s.load = [] { return common::ReadLaunchPref(gLaunchRec); };
        s.save = [] { return common::SaveLaunchPref(gLaunchRec); };
        s.decorate = Decorate;
        s.showTab = [](toolbox::WindowRef, int32_t tab) { UpdateLaunchTabPane(tab); };
        return s;
    }();
    return sheet;
}

} // namespace

void ShowLaunchWindow() {
    OpenSettingsSheet(LaunchSheet(), gLaunchWindow, LaunchWindowEventHandler);
}

toolbox::OSStatus LaunchWindowEventHandler(const toolbox::Event& event) {
    const toolbox::OSStatus status = HandleSettingsSheetEvent(LaunchSheet(), gLaunchWindow, event);
    // Tested after the shared handler has run, since the event may have closed the sheet; the
    // references must not outlive their window.
    if (!gLaunchWindow) gControl.fill(nullptr);
    return TakenAsHandled(LaunchSheet(), event, status);
}

void UpdateLaunchTabPane(int32_t tab) {
    // With tab 1 or 3 the comparison is false and entries 2 to 4 are hidden.
    for (std::size_t entry = 2; entry <= 4; ++entry)
        toolbox::SetControlVisibility(gControl[entry], tab == 2, true);
    SetControlTabPane(gLaunchWindow, tab);
}

} // namespace editor
