/*
 * Finds and changes menu items in trees of QMenu and QAction, by position or by command. Calls
 * that take a position resolve it through ActionAt; calls that take a command start from TopMenus
 * and descend into submenus. Enabled state, check marks, text and shortcuts live in the actions
 * themselves, so the only state kept here is the root menu bar, which stands in when a command
 * call is given no menu.
 */
#include "toolbox/desktop/menus.h"

#include "toolbox/desktop/command_wiring.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <functional>

namespace toolbox {

using ui_detail::CommandOf;
using ui_detail::MakeChoosable;
using ui_detail::SetCommandProperty;
using ui_detail::WireObject;

namespace {

// A QPointer, because a window that took the bar may destroy it; the pointer then reads as null.
QPointer<QMenuBar> gRootMenuBar;

// Turns a 1-based position into an action. With three actions, index 3 gives actions[2], while 0
// and 4 give nullptr. Index 0 means the whole menu, so callers that support it handle it before
// coming here.
QAction* ActionAt(MenuRef menu, MenuItemIndex index) {
    if (!menu || index == 0) return nullptr;
    const QList<QAction*> actions = menu->actions();
    if (index > actions.size()) return nullptr;
    return actions[index - 1];
}

// An entry is counted before the contents of its submenu. The counter seen is shared by the whole
// recursion and by successive top menus: for index 2, one match in the first menu and one in the
// second find the latter. The outputs are written only on success, and the depth limit stops a
// menu that contains itself.
bool SearchMenu(QMenu* menu, MenuCommand command, uint32_t index, uint32_t& seen, MenuRef* outMenu,
                MenuItemIndex* outIndex, int depth) {
    if (depth > 32) return false;
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (CommandOf(actions[i]) == command && ++seen == index) {
            if (outMenu) *outMenu = menu;
            if (outIndex) *outIndex = MenuItemIndex(i + 1);
            return true;
        }
        if (QMenu* sub = actions[i]->menu())
            if (SearchMenu(sub, command, index, seen, outMenu, outIndex, depth + 1)) return true;
    }
    return false;
}

// Bar entries without a menu are skipped. Without a root bar, or with another kind of widget, the
// list is empty, so searches find nothing and bulk changes do nothing.
QList<QMenu*> TopMenus(QWidget* inMenu) {
    QList<QMenu*> menus;
    if (!inMenu) inMenu = gRootMenuBar;
    if (auto* menu = qobject_cast<QMenu*>(inMenu)) {
        menus.append(menu);
    } else if (auto* bar = qobject_cast<QMenuBar*>(inMenu)) {
        for (QAction* a : bar->actions())
            if (a->menu()) menus.append(a->menu());
    }
    return menus;
}

void ForEachCommandAction(QWidget* inMenu, MenuCommand command,
                          const std::function<void(QAction*)>& fn) {
    std::function<void(QMenu*, int)> walk = [&](QMenu* menu, int depth) {
        if (depth > 32) return;
        for (QAction* a : menu->actions()) {
            if (CommandOf(a) == command) fn(a);
            if (a->menu()) walk(a->menu(), depth + 1);
        }
    };
    for (QMenu* m : TopMenus(inMenu)) {
        // A top menu's own entry is tested too, unlike in SearchMenu, which reports only positions
        // inside a menu.
        if (CommandOf(m->menuAction()) == command) fn(m->menuAction());
        walk(m, 0);
    }
}

} // namespace

// ---- The root menu bar ----------------------------------------------------------------------

namespace ui_detail {

void SetRootMenuBar(QMenuBar* menuBar) {
    // A root menu bar that no window took is the Menu Manager's to free.
    if (gRootMenuBar && !gRootMenuBar->parentWidget()) delete gRootMenuBar.data();
    gRootMenuBar = menuBar;
}

} // namespace ui_detail

MenuBarRef AcquireRootMenu() {
    return gRootMenuBar;
}

// The three branches cover a main window, a widget with a layout, and a bare widget, where the bar
// is placed by hand at the window's present width.
void SetWindowMenuBar(WindowRef window, MenuBarRef menuBar) {
    if (!window || !menuBar) return;
    if (auto* mw = qobject_cast<QMainWindow*>(window)) {
        mw->setMenuBar(menuBar);
    } else if (window->layout()) {
        menuBar->setParent(window);
        window->layout()->setMenuBar(menuBar);
    } else {
        menuBar->setParent(window);
        menuBar->move(0, 0);
        menuBar->resize(window->width(), menuBar->sizeHint().height());
    }
    // Changing a widget's parent hides it, so the bar has to be shown again.
    menuBar->show();
}

// ---- Menus -----------------------------------------------------------------------------------

OSStatus GetIndMenuItemWithCommandID(QWidget* inMenu, MenuCommand command, uint32_t index,
                                     MenuRef* outMenu, MenuItemIndex* outIndex) {
    // The outputs are cleared before any check, so a failed call leaves nullptr and 0 behind;
    // GetMenuHoldingCommand relies on this and ignores the status.
    if (outMenu) *outMenu = nullptr;
    if (outIndex) *outIndex = 0;
    if (index == 0) return paramErr;
    uint32_t seen = 0;
    for (QMenu* menu : TopMenus(inMenu))
        if (SearchMenu(menu, command, index, seen, outMenu, outIndex, 0)) return noErr;
    return menuItemNotFoundErr;
}

MenuRef GetMenuHoldingCommand(QWidget* inMenu, MenuCommand command) {
    MenuRef menu = nullptr;
    GetIndMenuItemWithCommandID(inMenu, command, 1, &menu, nullptr);
    return menu;
}

