// The yardstick of the launcher's start: a bare Qt Widgets program that shows one window of 91
// labelled buttons, and nothing else.

#include <QApplication>
#include <QGridLayout>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 91; ++i)
        grid->addWidget(new QPushButton(QStringLiteral("Document %1").arg(i)), i / 7, i % 7);
    window.show();
    return app.exec();
}
