#include "menu/menu_entries.h"

#include "toolbox/desktop/choosable_parents.h"
#include "toolbox/desktop/localization.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QWidgetAction>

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

QString FoldedForMatching(const QString& name) {
    const QString decomposed = name.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing) folded.append(c);
    return folded.toCaseFolded();
}

namespace {
// The name an entry shows, for matching typed text against it.
QString ShownName(const QAction* action) {
    if (const MenuEntry* e = EntryOf(action)) {
        std::string_view text(e->text.constData(), size_t(e->text.size()));
        if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    QString label = action->text();
    QString shown;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] == QLatin1Char('&') && i + 1 < label.size()) ++i;
        shown.append(label[i]);
    }
    return shown;
}

bool Selectable(const QAction* action) {
    return !action->isSeparator() && action->isVisible() && action->isEnabled();
}
} // namespace

QAction* EntryStartingWith(const QMenu* menu, const QString& prefix, int from) {
    const QString wanted = FoldedForMatching(prefix);
    const int count = CountItems(menu);
    if (count == 0 || wanted.isEmpty()) return nullptr;
    if (from < 1 || from > count) from = 1;
    for (int step = 0; step < count; ++step) {
        QAction* action = ItemAt(menu, (from - 1 + step) % count + 1);
        if (action && Selectable(action) && FoldedForMatching(ShownName(action)).startsWith(wanted))
            return action;
    }
    return nullptr;
}

void LevelMenu::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const bool typedLetter = plain && !text.isEmpty() && text.size() <= 2 && text.at(0).isPrint();
    if (!sinceLastKey.isValid() || sinceLastKey.elapsed() > kTypeAheadPauseMs) typed.clear();
    // A space only continues a typed name; alone it is the menu's own key.
    if (!typedLetter || (typed.isEmpty() && text == QLatin1String(" "))) {
        QMenu::keyPressEvent(event);
        return;
    }
    sinceLastKey.restart();
    typed += text;
    const int current = activeAction() ? IndexOf(this, activeAction()) : 0;
    // A first letter, and the same letter typed again, move on to the next entry with it;
    // a longer name keeps the current entry while it still matches.
    const QString folded = FoldedForMatching(typed);
    const bool sameLetter = folded.count(folded.at(0)) == folded.size();
    QAction* target = sameLetter ? EntryStartingWith(this, typed.left(text.size()), current + 1)
                                 : EntryStartingWith(this, typed, current);
    event->accept();
    if (!target || target == activeAction()) return;
    // Moved to by the arrow keys, the way keyboard selection goes: the entry is highlighted
    // and scrolled to, and a folder's submenu waits for Right or Return.
    const int wantedIndex = IndexOf(this, target);
    const bool down = !activeAction() || wantedIndex > current;
    QKeyEvent arrow(QEvent::KeyPress, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
    for (int guard = CountItems(this) + 1; activeAction() != target && guard > 0; --guard)
        QMenu::keyPressEvent(&arrow);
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
// The status menu keeps its hidden marker as its first action; it is not an item, nor is the
// popped-up menu's search field that follows it.
int MarkerOffset(const QList<QAction*>& actions) {
    const MenuEntry* first = actions.isEmpty() ? nullptr : EntryOf(actions.first());
    if (!first || !first->marker) return 0;
    return actions.size() > 1 && qobject_cast<QWidgetAction*>(actions[1]) ? 2 : 1;
}
} // namespace

namespace {
LevelMenu* RefillingMenu(QMenu* menu) {
    auto* levelMenu = dynamic_cast<LevelMenu*>(menu);
    return levelMenu && levelMenu->refilling ? levelMenu : nullptr;
}

// Takes entry out of menu, deleting it when menu owns it; an entry's own submenu goes to
// submenus, for the caller to delete once every entry is out.
void RemoveEntry(QMenu* menu, QAction* entry, std::vector<QMenu*>& submenus) {
    auto* sub = dynamic_cast<LevelMenu*>(entry->menu());
    if (sub && sub->entrySubmenu && sub->parent() == menu) submenus.push_back(sub);
    menu->removeAction(entry);
    if (entry->parent() == menu) delete entry;
}

// Removes the entries of the last filling that were not reused.
void DropUnused(LevelMenu* menu) {
    std::vector<QMenu*> submenus;
    // From the end: what stays in front need not move.
    for (qsizetype i = menu->reusable.size() - 1; i >= menu->reused; --i)
        RemoveEntry(menu, menu->reusable[i], submenus);
    for (QMenu* sub : submenus)
        delete sub;
    menu->reusable.resize(menu->reused);
}
} // namespace

int CountItems(const QMenu* menu) {
    const QList<QAction*> actions = menu->actions();
    int count = int(actions.size()) - MarkerOffset(actions);
    if (auto* levelMenu = dynamic_cast<const LevelMenu*>(menu); levelMenu && levelMenu->refilling)
        count -= int(levelMenu->reusable.size() - levelMenu->reused);
    return count;
}

