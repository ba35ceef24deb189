#include "editor/interaction/mouse.h"

#include "editor/core/add_item.h"
#include "editor/core/item_table.h"
#include "editor/core/main_window_handler.h"
#include "editor/core/modules.h"
#include "editor/core/painting.h"
#include "editor/core/startup.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/input.h"

#include <QAbstractSlider>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace editor {

uint32_t gTick = 0;

namespace {

// The list area's top and bottom in screen coordinates, taken when a drag starts.
QPoint top;
QPoint bottom;

QPoint LocalMouse() {
    return toolbox::GetMouse(gMainContent);
}

// True when a control of the window (a button, the scroll bar ...) lies under the point; the
// header band and the list area are pictures, not controls.
bool FindControl(const QPoint& local) {
    if (!gMainContent) return false;
    QWidget* hit = gMainContent->childAt(local);
    for (QWidget* w = hit; w && w != gMainContent; w = w->parentWidget()) {
        if (w == gListArea || w == gHeaderBand) return false;
    }
    return hit != nullptr;
}

} // namespace

void HandleMouseDown() {
    const QPoint where = LocalMouse();
    if (gListRect.contains(where)) {
        gCurrentSelection = -1;
        const int32_t row = (GetScrollBarValue() + where.y() - gListRect.top()) / kRowHeight;
        for (int16_t i = 0; i < gTotalItem; ++i) {
            gPref[i].selected = (i == row);
            if (i == row) gCurrentSelection = i;
        }
        if (uint32_t(toolbox::TickCount() - gTick) < 20 && gCurrentSelection != -1 &&
            gOldSelection == gCurrentSelection) {
            if (gTotalItem > 0) {
                gOldSelection = -1;
                AddItemFromDialog(kReplaceMode);
            }
        } else {
            gOldSelection = gCurrentSelection;
            PaintMainWindow(false);
        }
        gTick = toolbox::TickCount();
    } else if (gWinRect.contains(where) && gCurrentSelection >= 0 && !FindControl(where)) {
        if (gCurrentSelection < gTotalItem) gPref[gCurrentSelection].selected = false;
        gCurrentSelection = -1;
        PaintMainWindow(false);
    }
    DisableUnusedMenu();
}

void HandleMouseDrag() {
    if (gCurrentSelection < 0 || gOtherWindowOpen || !gMainContent) return;
    const QPoint p = toolbox::GetGlobalMouse();
    if (!gDrag) {
        const QPoint local = gMainContent->mapFromGlobal(p);
        top = gMainContent->mapToGlobal(gListRect.topLeft());
        // The corner just outside the area, as the platform's rectangles have it.
        bottom = gMainContent->mapToGlobal(
            QPoint(gListRect.left() + gListRect.width(), gListRect.top() + gListRect.height()));
        if (gListRect.contains(local)) {
            gDrag = true;
            gDragValue = gCurrentSelection;
            // The timer keeps the drag going while the button is held with the mouse still.
            if (gTimer) gTimer->start();
        }
        if (!gDrag) return;
    }
    int32_t candidate;
    if (p.y() < top.y()) {
        gLowest = false;
        candidate = gDragValue - 1;
    } else if (p.y() > bottom.y()) {
        gHighest = false;
        candidate = gDragValue + 1;
    } else {
        const QPoint local = gMainContent->mapFromGlobal(p);
        gLowest = false;
        gHighest = false;
        candidate = (local.y() + gScrollValue - kListTop) / kRowHeight;
    }
    gDragValue = std::max<int32_t>(std::min<int32_t>(candidate, gTotalItem), 0);
    CalculateScrollPosition(int16_t(gDragValue), 1);
    PaintMainWindow(false);
}

void HandleMouseUp() {
    const int16_t s = gCurrentSelection;
    const int32_t d = gDragValue;
    gLowest = false;
    gHighest = false;
    gDrag = false;
    if (gTimer) gTimer->stop();
    gNeedUpdate = true;
    if (s >= 0 && s < gTotalItem) {
        if (s + 1 < d) {
            CopyData(kSpareSlot, s);
            for (int16_t i = s; i < d - 1; ++i)
                CopyData(i, int16_t(i + 1));
            CopyData(int16_t(d - 1), kSpareSlot);
            gCurrentSelection = int16_t(d - 1);
        } else if (d < s) {
            CopyData(kSpareSlot, s);
            for (int16_t i = s; i > d; --i)
                CopyData(i, int16_t(i - 1));
            CopyData(int16_t(d), kSpareSlot);
            gCurrentSelection = int16_t(d);
        }
        // The spare shares the moved row's pictures; let them go with the row alone.
        ReleaseItem(gPref[kSpareSlot]);
    }
    PaintMainWindow(false);
}

void HandleScrollBar(QScrollBar* control, int16_t part) {
    if (!control) return;
    int32_t value = control->value();
    gScrollValue = int16_t(value);
    switch (part) {
    case kControlUpButtonPart:
    case kControlPageUpPart:
        if (value > 0) value = std::max(value - kRowHeight, 0);
        control->setSliderPosition(value);
        control->setValue(value);
        break;
    case kControlDownButtonPart:
    case kControlPageDownPart:
        if (value < control->maximum()) value = std::min(value + kRowHeight, control->maximum());
        control->setSliderPosition(value);
        control->setValue(value);
        break;
    default:
        // The thumb: the bar's live position, wherever the user has put it.
        value = control->sliderPosition();
        break;
    }
    gScrollValue = int16_t(value);
    PaintMainWindow(false);
}

void SetScrollBarAction(QScrollBar* control) {
    if (!control) return;
    // The action comes before the bar takes its new value; HandleScrollBar sets the value
    // itself for the arrows and page areas, which the bar then keeps.
    QObject::connect(control, &QAbstractSlider::actionTriggered, control, [control](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            HandleScrollBar(control, kControlUpButtonPart);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            HandleScrollBar(control, kControlDownButtonPart);
            break;
        case QAbstractSlider::SliderPageStepSub:
            HandleScrollBar(control, kControlPageUpPart);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            HandleScrollBar(control, kControlPageDownPart);
            break;
        case QAbstractSlider::SliderMove:
            HandleScrollBar(control, kControlIndicatorPart);
            break;
        default:
            // Jumps to either end (Home, End keys) land on a row boundary by themselves.
            HandleScrollBar(control, kControlIndicatorPart);
            break;
        }
    });
}

} // namespace editor
