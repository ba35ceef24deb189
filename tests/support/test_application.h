#pragma once
// The one QApplication of a test program that needs widgets, made on first use and kept for
// the rest of the run (offscreen unless the environment names a platform).

#include <QApplication>

namespace velquin::testing {

inline QApplication* EnsureTestApplication() {
    if (QCoreApplication::instance())
        return qobject_cast<QApplication*>(QCoreApplication::instance());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "velquin_tests";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
}

} // namespace velquin::testing
