#include "menu/search_menu.h"

#include "menu/velquin.h"

#include "toolbox/desktop/localization.h"
#include "toolbox/files/files.h"

#include <QActionEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QShowEvent>
#include <QStyle>
#include <QWidgetAction>

#include <algorithm>

namespace menu {

namespace {

// The field: Return chooses the first match, Escape empties it before the menu closes; the
// arrow keys and Tab go on to the menu, which moves to the entries below.
class SearchLineEdit : public QLineEdit {
public:
    SearchLineEdit(SearchMenu* menu, QWidget* parent) : QLineEdit(parent), menu_(menu) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            menu_->OpenFirstMatch();
            event->accept();
            return;
        case Qt::Key_Escape:
            if (text().isEmpty()) {
                event->ignore(); // the menu closes
                return;
            }
            clear();
            event->accept();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            event->ignore();
            return;
        default:
            QLineEdit::keyPressEvent(event);
        }
    }

private:
    SearchMenu* menu_;
};

// The text an entry shows, the name it is found by.
QString ShownText(const QAction* action) {
    const MenuEntry* e = EntryOf(action);
    if (!e) return {};
    std::string_view text(e->text.constData(), size_t(e->text.size()));
    if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    return toolbox::DisplayTextFromBytes(text);
}

// What tells two entries for the same object apart from two different ones.
QByteArray IdentityOf(const MenuEntry& e) {
    QByteArray key = e.text;
    key += '\x01' + QByteArray::number(e.command) + '\x01' + QByteArray::number(e.vref.value_or(0));
    key += '\x01' + QByteArray::number(e.refCon) + '\x01' + e.name.value_or(QByteArray());
    return key;
}

bool ShowsApplications() {
    const uint8_t bits = gMenuExtraRecord[common::kSettingsOptionsByte];
    return (bits & common::kMenuShowsApplications) ||
           ((bits & common::kMenuShowsBrowseVolumes) && gCustomPref[common::kShowApplications]);
}

bool ShowsRecentItems() {
    const uint8_t bits = gMenuExtraRecord[common::kSettingsOptionsByte];
    return (bits & common::kMenuShowsBrowseVolumes) && gExtendPref.showRecentItems;
}

// The text with its "%1" replaced by count (a missing translation has none).
QString WithCount(const QString& text, std::size_t count) {
    return text.contains(QLatin1String("%1")) ? text.arg(count) : text;
}

bool IsModuleSubmenu(const QMenu* menu) {
    return menu && std::find(gNewMenu.begin(), gNewMenu.end(), menu) != gNewMenu.end();
}

} // namespace

SearchMenu::SearchMenu(QWidget* parent) : LevelMenu(0, parent) {
    // The marker first, as in the status menu: the menu is rebuilt at each opening.
    auto* marker = static_cast<MenuEntry*>(AppendEntry(this, gName[kMarkerName].view()));
    marker->marker = true;
    marker->setVisible(false);
    auto* box = new QWidget();
    auto* layout = new QHBoxLayout(box);
    const int margin = style()->pixelMetric(QStyle::PM_MenuHMargin) + 4;
    layout->setContentsMargins(margin, 4, margin, 4);
    field_ = new SearchLineEdit(this, box);
    field_->setObjectName(QStringLiteral("searchField"));
    field_->setPlaceholderText(toolbox::CopyLocalizedString("search placeholder"));
    field_->setAccessibleName(toolbox::CopyLocalizedString("search field"));
    field_->setClearButtonEnabled(true);
    field_->setMinimumWidth(field_->fontMetrics().averageCharWidth() * 24);
    layout->addWidget(field_);
    box->setFocusProxy(field_);
    fieldAction_ = new QWidgetAction(this);
    fieldAction_->setDefaultWidget(box);
    addAction(fieldAction_);
    QObject::connect(field_, &QLineEdit::textChanged, this,
                     [this](const QString& text) { Filter(text); });
}

