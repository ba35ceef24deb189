/*
 * Ties the eleven flags of gCustomPref to checkboxes on a tabbed sheet and keeps references to the
 * controls that change with the tabs. The shared sheet code opens the window from the table in
 * PrefSheet, and calls back for loading, saving, decorating and tab changes. Decorate fills the
 * control globals, UpdateTabPane uses them, and PrefWindowEventHandler clears them once
 * gPrefWindow is null.
 */
#include "editor/settings/pref_window.h"

#include "editor/settings/settings_records.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/controls.h"

namespace editor {

toolbox::WindowRef gPrefWindow = nullptr;
toolbox::ControlRef gWellRef = nullptr;
toolbox::ControlRef gTab1Ref = nullptr;
toolbox::ControlRef gHomeRef = nullptr;
toolbox::ControlRef gApplicationRef = nullptr;
toolbox::ControlRef gFavoritesRef = nullptr;
toolbox::ControlRef gDevaRef = nullptr;

using namespace toolbox::literals;

namespace {

// The icons of the special folders beside their checkboxes on tab 2.
struct CreatedIcon {
    toolbox::OSType type;
    int16_t top;
    toolbox::ControlRef* ref;
};
// Holds the addresses of the globals, not their values, so the table can be built while they are
// still null; Decorate fills them through these pointers.
const CreatedIcon kIcons[] = {
    {"thom"_4cc, 109, &gHomeRef},
    {kApplicationsImage, 139, &gApplicationRef},
    {"tfav"_4cc, 168, &gFavoritesRef},
    {kDeveloperImage, 199, &gDevaRef},
};

void Decorate(toolbox::WindowRef window) {
    gWellRef = toolbox::GetControlByID(window, {kSheetSignature, 300});
    gTab1Ref = toolbox::GetControlByID(window, {kSheetSignature, 399});
    // The four icons share the same call and differ in picture, height and the global that
    // receives the reference. The well below already exists in the window, so it is looked up
    // first and passed with false.
    for (const CreatedIcon& icon : kIcons)
        SetImageContent(window, icon.type, icon.ref, icon.top, true);
    SetImageContent(window, "desk"_4cc, &gWellRef, 0, false);
}

const SettingsSheet& PrefSheet() {
    static const SettingsSheet sheet = [] {
        SettingsSheet s;
        s.windowName = "PrefWindow";
        s.titleKey = "Browse Volumes Settings";
        s.closeCommand = "CLOS"_4cc;
        // 'PRF1' to 'PRF9', 'PRFA', 'PRFB': controls 301 to 311, gCustomPref[0] to [10].
        const char* commands[] = {"PRF1", "PRF2", "PRF3", "PRF4", "PRF5", "PRF6",
                                  "PRF7", "PRF8", "PRF9", "PRFA", "PRFB"};
        // Control, command and flag advance together: i = 9 gives control 310, 'PRFA' and
        // gCustomPref[9]. The commands come from a list because the tenth and eleventh end in
        // letters.
        for (int i = 0; i < 11; ++i)
            s.checkboxes.push_back(
                {301 + i, toolbox::FourCCFromString(commands[i]), &gCustomPref[std::size_t(i)]});
        s.tabID = 399;
        s.tabCommand = "TAB1"_4cc;
        // Load and save also cover gExtendPref, which the browse volumes sheet edits, so saving
        // here writes that record's values in memory as well.
        s.load = [] { return ReadCustomPref(); };
        s.save = [] { return SaveCustomPref(); };
        s.decorate = Decorate;
        s.showTab = [](toolbox::WindowRef, int32_t tab) { UpdateTabPane(tab); };
        return s;
    }();
    return sheet;
}

// Iterates over the addresses so that the globals themselves become null; a list of the references
// would only change copies.
void ForgetControls() {
    for (toolbox::ControlRef* ref :
         {&gWellRef, &gTab1Ref, &gHomeRef, &gApplicationRef, &gFavoritesRef, &gDevaRef})
        *ref = nullptr;
}

} // namespace

void ShowPrefWindow() {
    OpenSettingsSheet(PrefSheet(), gPrefWindow, PrefWindowEventHandler);
}

toolbox::OSStatus PrefWindowEventHandler(const toolbox::Event& event) {
    const toolbox::OSStatus status = HandleSettingsSheetEvent(PrefSheet(), gPrefWindow, event);
    // Has to follow the shared handler, which may close the window while it handles this event.
    if (!gPrefWindow) ForgetControls();
    return status;
}

void UpdateTabPane(int32_t tab) {
    // Copies the references at each call, so Decorate must have run for the window on show.
    for (toolbox::ControlRef icon : {gHomeRef, gApplicationRef, gFavoritesRef, gDevaRef})
        toolbox::SetControlVisibility(icon, tab == 2, true);
    SetControlTabPane(gPrefWindow, tab);
}

} // namespace editor
