#pragma once
// Files dropped on the list from other applications. A file manager's drag carries the files
// as file: URLs (text/uri-list); each one becomes a new item, as if chosen with the add
// command. Anything else (text, web links, pictures) is refused and draws no frame.

#include "toolbox/files/files.h"

#include <QPoint>

#include <optional>
#include <vector>

class QMimeData;
class QWidget;

namespace editor {

// The drop frame is drawn around the list area.
extern bool gDragIn;

inline constexpr toolbox::OSErr dragNotAcceptedErr = -1857;

// The drag's items that carry a file, in the drag's order: one entry per item, empty for an
// item that is not a local file.
std::vector<std::optional<toolbox::FSSpec>> DragFileItems(const QMimeData* data);

// Feedback while a drag is over the window: draws the frame while a drag holding a file is
// over the list with the button down, and takes it away otherwise. where is in window
// coordinates. noErr or dragNotAcceptedErr.
toolbox::OSErr TrackingHandler(const QMimeData* data, QPoint where, bool buttonDown);
// The drop: adds the drag's files below the selected row (or at the end) and moves the
// selection onto the drag's first file. noErr or dragNotAcceptedErr.
toolbox::OSErr ReceiveHandler(const QMimeData* data, QPoint where);

// Makes window's content take drags and routes them to the two handlers.
void InstallDragHandlers(QWidget* window);

} // namespace editor
