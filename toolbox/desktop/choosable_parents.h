#pragma once
// Choosable submenu parents. Qt opens a submenu when its entry is clicked and never triggers
// the entry itself. The filter installed here on a menu makes releasing the left button on a
// choosable entry of it, or pressing Return/Enter while one is the active entry, close the
// open menus and trigger the entry. Pointing at the entry still opens its submenu.

#include <functional>

class QAction;
class QMenu;

namespace toolbox {

// Which entries with a submenu are choosable (disabled entries never are).
using ChoosableTest = std::function<bool(const QAction*)>;

// Watches menu's entries; once per menu (a later call keeps the first test).
void WatchChoosableParents(QMenu* menu, ChoosableTest isChoosable);

} // namespace toolbox