void SearchMenu::StartOpening() {
    // The last opening's entries went with the menu's rebuilding.
    matchEntries_.clear();
    moreEntry_.clear();
    hiddenBySearch_.clear();
    own_.clear();
    sources_.clear();
    identities_.clear();
    index_.Clear();
    collected_ = false;
    searching_ = false;
    shownMatches_ = 0;
    const QSignalBlocker quiet(field_);
    field_->clear();
}

void SearchMenu::showEvent(QShowEvent* event) {
    LevelMenu::showEvent(event);
    FocusField();
}

void SearchMenu::FocusField() {
    setActiveAction(fieldAction_);
    field_->setFocus(Qt::PopupFocusReason);
}

QList<QAction*> SearchMenu::ShownMatches() const {
    QList<QAction*> out;
    for (int i = 0; i < shownMatches_ && i < int(matchEntries_.size()); ++i)
        if (matchEntries_[size_t(i)]) out.append(matchEntries_[size_t(i)]);
    return out;
}

bool SearchMenu::OpenFirstMatch() {
    const QList<QAction*> shown = ShownMatches();
    if (shown.isEmpty()) return false;
    // The menu's own Return on the entry: the menus close, then the entry is chosen.
    setActiveAction(shown.first());
    QKeyEvent chosen(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QMenu::keyPressEvent(&chosen);
    return true;
}

void SearchMenu::keyPressEvent(QKeyEvent* event) {
    // Here the keyboard is on an entry of the menu, not in the field.
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    // A space only continues typed words; alone it is the menu's own key.
    const bool typed = plain && !text.isEmpty() && text.at(0).isPrint() &&
                       !(text == QLatin1String(" ") && field_->text().isEmpty());
    if (typed || (plain && event->key() == Qt::Key_Backspace && !field_->text().isEmpty())) {
        FocusField();
        QCoreApplication::sendEvent(field_, event);
        return;
    }
    if (event->key() == Qt::Key_Escape && !field_->text().isEmpty()) {
        field_->clear();
        FocusField();
        event->accept();
        return;
    }
    QMenu::keyPressEvent(event);
}

void SearchMenu::actionEvent(QActionEvent* event) {
    if (batching_ && event->type() == QEvent::ActionChanged) {
        changedInBatch_ = true;
        return;
    }
    LevelMenu::actionEvent(event);
}

void SearchMenu::BeginBatch() {
    batching_ = true;
    changedInBatch_ = false;
}

void SearchMenu::EndBatch() {
    batching_ = false;
    if (!changedInBatch_) return;
    // One change stands for all of them: the menu lays its entries out again, once.
    QActionEvent changed(QEvent::ActionChanged, fieldAction_);
    LevelMenu::actionEvent(&changed);
}

void SearchMenu::AddSource(QAction* action) {
    const MenuEntry* e = EntryOf(action);
    if (!e || e->marker || !action->isEnabled() || e->command != kMenuCommand) return;
    // An object in two lists is one match, found where it comes first.
    const QByteArray identity = IdentityOf(*e);
    if (identities_.contains(identity)) return;
    identities_.insert(identity);
    sources_.emplace_back(action);
    index_.Add(ShownText(action));
}

void SearchMenu::CollectFrom(const QMenu* menu) {
    for (int i = 1, count = CountItems(menu); i <= count; ++i)
        AddSource(ItemAt(menu, i));
}

void SearchMenu::Collect() {
    collected_ = true;
    toolbox::LookupScope lookups;
    // The curated lists, in the order the top level shows them: the module submenus' items
    // and the top level's own (the entries with a name of their own; the Applications entry,
    // the running applications and the submenu entries have none).
    for (int i = 1, count = CountItems(this); i <= count; ++i) {
        QAction* action = ItemAt(this, i);
        const MenuEntry* e = EntryOf(action);
        if (!e) continue;
        if (IsModuleSubmenu(action->menu()))
            CollectFrom(action->menu());
        else if (e->name)
            AddSource(action);
    }
    if (ShowsApplications()) {
        FSSpec folder;
        if (SpecialFolderSpec(SpecialFolder::Applications, folder) == toolbox::noErr) {
            if (!applications_) applications_ = new LevelMenu(-1, this);
            AddItemsToSubMenu(folder, applications_, false, false);
            CollectFrom(applications_);
        }
    }
    if (ShowsRecentItems()) {
        if (!recentItems_) recentItems_ = new LevelMenu(-1, this);
        InsertRecentFolder(recentItems_, gExtendPref.recentCount);
        CollectFrom(recentItems_);
    }
}

void SearchMenu::Filter(const QString& text) {
    if (FoldedForSearch(text).isEmpty()) {
        if (searching_) LeaveSearch();
        return;
    }
    if (!collected_) Collect();
    std::vector<const MenuEntry*> matches;
    for (int position : index_.Matches(text))
        if (const QAction* source = sources_[size_t(position)]) matches.push_back(EntryOf(source));
    BeginBatch();
    if (!searching_) EnterSearch();
    const int shown = int(std::min<std::size_t>(matches.size(), kMostMatchesShown));
    for (int i = 0; i < shown; ++i)
        ShowAsMatch(*matches[size_t(i)], MatchEntry(i));
    for (std::size_t i = std::size_t(shown); i < matchEntries_.size(); ++i)
        if (matchEntries_[i]) matchEntries_[i]->setVisible(false);
    shownMatches_ = shown;
    // After the matches, how many more there are, or that there is none.
    QString note;
    if (matches.empty())
        note = toolbox::CopyLocalizedString("search none");
    else if (matches.size() > std::size_t(shown))
        note = WithCount(toolbox::CopyLocalizedString("search more"), matches.size() - shown);
    if (!moreEntry_ && !note.isEmpty()) {
        moreEntry_ = new MenuEntry(this);
        moreEntry_->setEnabled(false);
        addAction(moreEntry_);
        own_.insert(moreEntry_);
    }
    if (moreEntry_) {
        moreEntry_->setText(note.replace(QLatin1Char('&'), QLatin1String("&&")));
        moreEntry_->setVisible(!note.isEmpty());
    }
    EndBatch();
}

void SearchMenu::ShowAsMatch(const MenuEntry& source, MenuEntry* entry) {
    entry->text = source.text;
    entry->command = source.command;
    entry->vref = source.vref;
    entry->refCon = source.refCon;
    entry->name = source.name;
    entry->psmu = source.psmu;
    entry->setText(
        LabelFromText(std::string_view(source.text.constData(), std::size_t(source.text.size())),
                      LabelStyle::QtMenu));
    entry->setIcon(source.icon());
    entry->setVisible(true);
}

MenuEntry* SearchMenu::MatchEntry(int position) {
    while (matchEntries_.size() <= std::size_t(position)) {
        auto* entry = new MenuEntry(this);
        // Before the note, which stays last.
        insertAction(moreEntry_.data(), entry);
        own_.insert(entry);
        matchEntries_.emplace_back(entry);
    }
    return matchEntries_[std::size_t(position)];
}

void SearchMenu::EnterSearch() {
    searching_ = true;
    for (QAction* action : actions()) {
        if (action == fieldAction_ || own_.contains(action) || !action->isVisible()) continue;
        action->setVisible(false);
        hiddenBySearch_.append(action);
    }
}

void SearchMenu::LeaveSearch() {
    BeginBatch();
    for (const QPointer<MenuEntry>& entry : matchEntries_)
        if (entry) entry->setVisible(false);
    if (moreEntry_) moreEntry_->setVisible(false);
    for (const QPointer<QAction>& action : hiddenBySearch_)
        if (action) action->setVisible(true);
    hiddenBySearch_.clear();
    searching_ = false;
    shownMatches_ = 0;
    EndBatch();
}

} // namespace menu
