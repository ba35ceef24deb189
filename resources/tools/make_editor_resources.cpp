// Builds the editor's resource file, a resource fork kept as a file of its own, with the launcher
// templates that the export copies into every launcher:
//   'ZQKL' 128  the launcher program, the data fork of every exported launcher
//   'ZQKL' 129  a description of that program (exported as 'cfrg' 0)
//   'ZQKL' 130  the program's size resource (exported as 'SIZE' -1)
//   'ZQKL' 131  the launcher's icon family (exported as 'icns' -16455)
//
// Usage: make_editor_resources OUTPUT LAUNCHER_PROGRAM LAUNCHER_ICON_SVG

#include "toolbox/desktop/icon_family.h"
#include "toolbox/files/resources.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>

namespace {

using toolbox::FourCC;

void PutBE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

// Our description of the program: version 1, the container kind 'ELF ', the ELF machine
// number, the program's length, and its name as a length-prefixed string.
std::vector<uint8_t> FragmentDescription(const QByteArray& program) {
    std::vector<uint8_t> out;
    PutBE(out, 1, 4);
    PutBE(out, FourCC("ELF "), 4);
    const uint16_t machine =
        program.size() > 19 ? uint16_t(uint8_t(program[18]) | uint8_t(program[19]) << 8) : 0;
    PutBE(out, machine, 2);
    PutBE(out, uint32_t(program.size()), 4);
    const QByteArray name = QByteArrayLiteral("velquin-launcher");
    out.push_back(uint8_t(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    return out;
}

// The classic size resource layout: flags, preferred and minimum memory in bytes.
std::vector<uint8_t> SizeResource() {
    std::vector<uint8_t> out;
    PutBE(out, 0x5880, 2); // suspend and resume, background, switch activation, 32-bit clean
    PutBE(out, 16u << 20, 4);
    PutBE(out, 8u << 20, 4);
    return out;
}

std::vector<uint8_t> IconFamilyFromSvg(const QString& svgPath) {
    QSvgRenderer svg(svgPath);
    if (!svg.isValid()) return {};
    std::vector<QImage> images;
    for (int size : {512, 256, 128, 64, 48, 32, 16}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        images.push_back(image);
    }
    return toolbox::EncodeIconFamily(images);
}

int Fail(const char* what) {
    std::fprintf(stderr, "make_editor_resources: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) return Fail("usage: make_editor_resources OUTPUT PROGRAM ICON_SVG");

    QFile programFile(QString::fromLocal8Bit(argv[2]));
    if (!programFile.open(QIODevice::ReadOnly)) return Fail("the launcher program cannot be read");
    const QByteArray program = programFile.readAll();
    const std::vector<uint8_t> icon = IconFamilyFromSvg(QString::fromLocal8Bit(argv[3]));
    if (icon.empty()) return Fail("the launcher icon cannot be rendered");

    toolbox::ResourceFork fork;
    const toolbox::ResType type = FourCC("ZQKL");
    const std::pair<int16_t, std::vector<uint8_t>> parts[] = {
        {128, std::vector<uint8_t>(program.begin(), program.end())},
        {129, FragmentDescription(program)},
        {130, SizeResource()},
        {131, icon},
    };
    for (const auto& [id, data] : parts)
        if (fork.Add(type, id, std::nullopt, data) != toolbox::noErr)
            return Fail("a template does not fit in a resource file");

    const std::vector<uint8_t> bytes = fork.Serialize();
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) !=
            qint64(bytes.size()) ||
        !out.commit())
        return Fail("the resource file cannot be written");
    return 0;
}
