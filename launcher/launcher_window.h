#pragma once
// The launcher's window: one entry per item of its list, with the item's icon and name;
// separators are gaps, items that no longer resolve are shown disabled. Choosing an entry (a
// click, or Return on the current one) opens it through the Finder; with Alt held it is
// revealed in the file manager instead. Arrows move, typing the first letters of a name goes
// to it, Escape closes the window.

#include "launcher/launcher_list.h"

#include <QIcon>
#include <QWidget>

#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace launcher {

class LauncherWindow : public QWidget {
    Q_OBJECT
public:
    // title is the launcher's own name; iconFamily its 'icns' family (the window's and task
    // bar's icon). The window shows at once with the names; the icons, which take longer to
    // look up and draw, are filled in once the names have been drawn.
    LauncherWindow(std::vector<LauncherEntry> entries, const QString& title,
                   std::vector<uint8_t> iconFamily, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    // Whether the icons have been filled in.
    bool iconsShown() const { return iconsShown_; }
    // Fills in the window's and the entries' icons (once).
    void showIcons();
    // Opens (or with Alt held, reveals) the entry in row. False for a gap, a disabled entry or
    // a failed request (the window then says so).
    bool choose(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<LauncherEntry> entries_;
    std::vector<uint8_t> iconFamily_;
    bool iconsQueued_ = false;
    bool iconsShown_ = false;
    QListWidget* list_ = nullptr;
    QLabel* status_ = nullptr;
};

// The icon of a launcher from its 'icns' -16455 family; the built-in launcher icon when the
// family is missing or unreadable.
QIcon LauncherIcon(std::span<const uint8_t> family);

} // namespace launcher
