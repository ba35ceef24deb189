/*
 * Draws the main window: a header band painted directly, and a list area composed into an
 * off-screen image that its widget then copies to the screen. A repaint runs from PaintMainWindow
 * through ComposeListArea, which reads the shared item table, scroll offset and drag state, to
 * ListArea::setBuffer and paintEvent. The list widget keeps only that last image, so a change to
 * the table shows after the next PaintMainWindow call. The accessibility half offers the same rows
 * to assistive tools through interfaces that read the table live, by index. CreateMainWindowAreas
 * and DestroyMainWindowAreas bracket the life of the widgets and the row interfaces.
 */
#include "editor/core/painting.h"

#include "editor/core/item_table.h"
#include "editor/core/main_window_handler.h"
#include "editor/core/row_images.h"
#include "editor/core/startup.h"
#include "toolbox/desktop/localization.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <map>

namespace editor {

bool gDrag = false;
int32_t gDragValue = 0;
QImage gPic;
QImage gExternPic;
// Both pointers are null before CreateMainWindowAreas and again after DestroyMainWindowAreas, so
// code that repaints tests them first.
ListArea* gListArea = nullptr;
HeaderBand* gHeaderBand = nullptr;

// ---- Header pictures ------------------------------------------------------------------------

namespace {

QIcon EditorIcon() {
    return QIcon(QStringLiteral(":/icons/velquin-editor.svg"));
}

// The band's artwork: the editor's icon and name over a soft blue wash that fades out to the
// right, on a transparent ground so the band's fill shows through.
QImage MakeHeaderPicture() {
    // One pixel taller than the band because PaintHeader draws it from y = -1: its top row falls
    // outside, and the icon placed at y = 8 appears at 7.
    QImage pic =
        ListPicture(QSize(kHeaderWidth, kHeaderHeight + 1), QImage::Format_ARGB32_Premultiplied);
    pic.fill(Qt::transparent);
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wash(0, 0, kHeaderWidth, 0);
    wash.setColorAt(0, QColor(0x00, 0x63, 0x92, 60));
    wash.setColorAt(1, QColor(0x00, 0x63, 0x92, 0));
    p.fillRect(QRect(2, 2, kHeaderWidth - 4, kHeaderHeight - 4), wash);
    EditorIcon().paint(&p, QRect(10, 8, 32, 32));
    QFont title;
    title.setPixelSize(17);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0x00, 0x3A, 0x57));
    p.drawText(QRect(50, 6, 300, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velquin"));
    QFont sub;
    sub.setPixelSize(11);
    p.setFont(sub);
    p.setPen(QColor(0x40, 0x50, 0x60));
    p.drawText(QRect(51, 27, 300, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Editor"));
    return pic;
}

// The extension: three rounded bars, like the rows of a list, in the band's blue.
QImage MakeHeaderExtensionPicture() {
    QImage pic = ListPicture(QSize(90, kHeaderHeight + 1), QImage::Format_ARGB32_Premultiplied);
    pic.fill(Qt::transparent);
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        // The bars grow stronger as they get shorter: alpha 90, 140, 190 for widths 56, 44, 32, at
        // y = 10, 21, 32.
        p.setBrush(QColor(0x00, 0x63, 0x92, 90 + 50 * i));
        p.drawRoundedRect(QRectF(20, 10 + 11 * i, 56 - 12 * i, 7), 3, 3);
    }
    return pic;
}

} // namespace

void PaintHeader(QPainter& p, int windowWidth) {
    // The placard: a raised frame around the band.
    const QRect placard(-1, -1, 360, 49); // -1, -1, 359, 48
    p.fillRect(placard, QColor(0xE0, 0xE0, 0xE0));
    p.setPen(QColor(0xFF, 0xFF, 0xFF));
    // QRect's right() and bottom() are the last pixels inside, here 358 and 47. The white lines
    // stop one pixel earlier, at 357 and 46, and leave the shared corners to the grey ones.
    p.drawLine(placard.left(), placard.top(), placard.right() - 1, placard.top());
    p.drawLine(placard.left(), placard.top(), placard.left(), placard.bottom() - 1);
    p.setPen(QColor(0x8C, 0x8C, 0x8C));
    p.drawLine(placard.left(), placard.bottom(), placard.right(), placard.bottom());
    p.drawLine(placard.right(), placard.top(), placard.right(), placard.bottom());
    // The inner fill: 1, 1, 357, 46.
    p.fillRect(QRect(1, 1, 356, 45), kBackGround.toQColor());
    // Made again when the window has moved to a screen of another scale.
    const qreal ratio = ListPixelRatio();
    if (gPic.isNull() || gPic.devicePixelRatio() != ratio) gPic = MakeHeaderPicture();
    p.drawImage(QRect(0, -1, 358, 49), gPic);
    // The extension hangs on the window's right edge, so it can overlap the header picture: at a
    // width of 400 it starts at x = 310. Both pictures have a transparent ground, so neither
    // blanks out the other.
    if (windowWidth > kHeaderWidth) {
        if (gExternPic.isNull() || gExternPic.devicePixelRatio() != ratio)
            gExternPic = MakeHeaderExtensionPicture();
        p.drawImage(QRect(windowWidth - 90, -1, 90, 49), gExternPic);
    }
}

// ---- The list area --------------------------------------------------------------------------

QImage ComposeListArea() {
    const int width = gListWidth;
    QImage buffer = ListPicture(QSize(width, kListHeight), QImage::Format_RGB32);
    QPainter p(&buffer);
    // The buffer's coordinates are the window's.
    p.translate(0, -kListTop);
    for (int i = 0; i < gTotalItem; ++i) {
        const ItemRecord& r = gPref[i];
        const int top = kListTop + kRowHeight * i - gScrollValue;
        // Skips only rows wholly outside the area. A row cut by the top or bottom edge is still
        // drawn, and the buffer's edge clips it.
        if (top >= kListTop + kListHeight || top + kRowHeight <= kListTop) continue;
        const QImage& picture = r.selected ? r.selectedPicture : r.normalPicture;
        if (picture.isNull())
            p.fillRect(0, top, width, kRowHeight, kBackGround.toQColor());
        else
            p.drawImage(QPoint(0, top), picture);
    }
    // A list this short is taken to be unscrolled, so the offset plays no part here. The fill
    // covers everything below the last row; with no items it covers the whole area.
    if (gTotalItem < kVisibleRows) {
        const int top = kListTop + kRowHeight * gTotalItem;
        p.fillRect(QRect(0, top, width, kListTop + kListHeight - top), kBackGround.toQColor());
    } else if (gScrollValue > kRowHeight * gTotalItem - kListHeight) {
        // Only a scroll offset past the last row (never set by the list itself) leaves room.
        const int top = kListTop + kRowHeight * gTotalItem - gScrollValue;
        p.fillRect(QRect(0, top, width, kListTop + kListHeight - top), kBackGround.toQColor());
    }
    if (gDrag) {
        // The bar is 3 pixels high, starting at y. Between rows it starts 2 above the boundary and
        // so covers 1 below it. For slot 0 it starts 1 above the list, which leaves 2 pixels
        // showing in an unscrolled list. gLowest and gHighest pin it to an edge of the area
        // instead, again with 1 or 2 pixels inside, whatever the slot and the scroll offset.
        const int t = gDragValue != 0 ? 2 : 1;
        int y;
        if (gLowest)
            y = kListTop + kListHeight - t;
        else if (gHighest)
            y = kListTop - 1;
        else
            y = kListTop + kRowHeight * gDragValue - gScrollValue - t;
        // A 3 x 3 pen hangs below and to the right of the line it draws.
        p.fillRect(QRect(0, y, width + 2, 3), kBlue.toQColor());
    }
    return buffer;
}

void PaintMainWindow(bool full) {
    QImage buffer = ComposeListArea();
    if (full && gHeaderBand) gHeaderBand->repaint();
    if (gListArea) {
        // The buffer must be in place before repaint(), which paints at once: paintEvent copies
        // whatever image it finds and would otherwise show the previous one.
        gListArea->setBuffer(std::move(buffer));
        gListArea->repaint();
    }
    // Every change of the list or its selection (keys, clicks, adding, drops) repaints it:
    // the menus' shortcuts follow at once, not at the next opening of a menu.
    DisableUnusedMenu();
}

ListArea::ListArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("listArea"));
    // Qt does not clear the background for a widget with this attribute, so paintEvent has to
    // cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(toolbox::CopyLocalizedString("Items"));
    setFocusPolicy(Qt::StrongFocus);
}

