#include "editor/core/quit.h"

#include "editor/core/modules.h"
#include "editor/settings/about_quit_alert.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/carbon_events.h"

namespace editor {

bool gQuitting = false;

namespace {
void EndEventLoop() {
    gQuitting = true;
    toolbox::QuitApplicationEventLoop();
}
} // namespace

int16_t PerformQuit(int16_t mode) {
    if (mode == kQuitMode && gQuitting) return 0;
    if (!gNeedUpdate) {
        if (mode == kQuitMode) EndEventLoop();
        return 0;
    }
    gAskSave = kAskNone;
    gOtherWindowOpen = true;
    ShowQuitWindow(mode == kQuitMode ? "Quit Alerts" : "List Alerts");
    ChangeMenuState(kOtherWindowCloses);

    switch (gAskSave) {
    case kAskSave:
        if (SavePref() != toolbox::noErr) {
            // Nothing is lost: the editor stays on the list, still marked as changed.
            gOtherWindowOpen = false;
            ShowAlertWindow("Save Err");
            return -1;
        }
        if (mode == kQuitMode) EndEventLoop();
        return 0;
    case kAskDontSave:
        if (mode == kQuitMode) EndEventLoop();
        return 0;
    default:
        // Cancelled, or the prompt closed without an answer: stay where we are.
        gOtherWindowOpen = false;
        return -1;
    }
}

} // namespace editor
