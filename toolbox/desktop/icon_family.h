#pragma once
// Icon families: the Apple icon family format (.icns), read through Qt's ICNS image plugin
// and written by our own encoder, since Qt writes a single image and a family carries every
// size it has.
//
// Written layout: 'icns', the big-endian 32-bit length of the whole family, then one element
// per image (four-character type, big-endian 32-bit length including its 8-byte header,
// data): 16 and 32 pixels as RLE-compressed is32/il32 with s8mk/l8mk masks, 48 as ih32 +
// h8mk, and 64, 128, 256, 512, 1024 as PNG (icp6, ic07, ic08, ic09, ic10). The 32-bit
// channel data is always compressed: Qt misreads uncompressed channel data.

#include "toolbox/desktop/icons.h"
#include "toolbox/files/files.h"
#include "toolbox/files/types.h"

#include <QImage>

#include <cstdint>
#include <span>
#include <vector>

namespace toolbox {

using IconFamilyBytes = std::vector<uint8_t>;
using IconSelectorValue = uint32_t;
inline constexpr IconSelectorValue kSelectorAllAvailableData = 0xFFFFFFFF;

// Every image of a family, largest first; empty when Qt cannot read it.
std::vector<QImage> ReadIconFamilyImages(std::span<const uint8_t> family);
// A QIcon holding every image of the family (null when none could be read).
QIcon IconFromIconFamily(std::span<const uint8_t> family);

// Encodes images into a family. Square images of the sizes above are stored as they are;
// any other image is scaled to the nearest of those sizes not already present. Images that
// are null are skipped. An empty result means nothing could be encoded.
IconFamilyBytes EncodeIconFamily(const std::vector<QImage>& images);

// The family of an icon: the usual sizes 16, 32, 128, 256 and 512, and any other standard
// size the icon holds itself (QIcon::availableSizes). Each size is asked of the icon, so a
// scalable or theme icon is drawn at it; a set of images gives its nearest image, scaled.
// noSuchIconErr for a null icon.
OSErr IconRefToIconFamily(const IconRef& icon, IconSelectorValue whichIcons,
                          IconFamilyBytes& outFamily);

// Writes the family as file's data fork (replacing it atomically; the file is created with
// no type and creator when it is missing). paramErr for bytes that are not a family.
[[nodiscard]] OSErr WriteIconFile(const IconFamilyBytes& family, const FSSpec& file);
// Icon files are read only when they are regular files of at most kMaxIconFileSize bytes (an
// icon family with every size up to 1024 pixels is a few MiB) that start with the family's
// magic and a length within that bound; memFullErr for a larger file, paramErr for one that
// is not a family (nothing of it is read beyond its first 8 bytes), ioErr for anything that
// is not a regular file.
inline constexpr std::size_t kMaxIconFileSize = std::size_t(16) << 20;
OSErr ReadIconFile(const FSSpec& file, IconFamilyBytes& outFamily);

// The RLE scheme of the 32-bit elements (one channel at a time): a byte below 0x80 copies
// the next n + 1 bytes, a byte of 0x80 or above repeats the next byte n - 125 times.
std::vector<uint8_t> PackIconChannel(std::span<const uint8_t> channel);
// Unpacks exactly expected bytes; false on truncated or overlong input.
bool UnpackIconChannel(std::span<const uint8_t> packed, std::size_t expected,
                       std::vector<uint8_t>& out);

} // namespace toolbox
