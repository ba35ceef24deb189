#pragma once
// Icon Services: icon references, the icons of files, the system icon types, a registry of
// icons by creator and type, and drawing with the platform's transforms.
//
// An IconRef is a value wrapping a QIcon (cheap to copy). File icons come from the file's
// own custom icon (its 'icns' -16455 resource when the Finder flag kHasCustomIcon is set),
// a desktop entry's Icon=, or the MIME type's icon from the icon theme; lookups are cached
// per kind (MIME type, theme name), not per file, so a menu of thousands of files costs a
// handful of theme lookups. The system icon types map to theme names with bundled
// fallbacks (":/icons/<type>.svg").

#include "toolbox/files/files.h"
#include "toolbox/files/resources.h" // kCustomIconResource
#include "toolbox/files/types.h"

#include <QIcon>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class QPainter;
class QRect;
class QMenu;

namespace toolbox {

inline constexpr OSErr noSuchIconErr = -2582;
inline constexpr OSErr invalidIconRefErr = -2580;

class IconRef {
public:
    IconRef() = default;
    explicit IconRef(QIcon icon) : icon_(std::move(icon)) {}
    const QIcon& icon() const { return icon_; }
    bool isNull() const { return icon_.isNull(); }
    explicit operator bool() const { return !icon_.isNull(); }

private:
    QIcon icon_;
};

// Kept for the platform's call sites: icon references are values, releasing clears one.
OSErr ReleaseIconRef(IconRef& icon);

// Creators and types of the system icons.
inline constexpr OSType kSystemIconsCreator = FourCC("macs");
inline constexpr OSType kGenericApplicationIcon = FourCC("APPL");
inline constexpr OSType kGenericFolderIcon = FourCC("fldr");
inline constexpr OSType kGenericDocumentIcon = FourCC("docu");
inline constexpr OSType kInternetLocationHTTPIcon = FourCC("ilht");
inline constexpr OSType kGenericHardDiskIcon = FourCC("hdsk");
inline constexpr OSType kGenericRemovableMediaIcon = FourCC("rmov");
inline constexpr OSType kToolbarFavoritesIcon = FourCC("tfav");
inline constexpr OSType kToolbarHomeIcon = FourCC("thom");
inline constexpr OSType kClippingUnknownTypeIcon = FourCC("clps");
inline constexpr OSType kGenericNetworkIcon = FourCC("gnet");
inline constexpr OSType kToolbarDesktopFolderIcon = FourCC("desk");
inline constexpr OSType kFinderIcon = FourCC("FNDR");
inline constexpr OSType kGenericIDiskIcon = FourCC("idsk");

inline constexpr ResType kIconFamilyType = FourCC("icns");

// The icon for creator/type: a registered icon first, then the system icon types (any
// creator). noSuchIconErr for other types. vRefNum is accepted and ignored.
OSErr GetIconRef(int16_t vRefNum, OSType creator, OSType iconType, IconRef& outIcon);
OSErr GetIconRef(OSType creator, OSType iconType, IconRef& outIcon);

// The icon the file manager shows for a file, folder or volume. fnfErr when it is missing.
OSErr GetIconRefFromFile(const FSSpec& file, IconRef& outIcon);
OSErr GetIconRefFromPath(const std::string& path, IconRef& outIcon);
// The icon of an entry of a folder listing (ListFolder), looking at the file only where the
// listing cannot tell: a plain file without a sidecar gets its kind's icon by its name alone
// (and by its execute bits when the name tells nothing); anything else is GetIconRefFromPath.
OSErr GetIconRefForListedEntry(const std::string& path, bool isFolder, bool isSymlink,
                               bool hasSidecar, IconRef& outIcon);
// The icon of a trusted desktop entry already read, without a sidecar: its Icon value (a theme
// name or an absolute image path) when the theme has it, else the generic application icon
// (the Internet location icon for isLink). The same as GetIconRefFromPath for that file.
OSErr GetIconRefForDesktopEntryIcon(const std::string& iconName, bool isLink, IconRef& outIcon);

// The registry: an icon made from an icon family (bytes of an .icns file or 'icns'
// resource) or an .icns file, kept under creator/type until unregistered. Registering again
// replaces it. A family Qt cannot read gives paramErr and registers nothing.
OSErr RegisterIconRefFromIconFamily(OSType creator, OSType iconType,
                                    std::span<const uint8_t> family, IconRef& outIcon);
OSErr RegisterIconRefFromIconFile(OSType creator, OSType iconType, const FSSpec& iconFile,
                                  IconRef& outIcon);
OSErr RegisterIconRefFromPath(OSType creator, OSType iconType, const std::string& path,
                              IconRef& outIcon);
// Registers an icon already made (an icon family drawn as SVG, say).
OSErr RegisterIconRef(OSType creator, OSType iconType, const IconRef& icon);
OSErr UnregisterIconRef(OSType creator, OSType iconType);

// Transforms.
using IconTransformType = uint32_t;
inline constexpr IconTransformType kTransformNone = 0;
inline constexpr IconTransformType kTransformDisabled = 1;
inline constexpr IconTransformType kTransformSelected = 0x4000;
using IconAlignmentType = int16_t;
inline constexpr IconAlignmentType kAlignNone = 0;

// Draws icon into rect (scaled to fit, centred) with the transform: disabled dims it as
// disabled controls are drawn, selected darkens it as the platform drew selected icons.
OSErr PlotIconRef(QPainter& painter, const QRect& rect, IconAlignmentType align,
                  IconTransformType transform, const IconRef& icon);
// The pixmap PlotIconRef would draw at size x size device pixels.
QPixmap IconPixmap(const IconRef& icon, int size, IconTransformType transform);

// The icon as the item's icon of a menu (1-based index).
OSErr SetMenuItemIconRef(QMenu* menu, uint16_t index, const IconRef& icon);

// Drops the per-kind caches (after the icon theme changed; tests).
void FlushIconCaches();

} // namespace toolbox