uint16_t CountMenuItems(MenuRef menu) {
    return menu ? uint16_t(menu->actions().size()) : 0;
}

void EnableMenuItem(MenuRef menu, MenuItemIndex index) {
    if (!menu) return;
    // Only the menu's own entry changes. The items keep their flags, so enabling the menu again
    // brings back the mix of enabled and disabled items it had.
    if (index == 0) return menu->menuAction()->setEnabled(true);
    if (QAction* a = ActionAt(menu, index)) a->setEnabled(true);
}

void DisableMenuItem(MenuRef menu, MenuItemIndex index) {
    if (!menu) return;
    if (index == 0) return menu->menuAction()->setEnabled(false);
    if (QAction* a = ActionAt(menu, index)) a->setEnabled(false);
}

// A nonzero index reports the item's own flag only, even if the menu as a whole is disabled.
bool IsMenuItemEnabled(MenuRef menu, MenuItemIndex index) {
    if (!menu) return false;
    if (index == 0) return menu->menuAction()->isEnabled();
    QAction* a = ActionAt(menu, index);
    return a && a->isEnabled();
}

void EnableMenuCommand(QWidget* inMenu, MenuCommand command) {
    ForEachCommandAction(inMenu, command, [](QAction* a) { a->setEnabled(true); });
}

void DisableMenuCommand(QWidget* inMenu, MenuCommand command) {
    ForEachCommandAction(inMenu, command, [](QAction* a) { a->setEnabled(false); });
}

// The first match decides: if it is disabled and a later one enabled, the answer is false. The
// walk cannot stop early, hence the found flag. No match also gives false.
bool IsMenuCommandEnabled(QWidget* inMenu, MenuCommand command) {
    bool found = false, enabled = false;
    ForEachCommandAction(inMenu, command, [&](QAction* a) {
        if (!found) enabled = a->isEnabled();
        found = true;
    });
    return enabled;
}

void CheckMenuItem(MenuRef menu, MenuItemIndex index, bool checked) {
    if (QAction* a = ActionAt(menu, index)) {
        // A QAction shows a check only when checkable, so that is set first. The item stays
        // checkable even when checked is false.
        a->setCheckable(true);
        a->setChecked(checked);
    }
}

bool IsMenuItemChecked(MenuRef menu, MenuItemIndex index) {
    QAction* a = ActionAt(menu, index);
    return a && a->isCheckable() && a->isChecked();
}

OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex index, MenuCommand* outCommand) {
    QAction* a = ActionAt(menu, index);
    if (!a) return menuItemNotFoundErr;
    if (outCommand) *outCommand = CommandOf(a);
    return noErr;
}

OSStatus SetMenuItemCommandID(MenuRef menu, MenuItemIndex index, MenuCommand command) {
    QAction* a = ActionAt(menu, index);
    if (!a) return menuItemNotFoundErr;
    SetCommandProperty(a, command);
    WireObject(a, QPointer<QWidget>(menu->window()));
    return noErr;
}

OSStatus SetMenuItemText(MenuRef menu, MenuItemIndex index, std::string_view text) {
    QAction* a = ActionAt(menu, index);
    if (!a) return menuItemNotFoundErr;
    // The view need not end in NUL, so its length is passed along. Qt reads "&" in the text as a
    // mnemonic marker, and GetMenuItemText returns it unstripped.
    a->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    return noErr;
}

std::string GetMenuItemText(MenuRef menu, MenuItemIndex index) {
    QAction* a = ActionAt(menu, index);
    return a ? a->text().toStdString() : std::string();
}

OSStatus SetMenuItemIcon(MenuRef menu, MenuItemIndex index, const QIcon& icon) {
    QAction* a = ActionAt(menu, index);
    if (!a) return menuItemNotFoundErr;
    a->setIcon(icon);
    return noErr;
}

OSStatus SetMenuItemCommandKey(MenuRef menu, MenuItemIndex index, char character) {
    QAction* a = ActionAt(menu, index);
    if (!a) return menuItemNotFoundErr;
    // setShortcut replaces every shortcut the item has, so this has to run before
    // AddMenuItemStandardKeys or the added keys are lost.
    a->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + QChar::fromLatin1(character)));
    return noErr;
}

OSStatus AddMenuItemStandardKeys(MenuRef menu, MenuItemIndex index, QKeySequence::StandardKey key) {
    QAction* a = ActionAt(menu, index);
    if (!a) return menuItemNotFoundErr;
    // Starting from the existing list keeps its first key in front, the one a menu displays. An
    // item with Ctrl+W, given bindings Ctrl+W and Ctrl+F4, ends with Ctrl+W, Ctrl+F4.
    QList<QKeySequence> keys = a->shortcuts();
    for (const QKeySequence& k : QKeySequence::keyBindings(key))
        if (!k.isEmpty() && !keys.contains(k)) keys.append(k);
    a->setShortcuts(keys);
    return noErr;
}

MenuRef GetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex index) {
    QAction* a = ActionAt(menu, index);
    return a ? a->menu() : nullptr;
}

OSStatus SetMenuItemSubmenuParentChoosable(MenuRef menu, MenuItemIndex index, bool choosable) {
    QAction* a = ActionAt(menu, index);
    if (!a) return menuItemNotFoundErr;
    if (!a->menu()) return paramErr;
    // A command already on the entry wins; the submenu's command is copied only when the entry has
    // none. This comes before the wiring so that the entry has its command by then.
    if (!CommandOf(a))
        if (MenuCommand cmd = CommandOf(a->menu())) SetCommandProperty(a, cmd);
    WireObject(a, QPointer<QWidget>(menu->window()));
    MakeChoosable(menu, a, choosable);
    return noErr;
}

} // namespace toolbox
