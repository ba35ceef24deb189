/*
 * Builds the pop-up menu of the selected row, runs it and carries out the choice.
 * NewContextualMenu tags each action with a property, either a command code or the About mark, and
 * HandleContextualMenu reads the tags back once the menu has closed. The commands themselves are
 * left to the main window's command handling.
 */
#include "editor/interaction/contextual_menu.h"

#include "editor/core/item_table.h"
#include "editor/core/painting.h"
#include "editor/core/row_images.h"
#include "editor/core/startup.h"
#include "editor/settings/about_quit_alert.h"
#include "toolbox/desktop/carbon_events.h"
#include "toolbox/desktop/input.h"
#include "toolbox/desktop/localization.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace editor {

using namespace toolbox::literals;

namespace {

constexpr char kCommandProperty[] = "contextualCommand";
constexpr char kAboutProperty[] = "contextualAbout";

struct Entry {
    const char* key;
    toolbox::MenuCommand command;
};

} // namespace

QString ContextualAboutTitle() {
    toolbox::Str255 title;
    // A title that is empty counts as not found, so the item never shows up blank.
    if (toolbox::GetLocalizedString("About Text", 64, title) && title.size() > 0)
        return QString::fromUtf8(reinterpret_cast<const char*>(title.data()), int(title.size()));
    return QStringLiteral("About Velquin...");
}

QMenu* NewContextualMenu() {
    auto* menu = new QMenu(gMainWindow);
    menu->setObjectName(QStringLiteral("contextualMenu"));
    const Entry entries[] = {{"Update Text", "UPDx"_4cc},
                             {"Delete Text", "DELI"_4cc},
                             {nullptr, 0},
                             {"MoveUp Text", "MOVU"_4cc},
                             {"MoveDw Text", "MOVD"_4cc}};
    // An entry with a null key stands for a separator line.
    for (const Entry& e : entries) {
        if (!e.key) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(toolbox::CopyLocalizedString(e.key));
        // The code is stored as uint32_t and has to be read back as the same type in
        // HandleContextualMenu.
        action->setProperty(kCommandProperty, QVariant::fromValue<uint32_t>(e.command));
    }
    menu->addSeparator();
    QAction* about = menu->addAction(ContextualAboutTitle());
    about->setProperty(kAboutProperty, true);
    return menu;
}

namespace {

// Below the name's start on the selected row, the row kept within the visible list.
QPoint SelectedRowPlace() {
    if (!gListArea) return toolbox::GetGlobalMouse();
    // The row's top within the visible list is its offset less the scrolling: with rows 20 high,
    // row 5 scrolled by 40 would start at 60. A row scrolled out of view is held at the nearest
    // edge. The inner max keeps the upper bound from dropping below 0, which std::clamp does not
    // allow.
    const int top = std::clamp(kRowHeight * gCurrentSelection - gScrollValue, 0,
                               std::max(gListArea->height() - kRowHeight, 0));
    return gListArea->mapToGlobal(QPoint(kNameBox.left(), top + kRowHeight));
}

} // namespace

void HandleContextualMenu(bool byKeyboard) {
    const QPoint where = byKeyboard ? SelectedRowPlace() : toolbox::GetGlobalMouse();
    QMenu* menu = NewContextualMenu();
    // Blocks until the menu closes and gives null when it is dismissed; then both results keep
    // their defaults and nothing is done.
    QAction* chosen = menu->exec(where);
    toolbox::MenuCommand command = 0;
    bool about = false;
    if (chosen) {
        about = chosen->property(kAboutProperty).toBool();
        // The About action carries no command property, so this reads as 0 for it.
        command = chosen->property(kCommandProperty).value<uint32_t>();
    }
    // The menu owns its actions, so chosen is dead from here on; that is why both properties were
    // copied out before.
    delete menu;
    if (about)
        ShowAboutWindow();
    else if (command != 0 && gMainWindow)
        toolbox::ProcessHICommand(gMainWindow, command);
}

} // namespace editor
