/*
 * Ties the five general flags in gKey to the checkboxes of the options sheet. ShowOptionWindow
 * hands the table from OptionSheet to the shared sheet code, and later events go through
 * OptionWindowEventHandler with the same table. The sheet edits the live gKey fields directly,
 * with no copy between, and its save callback writes the general preferences.
 */
#include "editor/settings/option_window.h"

#include "editor/core/general_prefs.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/controls.h"

namespace editor {

toolbox::WindowRef gOptionWindow = nullptr;
toolbox::ControlRef gTab2Ref = nullptr;

using namespace toolbox::literals;

namespace {

void Decorate(toolbox::WindowRef window) {
    gTab2Ref = toolbox::GetControlByID(window, {kSheetSignature, 499});
    // A local is enough for the well, as it is needed only for this one call; the tab control is
    // kept in gTab2Ref.
    toolbox::ControlRef well = toolbox::GetControlByID(window, {kSheetSignature, 400});
    SetImageContent(window, toolbox::kFinderIcon, &well, 0, false);
}

const SettingsSheet& OptionSheet() {
    static const SettingsSheet sheet = [] {
        SettingsSheet s;
        s.windowName = "OptionWindow";
        s.titleKey = "Preferences";
        s.closeCommand = "CLOS"_4cc;
        // Each checkbox points at a flag of its own in gKey and gives no mask, unlike the sheets
        // whose options are bits of one byte.
        s.checkboxes = {
            {401, "GEN1"_4cc, &gKey.showMenuIcons}, {402, "GEN2"_4cc, &gKey.showRunningApps},
            {403, "GEN3"_4cc, &gKey.optionReveals}, {404, "GEN4"_4cc, &gKey.generalFlag4},
            {405, "GEN5"_4cc, &gKey.generalFlag5},
        };
        s.tabID = 499;
        s.tabCommand = "TAB2"_4cc;
        // The record is in memory since start-up; the sheet shows it as it is.
        s.save = [] { return WriteGeneralPreference(); };
        s.decorate = Decorate;
        return s;
    }();
    return sheet;
}

} // namespace

void ShowOptionWindow() {
    OpenSettingsSheet(OptionSheet(), gOptionWindow, OptionWindowEventHandler);
}

toolbox::OSStatus OptionWindowEventHandler(const toolbox::Event& event) {
    const toolbox::OSStatus status = HandleSettingsSheetEvent(OptionSheet(), gOptionWindow, event);
    // The shared handler may have closed the window during this event, so the reference is dropped
    // afterwards.
    if (!gOptionWindow) gTab2Ref = nullptr;
    return status;
}

} // namespace editor
