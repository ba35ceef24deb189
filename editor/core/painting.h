#pragma once
// The main window's header band and list area. The list is never drawn row by row on the
// screen: every repaint composes the whole list area off-screen from the rows' ready-made
// images and copies the result to the window in one step.

#include <QImage>
#include <QWidget>

#include <cstdint>

namespace editor {

// Drag-reorder state, read here to draw the insertion marker.
extern bool gDrag;         // a drag-reorder is under way
extern int32_t gDragValue; // its insertion slot, 0..gTotalItem

// The header pictures, made the first time they are needed.
extern QImage gPic;       // across the header band, 358 x 49
extern QImage gExternPic; // the extension at the right edge of a wide window, 90 x 49

// The list area's widget: shows the last composed buffer and tells assistive tools the list's
// rows by name.
class ListArea : public QWidget {
    Q_OBJECT
public:
    explicit ListArea(QWidget* parent = nullptr);
    // The composed list area, in window coordinates offset by the list's top-left corner.
    const QImage& buffer() const { return buffer_; }
    void setBuffer(QImage buffer);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage buffer_;
};

// The header band: the placard, its inner fill and the header pictures.
class HeaderBand : public QWidget {
    Q_OBJECT
public:
    explicit HeaderBand(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

extern ListArea* gListArea;
extern HeaderBand* gHeaderBand;

// Creates the list area and the header band inside the main window's content, at gListRect
// and across the top. Called once at start-up after the list geometry is known.
void CreateMainWindowAreas(QWidget* content);
// Removes them again (the main window is going away).
void DestroyMainWindowAreas();

// Repaints the list area (composed off-screen, copied in one step) and, with full set, the
// header band too.
void PaintMainWindow(bool full);

// Composes the list area exactly as a repaint does, without touching the window.
QImage ComposeListArea();
// Paints the header band into painter, in window coordinates.
void PaintHeader(class QPainter& painter, int windowWidth);

// Accessibility: the list and its rows, by name.
void InstallListAccessibility();

} // namespace editor
