// Not a test: shows the item options window for a file and saves a screenshot of the screen,
// for looking at it as a user would (run under xvfb-run; the language and the item are
// arguments; QT_SCALE_FACTOR scales it):
//   xvfb-run -a option_window_snapshot OUT.png fr /path/to/item

#include "menu/option_window.h"
#include "menu/velquin.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/files/files.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 4) return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    toolbox::InstallLocalization(QString::fromLocal8Bit(argv[2]));
    menu::awakeFromNib(menu::TrayMode::None, QStringLiteral("none"));
    toolbox::FSSpec spec;
    if (toolbox::FSSpecFromPath(argv[3], spec) != toolbox::noErr) return 1;
    menu::ShowOptionWindow(spec, true);
    QTimer::singleShot(900, [out] {
        const QRect frame = menu::gOptionWindow->frameGeometry().adjusted(-8, -8, 8, 8);
        QGuiApplication::primaryScreen()
            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
            .save(out);
        QApplication::quit();
    });
    return app.exec();
}
