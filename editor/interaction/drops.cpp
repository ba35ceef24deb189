/*
 * Takes files dragged in from other applications and adds them to the list. An event filter on the
 * window's content passes enter and move events to TrackingHandler, which shows or removes the
 * drop frame, and a drop to ReceiveHandler, which adds the items. Both read the drag through
 * DragFileItems and refuse while another window of the editor is open. gDragIn records whether the
 * frame is on screen, so that it is painted and removed only when the drag crosses the list's
 * edge.
 */
#include "editor/interaction/drops.h"

#include "editor/core/add_item.h"
#include "editor/core/item_table.h"
#include "editor/core/painting.h"
#include "editor/core/startup.h"
#include "editor/interaction/mouse.h"
#include "editor/settings/sheet_protocol.h"
#include "toolbox/desktop/finder.h"
#include "toolbox/desktop/windows.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QUrl>

namespace editor {

bool gDragIn = false;

std::vector<std::optional<toolbox::FSSpec>> DragFileItems(const QMimeData* data) {
    std::vector<std::optional<toolbox::FSSpec>> items;
    if (!data || !data->hasUrls()) return items;
    // The URI list as it came, so that a name that is not UTF-8 keeps its very bytes (Qt's
    // URLs hold text, and turning them into local files would change such a name).
    if (data->hasFormat(QStringLiteral("text/uri-list"))) {
        const QByteArray list = data->data(QStringLiteral("text/uri-list"));
        for (QByteArray line : list.split('\n')) {
            // Trimming also removes the carriage return left by the CRLF line ends of a URI list.
            // Lines starting with # are comments in that format.
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith('#')) continue;
            std::optional<toolbox::FSSpec> spec;
            const auto path =
                toolbox::PathFromFileUri(std::string_view(line.constData(), size_t(line.size())));
            toolbox::FSSpec s;
            if (path && !path->empty() && toolbox::FSSpecFromPath(*path, s) == toolbox::noErr)
                spec = s;
            // An entry that gives no file is still pushed, empty, so positions match the drag: a
            // file, a web link and another file give three entries with the second one empty.
            items.push_back(spec);
        }
        return items;
    }
    for (const QUrl& url : data->urls()) {
        std::optional<toolbox::FSSpec> spec;
        if (url.isLocalFile()) {
            const QByteArray path = url.toLocalFile().toUtf8();
            toolbox::FSSpec s;
            if (!path.isEmpty() && toolbox::FSSpecFromPath(path.toStdString(), s) == toolbox::noErr)
                spec = s;
        }
        items.push_back(spec);
    }
    return items;
}

namespace {

// One usable file is enough, so a mixed drag is accepted and its other entries are skipped at the
// drop.
bool HasFile(const std::vector<std::optional<toolbox::FSSpec>>& items) {
    for (const auto& item : items)
        if (item) return true;
    return false;
}

// The frame goes over what the list area shows, on the inner two pixels of its edge.
void DrawDropFrame() {
    if (!gListArea) return;
    // Before the area has been painted its buffer is null, and the list is composed afresh to have
    // something to draw on.
    QImage shown = gListArea->buffer().isNull() ? ComposeListArea() : gListArea->buffer();
    {
        QPainter p(&shown);
        // The marker components are 16 bits wide and fromRgb takes 8, so the high byte is kept:
        // 0x6363 becomes 0x63.
        const QColor blue = QColor::fromRgb(kMarkerRed >> 8, kMarkerGreen >> 8, kMarkerBlue >> 8);
        const int w = shown.width();
        const int h = shown.height();
        p.fillRect(0, 0, w, 2, blue);
        p.fillRect(0, h - 2, w, 2, blue);
        p.fillRect(0, 0, 2, h, blue);
        p.fillRect(w - 2, 0, 2, h, blue);
    }
    gListArea->setBuffer(std::move(shown));
    // Paints at once instead of waiting for the event loop, so the frame is visible when the
    // handler returns.
    gListArea->repaint();
}

} // namespace

