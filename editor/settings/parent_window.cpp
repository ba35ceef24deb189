/*
 * Presents the Recent Items settings held in gExtendPref and carries out the command that clears
 * the recent items. The shared sheet code works from the table built in ParentSheet: two
 * checkboxes, four radio buttons over one count, and callbacks to load and save. ParentCommand is
 * the table's hook for commands that belong to none of those controls.
 */
#include "editor/settings/parent_window.h"

#include "common/settings_records.h"
#include "editor/settings/about_quit_alert.h"
#include "editor/settings/settings_records.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/controls.h"

namespace editor {

toolbox::WindowRef gParentWindow = nullptr;

using namespace toolbox::literals;

namespace {

// 'CLRF': the recent items are forgotten at once, without a question.
bool ParentCommand(toolbox::WindowRef window, toolbox::MenuCommand command) {
    // False marks the command as not dealt with here.
    if (command != "CLRF"_4cc) return false;
    const toolbox::OSErr err = common::ClearRecentPref();
    // No file is nothing to forget; any other failure leaves the list and is told.
    if (err != toolbox::noErr && err != toolbox::fnfErr)
        ShowAlertWindow(kSettingWriteAlert, window);
    // True even after a failure, because the command was dealt with and the alert has been shown.
    return true;
}

const SettingsSheet& ParentSheet() {
    static const SettingsSheet sheet = [] {
        SettingsSheet s;
        s.windowName = "ParentWindow";
        s.titleKey = "Browse Volumes Settings";
        s.closeCommand = "cmoV"_4cc;
        s.checkboxes = {
            {1000, "PAR3"_4cc, &gExtendPref.extraOption},
            {1001, "SRFD"_4cc, &gExtendPref.showRecentItems},
        };
        // The four radios share this one field, and the last number of each entry is the count it
        // stands for: 'FL15' on control 1004 means a recentCount of 15.
        s.radioField = &gExtendPref.recentCount;
        s.radios = {
            {1002, "FL05"_4cc, 5},
            {1003, "FL10"_4cc, 10},
            {1004, "FL15"_4cc, 15},
            {1005, "FL20"_4cc, 20},
        };
        // Loads gCustomPref along with gExtendPref. Saving passes both records on, so the browse
        // flags have to be current in memory even though this sheet does not show them.
        s.load = [] { return ReadCustomPref(); };
        s.save = [] { return SaveCustomPref(); };
        s.otherCommand = ParentCommand;
        return s;
    }();
    return sheet;
}

} // namespace

void ShowParentWindow() {
    OpenSettingsSheet(ParentSheet(), gParentWindow, ParentWindowEventHandler);
}

toolbox::OSStatus ParentWindowEventHandler(const toolbox::Event& event) {
    return HandleSettingsSheetEvent(ParentSheet(), gParentWindow, event);
}

} // namespace editor