void BeginRefill(QMenu* menu) {
    auto* levelMenu = dynamic_cast<LevelMenu*>(menu);
    const QList<QAction*> actions = menu->actions();
    if (!levelMenu || levelMenu->refilling || MarkerOffset(actions) > 0) {
        DeleteMenuItems(menu);
        return;
    }
    levelMenu->refilling = true;
    levelMenu->reusable = actions;
    levelMenu->reused = 0;
}

void EndRefill(QMenu* menu) {
    LevelMenu* levelMenu = RefillingMenu(menu);
    if (!levelMenu) return;
    DropUnused(levelMenu);
    for (QMenu* sub : levelMenu->spareSubmenus)
        delete sub;
    levelMenu->spareSubmenus.clear();
    levelMenu->reusable.clear();
    levelMenu->reused = 0;
    levelMenu->refilling = false;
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
    EndRefill(menu);
    const QList<QAction*> actions = menu->actions();
    const int keep = MarkerOffset(actions);
    // In order: each action is then found at the front of the menu's children.
    std::vector<QMenu*> submenus;
    for (qsizetype i = keep; i < actions.size(); ++i)
        RemoveEntry(menu, actions[i], submenus);
    for (QMenu* sub : submenus)
        delete sub;
}

void DeleteLastItem(QMenu* menu) {
    EndRefill(menu);
    const QList<QAction*> actions = menu->actions();
    if (int(actions.size()) <= MarkerOffset(actions)) return;
    QAction* a = actions.last();
    auto* sub = dynamic_cast<LevelMenu*>(a->menu());
    menu->removeAction(a);
    if (a->parent() == menu) delete a;
    if (sub && sub->entrySubmenu && sub->parent() == menu) delete sub;
}

namespace {
// The next entry of the last filling, reset to a new entry with text (a separator of the last
// filling becomes an entry again); null when there is none to reuse (what is left of the last
// filling is then removed).
MenuEntry* ReuseEntry(QMenu* menu, std::string_view text) {
    LevelMenu* levelMenu = RefillingMenu(menu);
    if (!levelMenu || levelMenu->reused >= levelMenu->reusable.size()) return nullptr;
    auto* e = dynamic_cast<MenuEntry*>(levelMenu->reusable[levelMenu->reused]);
    if (!e || e->parent() != menu || e->marker) {
        DropUnused(levelMenu);
        return nullptr;
    }
    ++levelMenu->reused;
    if (auto* sub = dynamic_cast<LevelMenu*>(e->menu());
        sub && sub->entrySubmenu && sub->parent() == menu) {
        e->setMenu(nullptr);
        levelMenu->spareSubmenus.push_back(sub);
    } else if (e->menu()) {
        e->setMenu(nullptr);
    }
    e->setSeparator(false);
    e->setText(LabelFromText(text));
    e->setIcon(QIcon());
    e->setEnabled(true);
    e->setCheckable(false);
    e->setChecked(false);
    e->setVisible(true);
    e->setToolTip(QString());
    e->text = QByteArray(text.data(), qsizetype(text.size()));
    e->command = 0;
    e->vref.reset();
    e->refCon = 0;
    e->name.reset();
    e->psmu.clear();
    e->choosable = false;
    e->group.reset();
    return e;
}

// A submenu set aside by the refill, emptied, for an entry of menu; null when there is none.
LevelMenu* ReuseSubmenu(QMenu* menu) {
    LevelMenu* levelMenu = RefillingMenu(menu);
    if (!levelMenu || levelMenu->spareSubmenus.empty()) return nullptr;
    auto* sub = static_cast<LevelMenu*>(levelMenu->spareSubmenus.back());
    levelMenu->spareSubmenus.pop_back();
    DeleteMenuItems(sub);
    return sub;
}
} // namespace

QAction* AppendEntry(QMenu* menu, std::string_view text) {
    if (MenuEntry* reused = ReuseEntry(menu, text)) return reused;
    auto* action = new MenuEntry(LabelFromText(text), menu);
    action->text = QByteArray(text.data(), qsizetype(text.size()));
    menu->addAction(action);
    return action;
}

QAction* AppendSeparator(QMenu* menu) {
    // A separator is an entry in the separator's role, so that a refill reuses either for
    // either, whatever the order of the two fillings.
    if (MenuEntry* reused = ReuseEntry(menu, {})) {
        reused->setSeparator(true);
        return reused;
    }
    auto* action = new MenuEntry(menu);
    action->setSeparator(true);
    menu->addAction(action);
    return action;
}

QMenu* GiveSubmenu(QMenu* menu, QAction* entry, bool choosable) {
    int level = MenuLevel(menu);
    LevelMenu* sub = ReuseSubmenu(menu);
    if (sub) {
        sub->level = level < 0 ? -1 : level + 1;
    } else {
        sub = new LevelMenu(level < 0 ? -1 : level + 1, menu);
        sub->entrySubmenu = true;
        WireMenu(sub, sub->level);
        QObject::connect(sub, &QMenu::aboutToShow, sub, [sub]() { OnSubmenuAboutToShow(sub); });
    }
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
