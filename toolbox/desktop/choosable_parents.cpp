/*
 * Intercepts a left-button release or Return/Enter on a submenu entry with an event filter that
 * sees the event before QMenu does. WatchChoosableParents attaches the filter as a child of the
 * menu, so the menu deletes it and menu_ stays valid for the filter's working life. The caller's
 * test is asked at each such event, so its answer may change between them.
 */
#include "toolbox/desktop/choosable_parents.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace toolbox {

namespace {

const QString kFilterName = QStringLiteral("_velquinChoosableFilter");

class ChoosableParentFilter : public QObject {
public:
    ChoosableParentFilter(QMenu* menu, ChoosableTest isChoosable)
        : QObject(menu), menu_(menu), isChoosable_(std::move(isChoosable)) {
        setObjectName(kFilterName);
        menu->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* ev) override {
        if (watched != menu_) return false;
        QAction* action = nullptr;
        if (ev->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(ev);
            if (me->button() != Qt::LeftButton) return false;
            action = menu_->actionAt(me->position().toPoint());
        } else if (ev->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(ev);
            if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter) return false;
            action = menu_->activeAction();
        } else {
            return false;
        }
        // In this order the caller's test only ever sees an enabled entry that has a submenu.
        if (!action || !action->menu() || !action->isEnabled() || !isChoosable_(action))
            return false;
        // Close the open menus first, as choosing any item does, then trigger the entry.
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            // A popup that refuses to close stays the active one and would keep this loop running
            // forever.
            if (QApplication::activePopupWidget() == popup) break;
        }
        menu_->hide();
        action->trigger();
        // Consumes the event, so QMenu does not act on the same entry as well.
        return true;
    }

private:
    QMenu* menu_;
    ChoosableTest isChoosable_;
};

} // namespace

void WatchChoosableParents(QMenu* menu, ChoosableTest isChoosable) {
    if (menu->findChild<ChoosableParentFilter*>(kFilterName, Qt::FindDirectChildrenOnly)) return;
    new ChoosableParentFilter(menu, std::move(isChoosable));
}

} // namespace toolbox
