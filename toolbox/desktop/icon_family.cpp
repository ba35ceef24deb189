#include "toolbox/desktop/icon_family.h"

#include "toolbox/files/byte_reader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace toolbox {

namespace {

constexpr OSType kIcnsMagic = FourCC("icns");

struct ElementKind {
    int size;
    OSType image;
    OSType mask; // 0 for PNG elements
};

// The sizes we write, and how.
constexpr std::array<ElementKind, 8> kElementKinds{{
    {16, FourCC("is32"), FourCC("s8mk")},
    {32, FourCC("il32"), FourCC("l8mk")},
    {48, FourCC("ih32"), FourCC("h8mk")},
    {64, FourCC("icp6"), 0},
    {128, FourCC("ic07"), 0},
    {256, FourCC("ic08"), 0},
    {512, FourCC("ic09"), 0},
    {1024, FourCC("ic10"), 0},
}};

void PutElement(std::vector<uint8_t>& out, OSType type, const std::vector<uint8_t>& data) {
    ByteWriter(out).u32(type).u32(uint32_t(data.size() + 8)).bytes(data);
}

// The family's header: its magic and the length it declares for itself.
bool ReadFamilyHeader(std::span<const uint8_t> family, uint32_t& declared) {
    const ByteReader in(family);
    uint32_t magic = 0;
    return in.u32At(0, magic) && magic == kIcnsMagic && in.u32At(4, declared);
}

// Literal-only packing: never shorter than the input, used when the normal packing would
// come out exactly as long as unpacked data (which readers take for uncompressed data).
std::vector<uint8_t> PackLiteral(std::span<const uint8_t> channel) {
    std::vector<uint8_t> out;
    std::size_t i = 0;
    while (i < channel.size()) {
        std::size_t n = std::min<std::size_t>(128, channel.size() - i);
        out.push_back(uint8_t(n - 1));
        out.insert(out.end(), channel.begin() + i, channel.begin() + i + n);
        i += n;
    }
    return out;
}

// A square ARGB image of size s: img scaled to fit, centred on transparency.
QImage ToSquare(const QImage& img, int s) {
    QImage src = img.convertToFormat(QImage::Format_ARGB32);
    if (src.width() == s && src.height() == s) return src;
    QImage scaled = src.scaled(s, s, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage out(s, s, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage((s - scaled.width()) / 2, (s - scaled.height()) / 2, scaled);
    p.end();
    return out;
}

std::vector<uint8_t> EncodeRleElement(const QImage& square, std::vector<uint8_t>& mask) {
    const int s = square.width();
    const std::size_t n = std::size_t(s) * std::size_t(s);
    std::array<std::vector<uint8_t>, 3> channels;
    for (auto& c : channels)
        c.reserve(n);
    mask.clear();
    mask.reserve(n);
    for (int y = 0; y < s; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(square.constScanLine(y));
        for (int x = 0; x < s; ++x) {
            channels[0].push_back(uint8_t(qRed(line[x])));
            channels[1].push_back(uint8_t(qGreen(line[x])));
            channels[2].push_back(uint8_t(qBlue(line[x])));
            mask.push_back(uint8_t(qAlpha(line[x])));
        }
    }
    std::vector<uint8_t> data;
    for (const auto& c : channels) {
        auto packed = PackIconChannel(c);
        data.insert(data.end(), packed.begin(), packed.end());
    }
    if (data.size() == n * 3) {
        data.clear();
        for (const auto& c : channels) {
            auto packed = PackLiteral(c);
            data.insert(data.end(), packed.begin(), packed.end());
        }
    }
    return data;
}

std::vector<uint8_t> EncodePng(const QImage& square) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!square.save(&buffer, "PNG")) return {};
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

int KindIndexForSize(int s) {
    for (std::size_t i = 0; i < kElementKinds.size(); ++i)
        if (kElementKinds[i].size == s) return int(i);
    return -1;
}

bool LooksLikeFamily(std::span<const uint8_t> family) {
    uint32_t declared = 0;
    return ReadFamilyHeader(family, declared) && declared == family.size();
}

} // namespace

std::vector<uint8_t> PackIconChannel(std::span<const uint8_t> channel) {
    std::vector<uint8_t> out;
    std::size_t i = 0;
    const std::size_t n = channel.size();
    while (i < n) {
        // A run of three or more equal bytes becomes a repeat record.
        std::size_t run = 1;
        while (i + run < n && run < 130 && channel[i + run] == channel[i])
            ++run;
        if (run >= 3) {
            out.push_back(uint8_t(run + 125));
            out.push_back(channel[i]);
            i += run;
            continue;
        }
        // Otherwise copy literally up to the next run of three (or 128 bytes).
        std::size_t start = i;
        std::size_t len = 0;
        while (i < n && len < 128) {
            if (i + 2 < n && channel[i] == channel[i + 1] && channel[i] == channel[i + 2]) break;
            ++i;
            ++len;
        }
        out.push_back(uint8_t(len - 1));
        out.insert(out.end(), channel.begin() + start, channel.begin() + start + len);
    }
    return out;
}

bool UnpackIconChannel(std::span<const uint8_t> packed, std::size_t expected,
                       std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(expected);
    ByteReader in(packed);
    while (out.size() < expected) {
        uint8_t op = 0;
        if (!in.u8(op)) return false;
        if (op < 0x80) { // op + 1 bytes as they are
            const std::size_t count = std::size_t(op) + 1;
            std::span<const uint8_t> literal;
            if (out.size() + count > expected || !in.bytes(count, literal)) return false;
            out.insert(out.end(), literal.begin(), literal.end());
        } else { // op - 125 times the next byte
            const std::size_t count = std::size_t(op) - 125;
            uint8_t repeated = 0;
            if (out.size() + count > expected || !in.u8(repeated)) return false;
            out.insert(out.end(), count, repeated);
        }
    }
    return true;
}

std::vector<QImage> ReadIconFamilyImages(std::span<const uint8_t> family) {
    std::vector<QImage> images;
    // Qt's reader is lenient about the header; we insist on it so that arbitrary bytes are
    // never handed to the decoder as a family.
    uint32_t declared = 0;
    if (!ReadFamilyHeader(family, declared)) return images;
    if (declared < 8 || declared > family.size()) return images;

    QByteArray bytes(reinterpret_cast<const char*>(family.data()), qsizetype(declared));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "icns");
    if (!reader.canRead()) return images;
    const int count = reader.imageCount();
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i)) break;
        QImage img = reader.read();
        if (!img.isNull() && img.width() > 0 && img.height() > 0) images.push_back(img);
    }
    std::stable_sort(images.begin(), images.end(), [](const QImage& a, const QImage& b) {
        return a.width() * a.height() > b.width() * b.height();
    });
    return images;
}

