#pragma once
// Start-up of the editor: the menu bar and the main window from the nib "main", the window's
// handler and timer, the list geometry, the general preferences and the first module.

#include "toolbox/desktop/instance_link.h"
#include "toolbox/desktop/nibs.h"

#include <QMainWindow>
#include <QRect>

#include <cstdint>

class QMenuBar;
class QTimer;
class QWidget;

namespace editor {

extern toolbox::IBNibRef gNibRef; // the nib "main", kept open
extern QMainWindow* gMainWindow;  // the nib window "MainWindow"
extern QWidget* gMainContent;     // its content: window coordinates are this widget's
extern QMenuBar* gMenuBar;        // the nib menu bar "MainMenu"
extern QRect gWinRect;            // the content's bounds, read once at start-up
extern QRect gListRect;           // 0, 48, gListWidth, 408 as left, top, right, bottom
extern QTimer* gTimer;            // fires every 0.04 s while a drag-reorder is under way
extern bool gIsPanther;
extern uint32_t gActivate; // tick count of the main window's last activation

inline constexpr int kHeaderWidth = 358;
inline constexpr int kHeaderHeight = 48;

// Sets gListWidth and gListRect from gWinRect: a window wider than 358 pixels gets a list 200
// pixels wide, others 218.
void SetListGeometry();

// The start-up sequence. Returns false when the nib "main" cannot be loaded.
bool InitMainEngine();
// Takes down what start-up built and resets the editor's state, so that a test can start the
// editor again in the same process.
void DisposeMainEngine();

// The editor's name on the session bus: the first editor owns it, a second one calls
// Activate on it and ends.
inline const toolbox::InstanceAddress kEditorInstance{QStringLiteral("org.velquin.Editor"),
                                                      QStringLiteral("/org/velquin/Editor"),
                                                      QStringLiteral("org.velquin.Editor")};
inline constexpr char kEditorActivateMethod[] = "Activate";
// Shows the main window in front of the others (a second start asked for it).
void BringEditorToFront();

// main(): start-up, the event loop, then the general preferences; returns the exit status.
int RunEditor();

} // namespace editor
