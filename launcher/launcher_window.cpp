/*
 * Shows a launcher's entries as rows of a list widget and opens or reveals the one chosen. The
 * constructor builds a row for every entry with its name and a blank icon; the first paint of the
 * list then queues showIcons, which does the slower icon work. Keys and clicks on the list arrive
 * through eventFilter and end in choose, which checks the row before it acts and reports a failure
 * in the status label. Row numbers and indexes into entries_ are the same thing throughout, so the
 * two must keep the same order and length.
 */
#include "launcher/launcher_window.h"

#include "toolbox/desktop/finder.h"
#include "toolbox/desktop/icon_family.h"
#include "toolbox/desktop/icons.h"
#include "toolbox/desktop/input.h"
#include "toolbox/desktop/launch_services.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>

namespace launcher {

namespace {

constexpr int kIconSize = 32;
constexpr int kGapHeight = 10;
constexpr int kMaxVisibleHeight = 640;

// The name shown for an entry: a desktop entry's own name, else the file's name; the name the
// alias records when the item does not resolve.
QString EntryName(const LauncherEntry& entry) {
    if (!entry.resolved) return QString::fromStdString(entry.recordedName);
    std::string name;
    // A failed lookup and an empty display name both fall through to the last part of the path.
    if (toolbox::LSCopyDisplayNameForPath(entry.path, name) == toolbox::noErr && !name.empty())
        return QString::fromStdString(name);
    return QString::fromStdString(toolbox::PathLeaf(entry.path));
}

// Every entry's icon fills the same square, at 1x and 2x, whatever sizes its source has, so
// that names line up and nothing is blurred on a doubled screen.
QIcon EntryIcon(const LauncherEntry& entry) {
    toolbox::IconRef icon;
    const bool found =
        entry.resolved && toolbox::GetIconRefFromPath(entry.path, icon) == toolbox::noErr;
    // Items that cannot be found show the generic document, as the launcher list does.
    if (!found && toolbox::GetIconRef(toolbox::kSystemIconsCreator, toolbox::kGenericDocumentIcon,
                                      icon) != toolbox::noErr)
        return {};
    // Items of one kind share their icon: each is drawn once.
    static std::unordered_map<qint64, QIcon> drawn;
    // Copies of a QIcon share its cache key, so entries that were given the same icon find the
    // square drawn earlier. The map is static and lasts as long as the process.
    const qint64 key = icon.icon().cacheKey();
    if (auto it = drawn.find(key); it != drawn.end()) return it->second;
    QIcon square;
    for (int scale : {1, 2}) {
        QPixmap pixmap = toolbox::IconPixmap(icon, kIconSize * scale, toolbox::kTransformNone);
        // The pixmaps are 32 and 64 pixels wide; with ratios 1 and 2 both measure 32 logical
        // pixels, and Qt picks the one that suits the screen.
        pixmap.setDevicePixelRatio(scale);
        square.addPixmap(pixmap);
    }
    drawn.emplace(key, square);
    return square;
}

} // namespace

QIcon LauncherIcon(std::span<const uint8_t> family) {
    QIcon icon = family.empty() ? QIcon() : toolbox::IconFromIconFamily(family);
    // A missing family and one that gives no icon both arrive here as a null icon, so one test
    // covers them.
    if (icon.isNull()) icon = QIcon(QStringLiteral(":/icons/velquin-launcher.svg"));
    return icon;
}

LauncherWindow::LauncherWindow(std::vector<LauncherEntry> entries, const QString& title,
                               std::vector<uint8_t> iconFamily, QWidget* parent)
    : QWidget(parent), entries_(std::move(entries)), iconFamily_(std::move(iconFamily)) {
    setObjectName(QStringLiteral("launcherWindow"));
    setWindowTitle(title);
    setAccessibleName(title);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("items"));
    list_->setAccessibleName(tr("Items"));
    list_->setIconSize(QSize(kIconSize, kIconSize));
    list_->setUniformItemSizes(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->installEventFilter(this);
    // An item view gets its paint and mouse events on the viewport but its key events on the list
    // itself, so the filter has to sit on both.
    list_->viewport()->installEventFilter(this);

    QPixmap blank(kIconSize, kIconSize);
    blank.fill(Qt::transparent);
    const QIcon placeholder(blank);
    int firstEnabled = -1;
    for (const LauncherEntry& entry : entries_) {
        // Giving the list as parent appends the item at once. Separators take a row as well, which
        // keeps row numbers equal to indexes into entries_.
        auto* item = new QListWidgetItem(list_);
        if (entry.separator) {
            // Without flags the gap can be neither selected nor reached with the arrow keys. Its
            // hint has zero width, so it plays no part in the window's width.
            item->setFlags(Qt::NoItemFlags);
            item->setSizeHint(QSize(0, kGapHeight));
            item->setData(Qt::AccessibleTextRole, tr("Separator"));
            continue;
        }
        item->setText(EntryName(entry));
        item->setIcon(placeholder); // keeps the names where they will be
        if (entry.resolved) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setToolTip(QString::fromStdString(entry.path));
            // The item was just appended, so its row is count() - 1: with a gap first and a
            // resolved item second, firstEnabled becomes 1.
            if (firstEnabled < 0) firstEnabled = list_->count() - 1;
        } else {
            item->setFlags(Qt::NoItemFlags);
            item->setToolTip(tr("This item cannot be found."));
            item->setData(Qt::AccessibleDescriptionRole, tr("This item cannot be found."));
        }
    }

