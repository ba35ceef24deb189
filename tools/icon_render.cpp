// velquin-icon-render: draws an SVG icon as square PNGs for the hicolor icon theme.
//
// Usage: velquin-icon-render SVG OUTPUT_ROOT NAME SIZE...
// Writes OUTPUT_ROOT/<size>x<size>/apps/NAME.png for every size; exits non-zero when the SVG
// cannot be read or a PNG cannot be written.

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool WritePng(QSvgRenderer& svg, int size, const QString& path) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return QDir().mkpath(QFileInfo(path).absolutePath()) && image.save(path, "PNG");
}

} // namespace

int main(int argc, char** argv) {
    // Drawing needs no screen; the build machine may have none, nor a session.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime; // made private (0700), as the runtime folder must be
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: velquin-icon-render SVG OUTPUT_ROOT NAME SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(args.at(1));
    if (!svg.isValid()) {
        std::fprintf(stderr, "velquin-icon-render: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    for (qsizetype i = 4; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        if (!ok || size <= 0 || size > 1024) {
            std::fprintf(stderr, "velquin-icon-render: bad size %s\n", qPrintable(args.at(i)));
            return 2;
        }
        const QString path =
            QStringLiteral("%1/%2x%2/apps/%3.png").arg(args.at(2)).arg(size).arg(args.at(3));
        if (!WritePng(svg, size, path)) {
            std::fprintf(stderr, "velquin-icon-render: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
