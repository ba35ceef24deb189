#include "editor/core/startup.h"

#include "common/module_table.h"
#include "editor/core/general_prefs.h"
#include "editor/core/item_table.h"
#include "editor/core/main_window_handler.h"
#include "editor/core/modules.h"
#include "editor/core/painting.h"
#include "editor/core/quit.h"
#include "editor/core/row_images.h"
#include "editor/interaction/drops.h"
#include "editor/interaction/mouse.h"
#include "editor/settings/about_quit_alert.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/gestalt.h"

#include <QApplication>
#include <QIcon>
#include <QMenuBar>
#include <QScrollBar>
#include <QTimer>

namespace editor {

toolbox::IBNibRef gNibRef;
QMainWindow* gMainWindow = nullptr;
QWidget* gMainContent = nullptr;
QMenuBar* gMenuBar = nullptr;
QRect gWinRect;
QRect gListRect(0, kListTop, 218, kListHeight);
QTimer* gTimer = nullptr;
bool gIsPanther = false;
uint32_t gActivate = 0;

using namespace toolbox::literals;

void SetListGeometry() {
    gListWidth = gWinRect.width() > kHeaderWidth ? 200 : 218;
    gListRect = QRect(0, kListTop, gListWidth, kListHeight);
}

bool InitMainEngine() {
    // 1. The system version.
    int32_t version = 0;
    gIsPanther = toolbox::Gestalt(toolbox::gestaltSystemVersion, &version) == toolbox::noErr &&
                 version >= 0x1030;

    // 2-3. The menu bar and the nib "main".
    if (toolbox::CreateNibReference("main", gNibRef) != toolbox::noErr) return false;
    if (toolbox::CreateMenuBarFromNib(gNibRef, "MainMenu", gMenuBar) != toolbox::noErr)
        return false;

    // 4.
    DisableUnusedMenu();

    // 5. The main window, still hidden; its menu bar goes with it.
    toolbox::WindowRef window = nullptr;
    if (toolbox::CreateWindowFromNib(gNibRef, "MainWindow", window) != toolbox::noErr) return false;
    gMainWindow = qobject_cast<QMainWindow*>(window);
    if (!gMainWindow) {
        delete window;
        return false;
    }
    gMainContent = gMainWindow->centralWidget() ? gMainWindow->centralWidget() : gMainWindow;
    toolbox::SetWindowMenuBar(gMainWindow, gMenuBar);
    gMainWindow->setWindowIcon(QIcon(QStringLiteral(":/icons/velquin-editor.svg")));

    // 6. Its handler.
    toolbox::InstallWindowEventHandler(gMainWindow, MainWindowEventHandler, MainWindowEventTypes());

    // 7. The 0.04-second timer.
    gTimer = new QTimer(gMainWindow);
    gTimer->setInterval(40);
    QObject::connect(gTimer, &QTimer::timeout, [] { TimerProc(); });
    gTimer->start();

    // 8. Drops from other applications.
    InstallDragHandlers(gMainWindow);

    // 10. The highlight colour, before any row is rendered.
    GetHighLightColor();

    // 12. The list geometry, from the content's size.
    gMainContent->adjustSize();
    gWinRect = QRect(QPoint(0, 0), gMainContent->size());
    SetListGeometry();
    InstallListAccessibility();
    CreateMainWindowAreas(gMainContent);

    // 13.
    CenterWindow(gMainWindow);

    // 14. The scroll bar.
    gScrollBarRef =
        qobject_cast<QScrollBar*>(toolbox::GetControlByID(gMainWindow, {"ZQKO"_4cc, 128}));
    if (gScrollBarRef) {
        gScrollBarRef->setMinimum(0);
        gScrollBarRef->setSingleStep(kRowHeight);
        gScrollBarRef->setPageStep(kListHeight);
        SetScrollBarAction(gScrollBarRef);
    }

    // 15-16. The general preferences, then the stored module (a stored value outside 1-9
    // opens module 1).
    ReadGeneralPreference();
    SwitchModule(common::ValidModuleOrDefault(gKey.module));
    ChangeMenuState(kOtherWindowCloses);

    // 17.
    toolbox::ShowWindow(gMainWindow);
    return true;
}

void DisposeMainEngine() {
    if (gAboutWindow) {
        delete gAboutWindow;
        gAboutWindow = nullptr;
    }
    if (gAlertWindow) {
        delete gAlertWindow;
        gAlertWindow = nullptr;
    }
    DestroyMainWindowAreas();
    for (auto& record : gPref)
        ReleaseItem(record);
    gTotalItem = 0;
    gCurrentSelection = -1;
    gOldSelection = -1;
    gScrollValue = 0;
    gHighest = gLowest = false;
    gDrag = false;
    gDragValue = 0;
    gDragIn = false;
    gTick = 0;
    gNeedUpdate = false;
    gOtherWindowOpen = false;
    gAskSave = kAskNone;
    gQuitting = false;
    gScrollBarRef = nullptr;
    gTimer = nullptr;
    gMenuBar = nullptr;
    gMainContent = nullptr;
    if (gMainWindow) {
        toolbox::RemoveWindowEventHandler(gMainWindow);
        delete gMainWindow;
        gMainWindow = nullptr;
    }
    if (gNibRef) toolbox::DisposeNibReference(gNibRef);
    gKey = common::KeyRecord{};
    gPreferenceName = toolbox::Str31();
    gGenericIcon = 0;
    SetScrollBarMaximum(0);
    SetScrollBarValue(0);
}

int RunEditor() {
    if (!InitMainEngine()) return 1;
    toolbox::RunApplicationEventLoop();
    return WriteGeneralPreference() == toolbox::noErr ? 0 : 1;
}

} // namespace editor
