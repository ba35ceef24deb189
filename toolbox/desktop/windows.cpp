/*
 * Carries out window operations directly on Qt widgets and keeps no state of its own. A null
 * window is ignored by the plain calls, while the two sheet calls answer it with paramErr.
 * GetWindowContent picks the widget that counts as content, and ShowSheetWindow measures from it
 * so that a sheet starts below the parent's menu bar and toolbars.
 */
#include "toolbox/desktop/windows.h"

#include "toolbox/desktop/menus.h"

#include <QMainWindow>
#include <QPoint>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace toolbox {

QWidget* GetWindowContent(WindowRef window) {
    if (auto* mw = qobject_cast<QMainWindow*>(window))
        if (QWidget* central = mw->centralWidget()) return central;
    return window;
}

void DisposeWindow(WindowRef window) {
    if (!window) return;
    // Hidden at once because the deletion waits for the event loop.
    window->hide();
    window->deleteLater();
}

void ShowWindow(WindowRef window) {
    if (window) window->show();
}

void HideWindow(WindowRef window) {
    if (window) window->hide();
}

void SelectWindow(WindowRef window) {
    if (!window) return;
    window->raise();
    window->activateWindow();
}

OSStatus ShowSheetWindow(WindowRef sheet, WindowRef parent) {
    if (!sheet || !parent || sheet == parent) return paramErr;
    // Reparenting hides a widget and resets its window flags, so it is done only when needed.
    // Qt::Dialog keeps the sheet a window of its own instead of embedding it in the parent.
    if (sheet->parentWidget() != parent || !sheet->isWindow()) sheet->setParent(parent, Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    // Placed like a sheet: centred across the parent, at the top of its content.
    QSize size = sheet->size().expandedTo(sheet->minimumSizeHint());
    QWidget* content = GetWindowContent(parent);
    QPoint top = content->mapToGlobal(QPoint(0, 0));
    // Content 800 wide starting at x 100 puts a sheet 400 wide at x 300.
    QPoint at(top.x() + (content->width() - size.width()) / 2, top.y());
    // A sheet wider than its window stays on the window's screen.
    if (const QScreen* screen = parent->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // requires; a sheet wider than the screen therefore sits at its left edge.
        at.setX(
            std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        at.setY(
            std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    sheet->move(at);
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
    return noErr;
}

OSStatus HideSheetWindow(WindowRef sheet) {
    if (!sheet) return paramErr;
    sheet->hide();
    return noErr;
}

void SetWTitle(WindowRef window, const Str255& title) {
    SetWindowTitle(window, title.view());
}

void SetWindowTitle(WindowRef window, std::string_view title) {
    if (window) window->setWindowTitle(QString::fromUtf8(title.data(), qsizetype(title.size())));
}

std::string GetWindowTitle(WindowRef window) {
    return window ? window->windowTitle().toStdString() : std::string();
}

} // namespace toolbox
