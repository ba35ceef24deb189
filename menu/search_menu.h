#pragma once
// The popped-up menu (velquin-menu --popup): the whole menu with a search field at its top.
//
// Typing goes to the field wherever the keyboard is in the menu. While the field holds words,
// the menu's own entries are hidden and the entries matching them are shown in their place,
// best first (search_index.h): the entries of the curated lists (the top level's own items
// and the module submenus), of the Applications folder and of Recent Items, each with its
// icon and no submenu. A shown match is an entry like any other: choosing it, or Return in
// the field for the first one, goes through the menu's choosing, so that the modifier keys
// work as in the entry's own submenu. Escape empties the field, and closes the menu when it is
// empty; with an empty field the menu is the tray's menu exactly.
//
// The names are collected at the first key press of each opening (the folders are read then,
// not at each key press) and folded once into an index.

#include "menu/menu_entries.h"
#include "menu/search_index.h"

#include <QList>
#include <QPointer>
#include <QSet>

#include <vector>

class QActionEvent;
class QKeyEvent;
class QLineEdit;
class QShowEvent;
class QWidgetAction;

namespace menu {

// The matches shown at most; a disabled entry after them tells how many more there are.
inline constexpr int kMostMatchesShown = 50;

class SearchMenu : public LevelMenu {
public:
    explicit SearchMenu(QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    // A new opening, once the menu has been built: the field empty, the names of the last
    // opening forgotten.
    void StartOpening();
    // The entries showing the matches, best first (the "more" entry not among them).
    QList<QAction*> ShownMatches() const;
    // Chooses the first shown match as the menu chooses an entry; false when there is none.
    bool OpenFirstMatch();
    // How many names the last collection found (none before the first key press).
    int CollectedNames() const { return index_.size(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void actionEvent(QActionEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Filter(const QString& text);
    void Collect();
    void AddSource(QAction* action);
    void CollectFrom(const QMenu* menu);
    void ShowAsMatch(const MenuEntry& source, MenuEntry* entry);
    void EnterSearch();
    void LeaveSearch();
    MenuEntry* MatchEntry(int position);
    void FocusField();
    // Changes to many entries while the menu shows cost one new layout, not one each.
    void BeginBatch();
    void EndBatch();

    QWidgetAction* fieldAction_ = nullptr;
    QLineEdit* field_ = nullptr;
    SearchIndex index_;
    bool collected_ = false;
    std::vector<QPointer<QAction>> sources_;        // the entry each indexed name stands for
    QSet<QByteArray> identities_;                   // of the entries in sources_
    QList<QPointer<QAction>> hiddenBySearch_;       // the menu's own entries, while searching
    std::vector<QPointer<MenuEntry>> matchEntries_; // at the menu's end, reused per key press
    QPointer<MenuEntry> moreEntry_;
    QSet<QAction*> own_; // the match entries and the note
    int shownMatches_ = 0;
    bool searching_ = false;
    bool batching_ = false;
    bool changedInBatch_ = false;
    LevelMenu* applications_ = nullptr; // the Applications folder's entries, as its submenu
    LevelMenu* recentItems_ = nullptr;  // the Recent Items entries
};

} // namespace menu
