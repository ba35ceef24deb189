#include "editor/settings/menu_icon_file.h"

#include "editor/core/logging.h"
#include "toolbox/files/appledouble.h"
#include "toolbox/files/file_replace.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPixmap>
#include <QRegularExpression>

#include <algorithm>
#include <string_view>

namespace editor {

toolbox::OSErr LocateMenuIconFile(toolbox::FSSpec& file, bool createFolder) {
    int16_t vRefNum = 0;
    int32_t dirID = 0;
    if (toolbox::OSErr err = toolbox::FindFolder(
            toolbox::kOnSystemDisk, toolbox::kMenuIconFolderType, createFolder, vRefNum, dirID);
        err != toolbox::noErr)
        return err;
    return toolbox::FSMakeFSSpec(vRefNum, dirID, kMenuIconFileName, file);
}

namespace {

// What a file holds, by its first bytes.
enum class ImageKind { None, IconFamily, Png, Svg };

ImageKind KindOfContents(std::span<const uint8_t> start, std::string_view name) {
    const auto startsWith = [&](std::string_view magic) {
        return start.size() >= magic.size() &&
               std::equal(magic.begin(), magic.end(), start.begin(),
                          [](char a, uint8_t b) { return uint8_t(a) == b; });
    };
    if (startsWith("icns")) return ImageKind::IconFamily;
    if (startsWith("\x89PNG\r\n\x1a\n")) return ImageKind::Png;
    // A drawing says what it is by its name, and starts as XML does.
    const bool svgName = name.size() > 4 && (name.ends_with(".svg") || name.ends_with(".SVG"));
    if (svgName && (startsWith("<") || startsWith("\xEF\xBB\xBF<"))) return ImageKind::Svg;
    return ImageKind::None;
}

// A picture file's own images: a PNG as it is (its smaller sizes scaled from it), a drawing
// drawn at each usual size. Pictures larger than kLargestPicture on a side are not decoded.
constexpr int kLargestPicture = 4096;

// Whether a drawing is drawn from its own bytes alone. An embedded picture that names a file
// would have the drawing code open that file (a FIFO there would never answer), so a drawing
// whose <image> elements take anything but inline data is not drawn.
bool DrawingIsSelfContained(const QByteArray& svg) {
    static const QRegularExpression image(QStringLiteral("<image\\b[^>]*>"));
    static const QRegularExpression reference(
        QStringLiteral("href\\s*=\\s*[\"']\\s*(?!data:)[^\"'\\s]"));
    const QString text = QString::fromUtf8(svg);
    for (auto it = image.globalMatch(text); it.hasNext();)
        if (reference.match(it.next().captured()).hasMatch()) return false;
    return true;
}

std::vector<QImage> ImagesOfPicture(const std::vector<uint8_t>& bytes, ImageKind kind) {
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    if (kind == ImageKind::Svg && !DrawingIsSelfContained(data)) return {};
    std::vector<QImage> images;
    const auto read = [&](int side) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, kind == ImageKind::Png ? "png" : "svg");
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > kLargestPicture || size.height() > kLargestPicture)
            return QImage();
        if (side > 0) reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
        return reader.read();
    };
    if (kind == ImageKind::Png) {
        QImage img = read(0);
        if (img.isNull()) return images;
        QIcon icon(QPixmap::fromImage(img));
        toolbox::IconFamilyBytes family;
        if (toolbox::IconRefToIconFamily(toolbox::IconRef(icon), toolbox::kSelectorAllAvailableData,
                                         family) == toolbox::noErr)
            return toolbox::ReadIconFamilyImages(family);
        return images;
    }
    for (int side : {16, 32, 128, 256, 512}) {
        QImage img = read(side);
        if (!img.isNull()) images.push_back(img);
    }
    return images;
}

// The family made from item's own contents: an icon family's images, or a PNG's or a
// drawing's picture. Empty when item is none of these (only its first bytes are read then).
toolbox::IconFamilyBytes FamilyOfContents(const toolbox::FSSpec& item) {
    std::string path;
    std::vector<uint8_t> start;
    if (toolbox::PathFromFSSpec(item, path) != toolbox::noErr ||
        !toolbox::ReadRegularFileStart(path, 16, start))
        return {};
    const ImageKind kind = KindOfContents(start, item.name.view());
    if (kind == ImageKind::None) return {};
    if (kind == ImageKind::IconFamily) {
        toolbox::IconFamilyBytes contents;
        if (toolbox::ReadIconFile(item, contents) != toolbox::noErr) return {};
        return toolbox::EncodeIconFamily(toolbox::ReadIconFamilyImages(contents));
    }
    std::vector<uint8_t> bytes;
    if (toolbox::ReadRegularFile(path, toolbox::kMaxIconFileSize, bytes) != toolbox::noErr)
        return {};
    return toolbox::EncodeIconFamily(ImagesOfPicture(bytes, kind));
}

} // namespace

toolbox::OSErr MakeIconFamilyFromItem(const toolbox::FSSpec& item, bool useContents,
                                      toolbox::IconFamilyBytes& family) {
    family.clear();
    if (useContents) {
        family = FamilyOfContents(item);
        if (!family.empty()) return toolbox::noErr;
    }
    toolbox::IconRef icon;
    if (toolbox::OSErr err = toolbox::GetIconRefFromFile(item, icon); err != toolbox::noErr)
        return err;
    const toolbox::OSErr err =
        toolbox::IconRefToIconFamily(icon, toolbox::kSelectorAllAvailableData, family);
    toolbox::ReleaseIconRef(icon);
    return err;
}

toolbox::OSErr WriteMenuIconFile(const toolbox::IconFamilyBytes& family) {
    if (family.empty()) return toolbox::paramErr;
    toolbox::FSSpec file;
    if (toolbox::OSErr err = LocateMenuIconFile(file, toolbox::kCreateFolder);
        err != toolbox::noErr && err != toolbox::fnfErr)
        return err;
    toolbox::AppleDouble sidecar;
    sidecar.setFileType(kMenuIconFileType);
    sidecar.setFileCreator(kMenuIconFileCreator);
    sidecar.setFinderFlags(toolbox::kIsInvisible);
    const toolbox::OSErr err = toolbox::ReplaceFileAtomically(file, family, sidecar, false);
    if (err != toolbox::noErr) qCWarning(lcEditor) << "the menu icon could not be written:" << err;
    return err;
}

toolbox::OSErr DeleteMenuIconFile() {
    toolbox::FSSpec file;
    const toolbox::OSErr found = LocateMenuIconFile(file);
    if (found == toolbox::fnfErr || found == toolbox::dirNFErr) return toolbox::noErr;
    if (found != toolbox::noErr) return found;
    const toolbox::OSErr err = toolbox::FSpDelete(file);
    return err == toolbox::fnfErr ? toolbox::noErr : err;
}

toolbox::IconRef ReadMenuIcon() {
    toolbox::FSSpec file;
    toolbox::IconFamilyBytes family;
    toolbox::IconRef icon;
    if (LocateMenuIconFile(file) != toolbox::noErr ||
        toolbox::ReadIconFile(file, family) != toolbox::noErr ||
        toolbox::RegisterIconRefFromIconFamily(kMenuIconCreator, kMenuIconType, family, icon) !=
            toolbox::noErr)
        return {};
    return icon;
}

} // namespace editor