    auto* empty = new QLabel(tr("This launcher has no items."), this);
    empty->setObjectName(QStringLiteral("emptyNote"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setMinimumSize(240, 80);
    empty->setVisible(entries_.empty());
    list_->setVisible(!entries_.empty());

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    status_->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(list_);
    layout->addWidget(empty);
    layout->addWidget(status_);

    // A hidden list is never painted, so the paint event that normally starts showIcons would not
    // come.
    if (entries_.empty()) showIcons(); // no list to draw first: the window's icon now
    if (firstEnabled >= 0) list_->setCurrentRow(firstEnabled);
    list_->setFocus();

    // As tall as the list, up to a limit; as wide as the longest name.
    int height = 2 * list_->frameWidth();
    // Row heights are summed one by one because gaps are lower than items. The blank icons already
    // have the final size, so the result still holds once the real ones are set.
    for (int i = 0; i < list_->count(); ++i)
        height += list_->sizeHintForRow(i);
    const int width = std::max(220, list_->sizeHintForColumn(0) + 2 * list_->frameWidth() + 24);
    // The height is kept between 60 and 640 and the width between 220 and 480. A longer list
    // scrolls; the horizontal scroll bar is off, so a name too wide for the window is cut.
    list_->setMinimumHeight(std::min(std::max(height, 60), kMaxVisibleHeight));
    list_->setMinimumWidth(std::min(width, 480));
}

void LauncherWindow::showIcons() {
    // Both the constructor and the queued timer can lead here, and callers may call it directly;
    // the flag makes later calls do nothing.
    if (iconsShown_) return;
    iconsShown_ = true;
    setWindowIcon(LauncherIcon(iconFamily_));
    for (int row = 0; row < list_->count() && row < int(entries_.size()); ++row)
        if (!entries_[size_t(row)].separator)
            list_->item(row)->setIcon(EntryIcon(entries_[size_t(row)]));
}

bool LauncherWindow::choose(int row) {
    // currentRow() is -1 when no row is current, so Return may pass a row that does not exist.
    if (row < 0 || row >= int(entries_.size())) return false;
    const LauncherEntry& entry = entries_[size_t(row)];
    if (entry.separator || !entry.resolved) return false;
    // This is an equality test, not a mask: Option reported together with another modifier opens
    // the entry instead of revealing it.
    const bool reveal = toolbox::GetCurrentKeyModifiers() == toolbox::optionKey;
    const toolbox::OSErr err =
        reveal ? toolbox::FinderReveal({entry.path}) : toolbox::FinderOpen(entry.path);
    if (err == toolbox::noErr) {
        // A success also clears the message left by an earlier failure. The window stays open for
        // another choice.
        status_->setVisible(false);
        return true;
    }
    status_->setText(tr("“%1” could not be opened.").arg(list_->item(row)->text()));
    status_->setVisible(true);
    return false;
}

bool LauncherWindow::eventFilter(QObject* watched, QEvent* event) {
    // Once the names are on the screen, the icons follow.
    if (watched == list_->viewport() && event->type() == QEvent::Paint && !iconsQueued_) {
        // The filter runs before the viewport has painted. The zero timer fires only when control
        // is back in the event loop, after this paint is done. The flag is set here rather than in
        // showIcons so that further paints queue no second timer.
        iconsQueued_ = true;
        QTimer::singleShot(0, this, &LauncherWindow::showIcons);
    }
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            choose(list_->currentRow());
            // Returning true keeps the key from the list. Keys not handled here go on to it, which
            // is how arrows and typed letters still work.
            return true;
        case Qt::Key_Escape:
            close();
            return true;
        default:
            break;
        }
    }
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            QListWidgetItem* item = list_->itemAt(mouse->position().toPoint());
            // The item under the pointer at release counts; empty space gives no item, and choose
            // turns down gaps and disabled rows. The event is not consumed, so the list still does
            // its own handling.
            if (item) choose(list_->row(item));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void LauncherWindow::keyPressEvent(QKeyEvent* event) {
    // Covers Escape when the list does not have the focus, as in an empty launcher where it is
    // hidden.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace launcher
