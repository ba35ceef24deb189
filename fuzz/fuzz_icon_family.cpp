// Feeds arbitrary bytes to the icon family reader: our own reading of the family's images and
// the icon made of them, which hands PNG and JPEG 2000 elements to Qt's image readers.

#include "toolbox/desktop/icon_family.h"

#include <QGuiApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_icon_family";
    static char* argv[] = {name, nullptr};
    static const bool platform = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    (void)platform;
    const std::span<const uint8_t> bytes(data, size);
    for (const QImage& image : toolbox::ReadIconFamilyImages(bytes))
        if (image.isNull()) std::abort();
    (void)toolbox::IconFromIconFamily(bytes);
    return 0;
}