// Takes the new image and, while assistive tools are active, announces a name change for the list.
// The old and new rows are not compared, so a repaint that changes no name is announced too.
void ListArea::setBuffer(QImage buffer) {
    buffer_ = std::move(buffer);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void ListArea::paintEvent(QPaintEvent*) {
    // Covers a paint that arrives before the first PaintMainWindow, such as one caused by showing
    // the widget.
    if (buffer_.isNull()) buffer_ = ComposeListArea();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), buffer_);
}

HeaderBand::HeaderBand(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("headerBand"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(toolbox::CopyLocalizedString("Velquin Editor"));
}

void HeaderBand::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The band's right part beyond the placard shows the window's own ground.
    p.fillRect(rect(), palette().window());
    // Passes the window's width, not the band's. The band is at least kHeaderWidth + 1 wide, so
    // its own width would bring out the extension even in a window too narrow for it.
    PaintHeader(p, gWinRect.width());
}

void CreateMainWindowAreas(QWidget* content) {
    // Clears away earlier areas first, so a repeated call replaces them and leaves no second pair
    // behind.
    DestroyMainWindowAreas();
    gHeaderBand = new HeaderBand(content);
    gHeaderBand->setGeometry(0, 0, std::max(gWinRect.width(), kHeaderWidth + 1), kHeaderHeight);
    gHeaderBand->lower();
    gListArea = new ListArea(content);
    gListArea->setGeometry(gListRect);
    gListArea->show();
    gHeaderBand->show();
    gListArea->setFocus(); // the arrow and Delete keys act on the list from the start
}