toolbox::OSErr TrackingHandler(const QMimeData* data, QPoint where, bool buttonDown) {
    if (gOtherWindowOpen) return dragNotAcceptedErr;
    if (!HasFile(DragFileItems(data))) return dragNotAcceptedErr;
    // Only a change of state paints. Further moves inside the list find gDragIn set and do
    // nothing, and moves outside it do nothing once the frame is gone.
    if (gListRect.contains(where) && buttonDown) {
        if (!gDragIn) {
            DrawDropFrame();
            gDragIn = true;
        }
    } else if (gDragIn) {
        // Repainting the window's content is what removes the frame, since it was drawn into the
        // list area's own buffer.
        PaintMainWindow(false);
        gDragIn = false;
    }
    return toolbox::noErr;
}

toolbox::OSErr ReceiveHandler(const QMimeData* data, QPoint where) {
    if (gOtherWindowOpen) return dragNotAcceptedErr;
    if (!gListRect.contains(where)) return dragNotAcceptedErr;
    // The items added are counted by the growth of the total, so a file that AddItem does not take
    // is not counted.
    const int16_t before = gTotalItem;
    for (const auto& item : DragFileItems(data)) {
        if (!item) continue;
        // The flag is up during the AddItem calls and is lowered after the loop, before the
        // selection is moved.
        gDropCount = true;
        AddItem(*item, kAddMode);
    }
    gDropCount = false;
    const int16_t n = int16_t(gTotalItem - before);
    if (n == 0) return dragNotAcceptedErr;
    const int16_t s = gCurrentSelection;
    // With row 2 selected and three items added, the selection moves to row 5. The old row's
    // selected flag is cleared along with the index change, as both record the selection. With no
    // selection, this step is skipped.
    if (s >= 0) {
        gCurrentSelection = int16_t(s + n);
        gPref[s].selected = false;
        gPref[s + n].selected = true;
        CalculateScrollPosition(int16_t(s + n), 0);
        PaintMainWindow(false);
    }
    return toolbox::noErr;
}

namespace {

// Qt's drag events on the window's content, handed to the two handlers.
class DragFilter : public QObject {
public:
    // The parent owns the filter, so it goes away with the content widget.
    explicit DragFilter(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* ev) override {
        switch (ev->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* e = static_cast<QDragMoveEvent*>(ev);
            const QPoint where = e->position().toPoint();
            // Enter and move events count as having the button down; only the call after a drop
            // passes false.
            const bool ok = TrackingHandler(e->mimeData(), where, true) == toolbox::noErr;
            if (!ok) {
                e->ignore();
                return true;
            }
            // The enter is taken for the whole window, so that moves keep coming; after it
            // a drop is offered only over the list.
            if (ev->type() == QEvent::DragEnter || gListRect.contains(where)) {
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                // The refusal covers just the pixel under the pointer, so it says nothing about
                // neighbouring points and the next move is judged anew.
                e->ignore(QRect(where, QSize(1, 1)));
            }
            return true;
        }
        case QEvent::DragLeave:
            // A leave event carries neither data nor position, so the frame is removed here
            // without TrackingHandler.
            if (gDragIn) {
                PaintMainWindow(false);
                gDragIn = false;
            }
            return true;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(ev);
            const QPoint where = e->position().toPoint();
            // The result is kept before the tracking call, whose own answer must not decide
            // whether the drop is accepted. Qt sends no leave event after a drop, so that call is
            // what clears the frame.
            const bool ok = ReceiveHandler(e->mimeData(), where) == toolbox::noErr;
            // The button is up: the frame goes.
            TrackingHandler(e->mimeData(), where, false);
            if (ok) {
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        default:
            return QObject::eventFilter(watched, ev);
        }
    }
};

} // namespace

void InstallDragHandlers(QWidget* window) {
    QWidget* content = toolbox::GetWindowContent(window);
    if (!content) return;
    content->setAcceptDrops(true);
    // Filtering the content, not the window, makes event positions relative to the content, as
    // gListRect is.
    content->installEventFilter(new DragFilter(content));
}

} // namespace editor
