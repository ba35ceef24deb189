#include "menu/menu_entries.h"

#include "toolbox/desktop/choosable_parents.h"
#include "toolbox/desktop/localization.h"

#include <QAction>
#include <QMenu>

namespace menu {

namespace {

void OnSubmenuAboutToShow(QMenu* submenu) {
    QAction* entry = submenu->menuAction();
    QMenu* holder = entry ? qobject_cast<QMenu*>(entry->parent()) : nullptr;
    if (!holder) return;
    int index = IndexOf(holder, entry);
    if (index < 1) return;
    MainEventHandler({toolbox::kEventClassMenu, kEventMenuTargetItem, holder, index, 0});
}

void OnTriggered(QMenu* menu, QAction* action) {
    // Qt also tells the menus above the one that holds the entry; only that one handles it.
    if (action->parent() != menu) return;
    int index = IndexOf(menu, action);
    if (index < 1) return;
    MainEventHandler({toolbox::kEventClassCommand, toolbox::kEventCommandProcess, menu, index,
                      ItemCommand(action)});
}

LabelStyle gLabelStyle = LabelStyle::QtMenu;
} // namespace

void SetLabelStyle(LabelStyle style) {
    gLabelStyle = style;
}

LabelStyle CurrentLabelStyle() {
    return gLabelStyle;
}

QString LabelFromText(std::string_view text) {
    return LabelFromText(text, gLabelStyle);
}

QString LabelFromText(std::string_view text, LabelStyle style) {
    if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    // File names need not be UTF-8: bytes that are not show as escapes, so two such names
    // never look alike.
    QString label = toolbox::DisplayTextFromBytes(text);
    label.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (style == LabelStyle::QtMenu) {
        label.replace(QLatin1Char('&'), QLatin1String("&&"));
        return label;
    }
    // Every '_' doubled for the host. Qt turns only the first '&' into '_', so that one is
    // doubled: "&&" arrives as "_&", a mnemonic marker on a literal '&', which shows as '&';
    // the later ones arrive untouched.
    label.replace(QLatin1Char('_'), QLatin1String("__"));
    if (qsizetype amp = label.indexOf(QLatin1Char('&')); amp >= 0)
        label.insert(amp, QLatin1Char('&'));
    return label;
}

const MenuEntry* EntryOf(const QAction* action) {
    return dynamic_cast<const MenuEntry*>(action);
}

QMenu* NewMenu(QObject* parent, int level) {
    auto* menu = new LevelMenu(level, qobject_cast<QWidget*>(parent));
    WireMenu(menu, level);
    return menu;
}

void WireMenu(QMenu* menu, int level) {
    if (auto* levelMenu = dynamic_cast<LevelMenu*>(menu)) levelMenu->level = level;
    QObject::connect(menu, &QMenu::triggered, menu,
                     [menu](QAction* action) { OnTriggered(menu, action); });
}

int MenuLevel(const QMenu* menu) {
    auto* levelMenu = dynamic_cast<const LevelMenu*>(menu);
    return levelMenu ? levelMenu->level : -1;
}

namespace {
// The status menu keeps its hidden marker as its first action; it is not an item.
int MarkerOffset(const QList<QAction*>& actions) {
    const MenuEntry* first = actions.isEmpty() ? nullptr : EntryOf(actions.first());
    return first && first->marker ? 1 : 0;
}
} // namespace

int CountItems(const QMenu* menu) {
    const QList<QAction*> actions = menu->actions();
    return int(actions.size()) - MarkerOffset(actions);
}

QAction* ItemAt(const QMenu* menu, int index) {
    const QList<QAction*> actions = menu->actions();
    qsizetype i = qsizetype(index) - 1 + MarkerOffset(actions);
    if (index < 1 || i >= actions.size()) return nullptr;
    return actions[i];
}

int IndexOf(const QMenu* menu, const QAction* action) {
    const QList<QAction*> actions = menu->actions();
    qsizetype i = actions.indexOf(const_cast<QAction*>(action));
    if (i < 0) return 0;
    return int(i) + 1 - MarkerOffset(actions);
}

void DeleteMenuItems(QMenu* menu) {
    const QList<QAction*> actions = menu->actions();
    const int keep = MarkerOffset(actions);
    // In order: each action is then found at the front of the menu's children.
    std::vector<QMenu*> submenus;
    for (qsizetype i = keep; i < actions.size(); ++i) {
        QAction* a = actions[i];
        auto* sub = dynamic_cast<LevelMenu*>(a->menu());
        if (sub && sub->entrySubmenu && sub->parent() == menu) submenus.push_back(sub);
        menu->removeAction(a);
        if (a->parent() == menu) delete a;
    }
    for (QMenu* sub : submenus)
        delete sub;
}

void DeleteLastItem(QMenu* menu) {
    const QList<QAction*> actions = menu->actions();
    if (int(actions.size()) <= MarkerOffset(actions)) return;
    QAction* a = actions.last();
    auto* sub = dynamic_cast<LevelMenu*>(a->menu());
    menu->removeAction(a);
    if (a->parent() == menu) delete a;
    if (sub && sub->entrySubmenu && sub->parent() == menu) delete sub;
}

QAction* AppendEntry(QMenu* menu, std::string_view text) {
    auto* action = new MenuEntry(LabelFromText(text), menu);
    action->text = QByteArray(text.data(), qsizetype(text.size()));
    menu->addAction(action);
    return action;
}

QAction* AppendSeparator(QMenu* menu) {
    auto* action = new QAction(menu);
    action->setSeparator(true);
    menu->addAction(action);
    return action;
}

QMenu* GiveSubmenu(QMenu* menu, QAction* entry, bool choosable) {
    int level = MenuLevel(menu);
    auto* sub = new LevelMenu(level < 0 ? -1 : level + 1, menu);
    sub->entrySubmenu = true;
    WireMenu(sub, sub->level);
    QObject::connect(sub, &QMenu::aboutToShow, sub, [sub]() { OnSubmenuAboutToShow(sub); });
    entry->setMenu(sub);
    if (choosable) {
        if (auto* e = dynamic_cast<MenuEntry*>(entry)) e->choosable = true;
        auto* levelMenu = dynamic_cast<LevelMenu*>(menu);
        if (levelMenu && !levelMenu->hasChoosableFilter) {
            levelMenu->hasChoosableFilter = true;
            toolbox::WatchChoosableParents(menu, [](const QAction* action) {
                const MenuEntry* e = EntryOf(action);
                return e && e->choosable;
            });
        }
    }
    return sub;
}

QByteArray ItemText(const QAction* action) {
    if (const MenuEntry* e = EntryOf(action)) return e->text;
    return action->text().toUtf8();
}

toolbox::MenuCommand ItemCommand(const QAction* action) {
    const MenuEntry* e = EntryOf(action);
    return e ? e->command : 0;
}

void SetItemCommand(QAction* action, toolbox::MenuCommand command) {
    if (auto* e = dynamic_cast<MenuEntry*>(action)) e->command = command;
}

void SetItemLocation(QAction* action, const FSSpec& spec, bool withName) {
    auto* e = dynamic_cast<MenuEntry*>(action);
    if (!e) return;
    e->vref = spec.vRefNum;
    e->refCon = spec.parID;
    if (withName) e->name = QByteArray(spec.name.data(), qsizetype(spec.name.size()));
}

std::optional<int16_t> ItemVRef(const QAction* action) {
    const MenuEntry* e = EntryOf(action);
    return e ? e->vref : std::nullopt;
}

int32_t ItemRefCon(const QAction* action) {
    const MenuEntry* e = EntryOf(action);
    return e ? e->refCon : 0;
}

std::optional<QByteArray> ItemName(const QAction* action) {
    const MenuEntry* e = EntryOf(action);
    return e ? e->name : std::nullopt;
}

std::string LocalizedText(std::string_view key) {
    return toolbox::CopyLocalizedString(key).toStdString();
}

QAction* AppendErrorEntry(QMenu* menu, std::string_view key, bool enabled) {
    QAction* a = AppendEntry(menu, LocalizedText(key));
    a->setEnabled(enabled);
    return a;
}

bool EndsWithApp(std::string_view specName) {
    return specName.size() >= 4 && specName.substr(specName.size() - 4) == ".app";
}

std::string WithoutLastFourUnits(const std::string& longName) {
    QString s = QString::fromUtf8(longName.data(), qsizetype(longName.size()));
    s.chop(4);
    return s.toStdString();
}

} // namespace menu
