#include "editor/core/startup.h"

#include "common/module_table.h"
#include "editor/core/choose_dialog.h"
#include "editor/core/edit_commands.h"
#include "editor/core/general_prefs.h"
#include "editor/core/item_table.h"
#include "editor/core/logging.h"
#include "editor/core/main_window_handler.h"
#include "editor/core/modules.h"
#include "editor/core/painting.h"
#include "editor/core/quit.h"
#include "editor/core/row_images.h"
#include "editor/interaction/drops.h"
#include "editor/interaction/menu_icons.h"
#include "editor/interaction/mouse.h"
#include "editor/settings/about_quit_alert.h"
#include "editor/settings/settings_records.h"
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
    if (toolbox::OSStatus err = toolbox::CreateNibReference("main", gNibRef);
        err != toolbox::noErr) {
        qCWarning(lcEditor) << "the editor cannot start: no nib \"main\"" << err;
        return false;
    }
    if (toolbox::OSStatus err = toolbox::CreateMenuBarFromNib(gNibRef, "MainMenu", gMenuBar);
        err != toolbox::noErr) {
        qCWarning(lcEditor) << "the editor cannot start: no menu bar \"MainMenu\"" << err;
        return false;
    }

    // 4.
    DisableUnusedMenu();

    // 5. The main window, still hidden; its menu bar goes with it.
    toolbox::WindowRef window = nullptr;
    if (toolbox::OSStatus err = toolbox::CreateWindowFromNib(gNibRef, "MainWindow", window);
        err != toolbox::noErr) {
        qCWarning(lcEditor) << "the editor cannot start: no window \"MainWindow\"" << err;
        return false;
    }
    gMainWindow = qobject_cast<QMainWindow*>(window);
    if (!gMainWindow) {
        qCWarning(lcEditor) << "the editor cannot start: \"MainWindow\" is no main window";
        delete window;
        return false;
    }
    gMainContent = gMainWindow->centralWidget() ? gMainWindow->centralWidget() : gMainWindow;
    toolbox::SetWindowMenuBar(gMainWindow, gMenuBar);
    gMainWindow->setWindowIcon(QIcon(QStringLiteral(":/icons/velquin-editor.svg")));

    // 6. Its handler.
    toolbox::InstallWindowEventHandler(gMainWindow, MainWindowEventHandler, MainWindowEventTypes());

    // 7. The 0.04-second timer. It runs only while a drag-reorder needs it (StartDragTimer):
    // an idle editor wakes nobody.
    gTimer = new QTimer(gMainWindow);
    gTimer->setInterval(40);
    QObject::connect(gTimer, &QTimer::timeout, [] { TimerProc(); });

    // The Edit menu follows the focused text field of any of the editor's windows.
    TrackEditFocus();

    // 8. Drops from other applications.
    InstallDragHandlers(gMainWindow);

    // 10. The highlight colour, before any row is rendered.
    GetHighLightColor();

    // 11. The menus' icons, the Preferences keys and the choosable module entries.
    AddMenuIcon();

    // 12. The list geometry, from the content's size.
    gMainContent->adjustSize();
    gWinRect = QRect(QPoint(0, 0), gMainContent->size());
    SetListGeometry();
    InstallListAccessibility();
    CreateMainWindowAreas(gMainContent);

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
    UpdateEditMenu();

    // 13. Centred once the window has its size (its content and the menu bar laid out).
    gMainWindow->adjustSize();
    CenterWindow(gMainWindow);

    // 17.
    toolbox::ShowWindow(gMainWindow);
    // A list that was not read whole is told about once its window shows.
    if (gListNeedsBackup) ShowAlertWindow("List Read Err");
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
    gLastChooseFolder.clear();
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
    ResetSettingsRecords();
    gPreferenceName = toolbox::Str31();
    gGenericIcon = 0;
    SetScrollBarMaximum(0);
    SetScrollBarValue(0);
}

void BringEditorToFront() {
    if (!gMainWindow) return;
    if (gMainWindow->isMinimized()) gMainWindow->showNormal();
    gMainWindow->show();
    gMainWindow->raise();
    gMainWindow->activateWindow();
    qCInfo(lcEditor) << "brought to the front by another start";
}

int RunEditor() {
    if (!InitMainEngine()) return 1;
    toolbox::RunApplicationEventLoop();
    if (toolbox::OSErr err = WriteGeneralPreference(); err != toolbox::noErr) {
        qCWarning(lcEditor) << "the general preferences were not saved at quit:" << err;
        return 1;
    }
    return 0;
}

} // namespace editor
