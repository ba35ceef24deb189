// Not a test: shows Velquin Menu's menu as Qt pops it up in an XEmbed tray and saves a
// screenshot, for looking at the menu without a tray host (run under xvfb-run):
//   xvfb-run -a menu_snapshot OUT.png
// The first level below Favorites Items is opened as pointing at it would. With more
// arguments it shows the popped-up menu instead, in a language, with text typed in its field:
//   xvfb-run -a menu_snapshot OUT.png fr "text"

#include "menu/menu_entries.h"
#include "menu/search_menu.h"
#include "menu/velquin.h"
#include "toolbox/desktop/localization.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const bool popup = argc > 2;
    toolbox::InstallLocalization(popup ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("en"));
    menu::awakeFromNib(menu::TrayMode::None, QStringLiteral("none"));
    if (popup) {
        const QString typed = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
        QCursor::setPos(20, 20);
        menu::PopUpMenu();
        QTimer::singleShot(300, [typed] {
            static_cast<menu::SearchMenu*>(menu::gPopupMenu)->field()->insert(typed);
        });
        QTimer::singleShot(900, [out] {
            QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 900, 700).save(out);
            QApplication::quit();
        });
        return app.exec();
    }
    menu::gStatusMenu->popup(QPoint(20, 20));
    QTimer::singleShot(300, [] {
        for (QAction* a : menu::gStatusMenu->actions())
            if (a->menu() && menu::IsName(menu::ItemText(a), menu::kFavoritesItemsName)) {
                menu::gStatusMenu->setActiveAction(a);
                a->menu()->popup(menu::gStatusMenu->geometry().topRight() +
                                 QPoint(0, menu::gStatusMenu->actionGeometry(a).top()));
            }
    });
    QTimer::singleShot(900, [out] {
        QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 700, 500).save(out);
        QApplication::quit();
    });
    return app.exec();
}