QIcon IconFromIconFamily(std::span<const uint8_t> family) {
    QIcon icon;
    for (const QImage& img : ReadIconFamilyImages(family))
        icon.addPixmap(QPixmap::fromImage(img));
    return icon;
}

IconFamilyBytes EncodeIconFamily(const std::vector<QImage>& images) {
    std::array<QImage, kElementKinds.size()> bySize;
    std::vector<const QImage*> others;
    for (const QImage& img : images) {
        if (img.isNull() || img.width() <= 0 || img.height() <= 0) continue;
        int k = img.width() == img.height() ? KindIndexForSize(img.width()) : -1;
        if (k >= 0 && bySize[std::size_t(k)].isNull())
            bySize[std::size_t(k)] = ToSquare(img, img.width());
        else if (k < 0)
            others.push_back(&img);
    }
    // Other images go to the nearest free size (the smaller on a tie).
    for (const QImage* img : others) {
        const int s = std::max(img->width(), img->height());
        int best = -1;
        for (std::size_t i = 0; i < kElementKinds.size(); ++i) {
            if (!bySize[i].isNull()) continue;
            if (best < 0 || std::abs(kElementKinds[i].size - s) <
                                std::abs(kElementKinds[std::size_t(best)].size - s))
                best = int(i);
        }
        if (best < 0) break;
        bySize[std::size_t(best)] = ToSquare(*img, kElementKinds[std::size_t(best)].size);
    }

    std::vector<uint8_t> body;
    for (std::size_t i = 0; i < kElementKinds.size(); ++i) {
        if (bySize[i].isNull()) continue;
        const ElementKind& kind = kElementKinds[i];
        if (kind.mask) {
            std::vector<uint8_t> mask;
            auto data = EncodeRleElement(bySize[i], mask);
            PutElement(body, kind.image, data);
            PutElement(body, kind.mask, mask);
        } else {
            auto png = EncodePng(bySize[i]);
            if (png.empty()) continue;
            PutElement(body, kind.image, png);
        }
    }
    if (body.empty()) return {};
    IconFamilyBytes family;
    family.reserve(body.size() + 8);
    ByteWriter(family).u32(kIcnsMagic).u32(uint32_t(body.size() + 8)).bytes(body);
    return family;
}

OSErr IconRefToIconFamily(const IconRef& icon, IconSelectorValue /*whichIcons*/,
                          IconFamilyBytes& outFamily) {
    outFamily.clear();
    if (icon.isNull()) return noSuchIconErr;
    const QIcon& q = icon.icon();
    // The sizes a family usually carries, and any other standard size the icon holds itself.
    // Each is asked of the icon at its own size, so that a scalable or theme icon is drawn
    // for it (small sizes stay sharp) and a set of images gives its nearest one.
    std::vector<int> sizes{16, 32, 128, 256, 512};
    for (const QSize& s : q.availableSizes())
        if (s.width() == s.height() && KindIndexForSize(s.width()) >= 0 &&
            std::find(sizes.begin(), sizes.end(), s.width()) == sizes.end())
            sizes.push_back(s.width());
    std::vector<QImage> images;
    for (int s : sizes) {
        QImage img = q.pixmap(QSize(s, s), 1.0).toImage();
        if (!img.isNull()) images.push_back(ToSquare(img, s));
    }
    outFamily = EncodeIconFamily(images);
    return outFamily.empty() ? noSuchIconErr : noErr;
}

OSErr WriteIconFile(const IconFamilyBytes& family, const FSSpec& file) {
    if (!LooksLikeFamily(family)) return paramErr;
    return ReplaceDataForkAtomically(file, family, 0, 0);
}

OSErr ReadIconFile(const FSSpec& file, IconFamilyBytes& outFamily) {
    outFamily.clear();
    std::string path;
    if (OSErr err = PathFromFSSpec(file, path); err != noErr) return err;
    // The header first: a file that is not a family (a video chosen by mistake, say) is never
    // read whole.
    std::vector<uint8_t> bytes;
    if (!ReadRegularFileStart(path, 8, bytes)) return ioErr;
    uint32_t declared = 0;
    if (!ReadFamilyHeader(bytes, declared) || declared < 8 || declared > kMaxIconFileSize)
        return paramErr;
    if (OSErr err = ReadRegularFile(path, kMaxIconFileSize, bytes); err != noErr) return err;
    if (!ReadFamilyHeader(bytes, declared)) return paramErr;
    outFamily = std::move(bytes);
    return noErr;
}

} // namespace toolbox