void ForgetRowAccessibles();

// Must run while the content widget still exists: the areas are its children, and Qt would delete
// them along with it, leaving these pointers dangling. The row interfaces go first; they belong to
// no QObject, so the end of the list widget does not remove them. With no areas present it does
// nothing harmful.
void DestroyMainWindowAreas() {
    ForgetRowAccessibles();
    delete gListArea;
    gListArea = nullptr;
    delete gHeaderBand;
    gHeaderBand = nullptr;
}

// ---- Accessibility --------------------------------------------------------------------------

namespace {

class RowAccessible;

// The rows are pictures, not child widgets, so the child functions of QAccessibleWidget are
// replaced by ones that count and find rows in the item table.
class ListAccessible : public QAccessibleWidget {
public:
    explicit ListAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::List) {}
    int childCount() const override { return gTotalItem; }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
};

// Stands for a position in the list, not for an item: after a move or deletion the same interface
// describes whichever item now has that index. If the list shrinks past the index it turns
// invalid, and it is valid again once the list has grown back. QPointer turns null when the list
// widget is deleted, which the members check before using it.
class RowAccessible : public QAccessibleInterface {
public:
    RowAccessible(QWidget* list, int index) : list_(list), index_(index) {}
    bool isValid() const override { return !list_.isNull() && index_ < gTotalItem; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid()) return {};
        const ItemRecord& r = gPref[index_];
        if (r.aliasSize == 0) return toolbox::CopyLocalizedString("Separator");
        return r.name;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!list_) return {};
        // Relative to the list widget, so kListTop is left out here, unlike in ComposeListArea. A
        // row scrolled out of view gets a rectangle outside the widget.
        const QRect local(0, kRowHeight * index_ - gScrollValue, list_->width(), kRowHeight);
        return QRect(list_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override {
        return isValid() && gPref[index_].aliasSize == 0 ? QAccessible::Separator
                                                         : QAccessible::ListItem;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.selectable = true;
        if (isValid() && gPref[index_].selected) s.selected = true;
        const int top = kRowHeight * index_ - gScrollValue;
        // The same visibility test as in ComposeListArea: a partly visible row does not count as
        // off-screen.
        if (top + kRowHeight <= 0 || top >= kListHeight) s.invisible = s.offscreen = true;
        return s;
    }
    int index() const { return index_; }

private:
    QPointer<QWidget> list_;
    int index_;
};

// Row interfaces are made once per index and kept: assistive tools hold on to them.
std::map<int, QAccessible::Id>& RowIds() {
    static std::map<int, QAccessible::Id> ids;
    return ids;
}

QAccessibleInterface* ListAccessible::child(int index) const {
    if (index < 0 || index >= gTotalItem) return nullptr;
    auto& ids = RowIds();
    auto it = ids.find(index);
    if (it != ids.end()) {
        // An id whose interface Qt no longer holds yields null; the code below then makes a new
        // row and overwrites the id.
        if (auto* iface = QAccessible::accessibleInterface(it->second)) return iface;
    }
    auto* row = new RowAccessible(widget(), index);
    // Registration hands the row to Qt, which is why ForgetRowAccessibles removes it by id and
    // never deletes the pointer itself.
    ids[index] = QAccessible::registerAccessibleInterface(row);
    return row;
}

int ListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child || child->role() == QAccessible::List) return -1;
    auto* row = dynamic_cast<const RowAccessible*>(child);
    return row ? row->index() : -1;
}

QAccessibleInterface* ListAccessible::childAt(int x, int y) const {
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    if (!widget()->rect().contains(local)) return nullptr;
    // Reverses the row position used for drawing. The check above keeps y from being negative, and
    // a point in the empty space below the last row gives an index that child() answers with null.
    const int index = (local.y() + gScrollValue) / kRowHeight;
    return child(index);
}

QAccessibleInterface* ListFactory(const QString& className, QObject* object) {
    // Qt passes the class name with its namespace, so the text must follow any renaming of the
    // class or namespace. A null result leaves the object to Qt's other factories.
    if (className == QLatin1String("editor::ListArea") && object && object->isWidgetType())
        return new ListAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void ForgetRowAccessibles() {
    for (const auto& [index, id] : RowIds())
        QAccessible::deleteAccessibleInterface(id);
    RowIds().clear();
}

// Has to run before the list is first queried: Qt keeps the interface it first made for an object,
// and a list already given the standard one would not show its rows.
void InstallListAccessibility() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(ListFactory);
}

} // namespace editor
