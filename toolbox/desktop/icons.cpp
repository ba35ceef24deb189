#include "toolbox/desktop/icons.h"

#include "toolbox/desktop/desktop_entry.h"
#include "toolbox/desktop/icon_family.h"
#include "toolbox/desktop/location_files.h"
#include "toolbox/desktop/menus.h"
#include "toolbox/files/appledouble.h"
#include "toolbox/files/files.h"
#include "toolbox/files/resources.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace toolbox {

namespace {

struct SystemIcon {
    OSType type;
    std::array<const char*, 3> themeNames; // tried in order; nullptr ends the list
};

const SystemIcon kSystemIcons[] = {
    {kGenericApplicationIcon, {"application-x-executable", nullptr, nullptr}},
    {kGenericFolderIcon, {"folder", "inode-directory", nullptr}},
    {kGenericDocumentIcon, {"text-x-generic", "x-office-document", nullptr}},
    {kInternetLocationHTTPIcon, {"text-html", "applications-internet", nullptr}},
    {kGenericHardDiskIcon, {"drive-harddisk", nullptr, nullptr}},
    {kGenericRemovableMediaIcon, {"drive-removable-media", "media-removable", "drive-harddisk"}},
    {kToolbarFavoritesIcon, {"user-bookmarks", "emblem-favorite", "starred"}},
    {kToolbarHomeIcon, {"user-home", nullptr, nullptr}},
    {kClippingUnknownTypeIcon, {"edit-paste", nullptr, nullptr}},
    {kGenericNetworkIcon, {"network-workgroup", nullptr, nullptr}},
    {kToolbarDesktopFolderIcon, {"user-desktop", nullptr, nullptr}},
    {kFinderIcon, {"system-file-manager", nullptr, nullptr}},
    {kGenericIDiskIcon, {"folder-remote", "network-server", nullptr}},
};

std::recursive_mutex gIconMutex;
std::map<std::pair<OSType, OSType>, QIcon> gRegistry;
std::unordered_map<OSType, QIcon> gSystemCache;
std::unordered_map<std::string, QIcon> gThemeCache; // icon name or absolute image path
std::unordered_map<std::string, QIcon> gMimeCache;  // MIME type name

// A file's type by name depends on nothing else, and a menu shows the same names each time it
// opens: the answer for a name is kept (the icon, and whether the name told no type at all).
struct NameIcon {
    QIcon icon;
    bool untyped;
};
std::unordered_map<std::string, NameIcon> gNameCache; // file name
constexpr size_t kNameCacheLimit = 20000;

void EnsureIconTheme() {
    static bool done = false;
    if (done) return;
    done = true;
    // Without a desktop's platform theme (e.g. the offscreen platform) Qt searches no XDG
    // icon folders and names no theme; add the folders and fall back to the stock theme so
    // MIME and place icons resolve.
    QStringList paths = QIcon::themeSearchPaths();
    QStringList wanted;
    auto join = [](const QString& folder, std::string_view name) {
        return QString::fromStdString(JoinPath(folder.toStdString(), name));
    };
    QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    wanted << join(dataHome.isEmpty() ? join(QDir::homePath(), ".local/share")
                                      : QString::fromLocal8Bit(dataHome),
                   "icons");
    wanted << join(QDir::homePath(), ".icons");
    QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    const QStringList dirs =
        QString::fromLocal8Bit(dataDirs.isEmpty() ? QByteArray("/usr/local/share:/usr/share")
                                                  : dataDirs)
            .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& d : dirs)
        wanted << join(d, "icons");
    bool changed = false;
    for (const QString& w : wanted)
        if (!paths.contains(w)) {
            paths << w;
            changed = true;
        }
    if (changed) QIcon::setThemeSearchPaths(paths);
    if (QIcon::fallbackThemeName().isEmpty() ||
        QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("Adwaita"));
}

QIcon ThemeIcon(const std::string& name) {
    if (name.empty()) return {};
    if (auto it = gThemeCache.find(name); it != gThemeCache.end()) return it->second;
    QIcon icon;
    QString qname = QString::fromStdString(name);
    if (qname.startsWith(QLatin1Char('/'))) {
        if (QFileInfo(qname).isFile()) icon = QIcon(qname);
        if (!icon.isNull() && icon.availableSizes().isEmpty() &&
            !qname.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
            icon = QIcon(); // not an image Qt can read
    } else if (QIcon::hasThemeIcon(qname)) {
        icon = QIcon::fromTheme(qname);
    }
    gThemeCache.emplace(name, icon);
    return icon;
}

QIcon SystemIconFor(OSType type) {
    if (auto it = gSystemCache.find(type); it != gSystemCache.end()) return it->second;
    QIcon icon;
    for (const SystemIcon& s : kSystemIcons) {
        if (s.type != type) continue;
        for (const char* name : s.themeNames) {
            if (!name) break;
            icon = ThemeIcon(name);
            if (!icon.isNull()) break;
        }
        if (icon.isNull()) {
            QString fallback =
                QStringLiteral(":/icons/%1.svg").arg(QString::fromStdString(FourCCToString(type)));
            if (QFileInfo::exists(fallback)) icon = QIcon(fallback);
        }
        break;
    }
    if (!icon.isNull()) gSystemCache.emplace(type, icon);
    return icon;
}

// The file's custom icon: 'icns' -16455 in its resource fork when kHasCustomIcon is set.
QIcon CustomIconOf(const std::string& path) {
    struct stat st {};
    std::string sidecar = SidecarPath(path);
    if (::stat(sidecar.c_str(), &st) != 0) return {}; // the common case: no sidecar at all
    auto ad = ReadSidecar(path);
    if (!ad || !(ad->finderFlags() & kHasCustomIcon) || ad->resourceFork.empty()) return {};
    ResourceFork fork;
    if (ResourceFork::Parse(ad->resourceFork, fork) != noErr) return {};
    const ResourceFork::Resource* res = fork.Get(kIconFamilyType, kCustomIconResource);
    if (!res) return {};
    return IconFromIconFamily(res->data);
}

// A folder's custom icon lives in the file "Icon\r" inside it.
QIcon FolderCustomIconOf(const std::string& path) {
    auto ad = ReadSidecar(path);
    if (!ad || !(ad->finderFlags() & kHasCustomIcon)) return {};
    return CustomIconOf(JoinPath(path, "Icon\r"));
}

// Finder types with icons of their own (Internet locations and clippings the editor makes).
QIcon TypedFileIcon(const std::string& path) {
    struct stat st {};
    if (::stat(SidecarPath(path).c_str(), &st) != 0) return {};
    auto ad = ReadSidecar(path);
    if (!ad) return {};
    if (LocationKindOfFinderType(ad->fileType())) return SystemIconFor(kInternetLocationHTTPIcon);
    switch (ad->fileType()) {
    case FourCC("clpt"):
    case FourCC("clpu"):
        return SystemIconFor(kClippingUnknownTypeIcon);
    case FourCC("APPL"):
        return SystemIconFor(kGenericApplicationIcon);
    default:
        return {};
    }
}

// The user's special folders and their theme icons, read once per home folder (reading the
// XDG user-dirs file for every folder of a long listing would be slow).
const std::vector<std::pair<QString, const char*>>& SpecialFolders() {
    static QString forHome;
    static std::vector<std::pair<QString, const char*>> places;
    const QString home = QDir::cleanPath(QDir::homePath());
    if (home == forHome && !places.empty()) return places;
    forHome = home;
    places.clear();
    places.emplace_back(home, nullptr); // the home folder itself: kToolbarHomeIcon
    const std::pair<QStandardPaths::StandardLocation, const char*> kPlaces[] = {
        {QStandardPaths::DesktopLocation, "user-desktop"},
        {QStandardPaths::DocumentsLocation, "folder-documents"},
        {QStandardPaths::DownloadLocation, "folder-download"},
        {QStandardPaths::MusicLocation, "folder-music"},
        {QStandardPaths::PicturesLocation, "folder-pictures"},
        {QStandardPaths::MoviesLocation, "folder-videos"},
    };
    for (const auto& [location, name] : kPlaces) {
        QString place = QDir::cleanPath(QStandardPaths::writableLocation(location));
        // Unset XDG places resolve to the home folder itself, which keeps its own icon.
        if (!place.isEmpty() && place != home) places.emplace_back(place, name);
    }
    return places;
}

QIcon SpecialFolderIcon(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    for (const auto& [place, name] : SpecialFolders()) {
        if (place != clean) continue;
        if (!name) return SystemIconFor(kToolbarHomeIcon);
        QIcon icon = ThemeIcon(name);
        if (!icon.isNull()) return icon;
    }
    return {};
}

bool IsVolumeRoot(const std::string& path, const struct stat& st) {
    if (path == "/") return true;
    std::string parent = path;
    while (parent.size() > 1 && parent.back() == '/')
        parent.pop_back();
    auto slash = parent.find_last_of('/');
    parent = slash == 0 ? "/" : parent.substr(0, slash);
    struct stat pst {};
    if (::stat(parent.c_str(), &pst) != 0) return false;
    return pst.st_dev != st.st_dev || pst.st_ino == st.st_ino;
}

// A desktop entry's own icon: the one it names, else its kind's.
QIcon NamedDesktopEntryIcon(const std::string& name, bool isLink, bool isApplication) {
    if (!name.empty()) {
        QIcon icon = ThemeIcon(name);
        if (!icon.isNull()) return icon;
    }
    if (isLink) return SystemIconFor(kInternetLocationHTTPIcon);
    if (isApplication) return SystemIconFor(kGenericApplicationIcon);
    return {};
}

QIcon DesktopEntryIcon(const std::string& path) {
    DesktopEntry entry;
    if (DesktopEntry::Load(path, entry) != noErr || !entry.valid()) return {};
    // An entry that is not trusted never shows the icon it names for itself: a link is a
    // location wherever it lies, anything else a document with its type's icon.
    if (!IsTrustedDesktopEntry(path))
        return entry.isLink() ? SystemIconFor(kInternetLocationHTTPIcon) : QIcon();
    return NamedDesktopEntryIcon(entry.value("Icon").value_or(std::string()), entry.isLink(),
                                 entry.isApplication());
}

QMimeType MimeTypeByName(const QString& path) {
    static QMimeDatabase db;
    // By name only: reading the content of every file would make long folder menus slow.
    return db.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
}

QIcon MimeIcon(const QMimeType& mime, bool executable) {
    if (mime.isDefault() && executable) return SystemIconFor(kGenericApplicationIcon);
    std::string key = mime.name().toStdString();
    if (auto it = gMimeCache.find(key); it != gMimeCache.end()) return it->second;
    QIcon icon = ThemeIcon(mime.iconName().toStdString());
    if (icon.isNull()) icon = ThemeIcon(mime.genericIconName().toStdString());
    if (icon.isNull()) icon = SystemIconFor(kGenericDocumentIcon);
    gMimeCache.emplace(key, icon);
    return icon;
}

} // namespace

OSErr ReleaseIconRef(IconRef& icon) {
    icon = IconRef();
    return noErr;
}

OSErr GetIconRef(int16_t /*vRefNum*/, OSType creator, OSType iconType, IconRef& outIcon) {
    return GetIconRef(creator, iconType, outIcon);
}

OSErr GetIconRef(OSType creator, OSType iconType, IconRef& outIcon) {
    std::lock_guard lock(gIconMutex);
    EnsureIconTheme();
    if (auto it = gRegistry.find({creator, iconType}); it != gRegistry.end()) {
        outIcon = IconRef(it->second);
        return noErr;
    }
    QIcon icon = SystemIconFor(iconType);
    if (icon.isNull()) {
        outIcon = IconRef();
        return noSuchIconErr;
    }
    outIcon = IconRef(icon);
    return noErr;
}

OSErr GetIconRefFromFile(const FSSpec& file, IconRef& outIcon) {
    std::string path;
    if (OSErr err = PathFromFSSpec(file, path); err != noErr) {
        outIcon = IconRef();
        return err;
    }
    return GetIconRefFromPath(path, outIcon);
}

OSErr GetIconRefFromPath(const std::string& path, IconRef& outIcon) {
    std::lock_guard lock(gIconMutex);
    EnsureIconTheme();
    outIcon = IconRef();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        struct stat lst {};
        if (::lstat(path.c_str(), &lst) != 0) return fnfErr;
        // A link whose target is gone: shown as a plain document.
        outIcon = IconRef(SystemIconFor(kGenericDocumentIcon));
        return noErr;
    }
    QIcon icon;
    if (S_ISDIR(st.st_mode)) {
        icon = FolderCustomIconOf(path);
        if (icon.isNull() && IsVolumeRoot(path, st)) icon = SystemIconFor(kGenericHardDiskIcon);
        if (icon.isNull() && path.size() > 4 && path.ends_with(".app"))
            icon = SystemIconFor(kGenericApplicationIcon);
        if (icon.isNull()) icon = SpecialFolderIcon(QString::fromStdString(path));
        if (icon.isNull()) icon = SystemIconFor(kGenericFolderIcon);
    } else {
        icon = CustomIconOf(path);
        if (icon.isNull() && HasDesktopSuffix(path)) icon = DesktopEntryIcon(path);
        if (icon.isNull()) icon = TypedFileIcon(path);
        // A shortcut by its name and its content: a file only named like one is a document.
        if (icon.isNull() && HasLocationSuffix(PathLeaf(path)) && ReadLocationFile(path))
            icon = SystemIconFor(kInternetLocationHTTPIcon);
        if (icon.isNull()) {
            bool executable = S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
            icon = MimeIcon(MimeTypeByName(QString::fromStdString(path)), executable);
        }
    }
    if (icon.isNull()) return noSuchIconErr;
    outIcon = IconRef(icon);
    return noErr;
}

OSErr GetIconRefForListedEntry(const std::string& path, bool isFolder, bool isSymlink,
                               bool hasSidecar, IconRef& outIcon) {
    // Links, files with Finder information (custom icons, types), desktop entries and location
    // files need a look at the file; so do folders, whose icon may tell a place or a volume.
    if (isSymlink || hasSidecar || isFolder || HasDesktopSuffix(path) || HasLocationSuffix(path))
        return GetIconRefFromPath(path, outIcon);
    std::lock_guard lock(gIconMutex);
    EnsureIconTheme();
    const std::string name = PathLeaf(path);
    auto known = gNameCache.find(name);
    if (known == gNameCache.end()) {
        QMimeType mime = MimeTypeByName(QString::fromStdString(name));
        if (gNameCache.size() >= kNameCacheLimit) gNameCache.clear();
        known = gNameCache.emplace(name, NameIcon{MimeIcon(mime, false), mime.isDefault()}).first;
    }
    QIcon icon = known->second.icon;
    if (known->second.untyped) {
        // A name that tells nothing: a program is known by its execute bits.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
            icon = SystemIconFor(kGenericApplicationIcon);
    }
    outIcon = IconRef(icon);
    return icon.isNull() ? noSuchIconErr : noErr;
}

OSErr GetIconRefForDesktopEntryIcon(const std::string& iconName, bool isLink, IconRef& outIcon) {
    std::lock_guard lock(gIconMutex);
    EnsureIconTheme();
    const QIcon icon = NamedDesktopEntryIcon(iconName, isLink, !isLink);
    outIcon = IconRef(icon);
    return icon.isNull() ? noSuchIconErr : noErr;
}

OSErr RegisterIconRefFromIconFamily(OSType creator, OSType iconType,
                                    std::span<const uint8_t> family, IconRef& outIcon) {
    outIcon = IconRef();
    QIcon icon = IconFromIconFamily(family);
    if (icon.isNull()) return paramErr;
    std::lock_guard lock(gIconMutex);
    gRegistry[{creator, iconType}] = icon;
    outIcon = IconRef(icon);
    return noErr;
}

OSErr RegisterIconRefFromIconFile(OSType creator, OSType iconType, const FSSpec& iconFile,
                                  IconRef& outIcon) {
    std::string path;
    if (OSErr err = PathFromFSSpec(iconFile, path); err != noErr) {
        outIcon = IconRef();
        return err;
    }
    return RegisterIconRefFromPath(creator, iconType, path, outIcon);
}

OSErr RegisterIconRefFromPath(OSType creator, OSType iconType, const std::string& path,
                              IconRef& outIcon) {
    outIcon = IconRef();
    FSSpec spec;
    if (OSErr err = FSSpecFromPath(path, spec); err != noErr) return err;
    std::vector<uint8_t> bytes;
    // A listed ".icns" may be anything: never a FIFO, never more than an icon file holds.
    if (OSErr err = ReadRegularFile(path, kMaxIconFileSize, bytes); err != noErr) return err;
    return RegisterIconRefFromIconFamily(creator, iconType, bytes, outIcon);
}

OSErr RegisterIconRef(OSType creator, OSType iconType, const IconRef& icon) {
    if (icon.isNull()) return paramErr;
    std::lock_guard lock(gIconMutex);
    gRegistry[{creator, iconType}] = icon.icon();
    return noErr;
}

OSErr UnregisterIconRef(OSType creator, OSType iconType) {
    std::lock_guard lock(gIconMutex);
    return gRegistry.erase({creator, iconType}) ? noErr : noSuchIconErr;
}

QPixmap IconPixmap(const IconRef& icon, int size, IconTransformType transform) {
    if (icon.isNull() || size <= 0) return {};
    QIcon::Mode mode = (transform & kTransformDisabled) ? QIcon::Disabled : QIcon::Normal;
    QPixmap pm = icon.icon().pixmap(QSize(size, size), 1.0, mode);
    if (pm.isNull()) return pm;
    QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.width() != size || img.height() != size) {
        // Icons made of fixed sizes never enlarge themselves: scale to the box and centre.
        QImage scaled = img.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QImage boxed(size, size, QImage::Format_ARGB32_Premultiplied);
        boxed.fill(Qt::transparent);
        QPainter p(&boxed);
        p.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
        p.end();
        img = boxed;
    }
    if (transform & kTransformSelected) {
        // Selected icons are drawn darkened, over their own shape only.
        QPainter p(&img);
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(img.rect(), QColor(0, 0, 0, 90));
        p.end();
    }
    return QPixmap::fromImage(img);
}

OSErr PlotIconRef(QPainter& painter, const QRect& rect, IconAlignmentType /*align*/,
                  IconTransformType transform, const IconRef& icon) {
    if (icon.isNull()) return invalidIconRefErr;
    if (rect.isEmpty()) return paramErr;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int side = std::min(rect.width(), rect.height());
    QPixmap pm = IconPixmap(icon, int(side * dpr + 0.5), transform);
    if (pm.isNull()) return noSuchIconErr;
    pm.setDevicePixelRatio(dpr);
    QRect target(0, 0, side, side);
    target.moveCenter(rect.center());
    painter.drawPixmap(target, pm);
    return noErr;
}

OSErr SetMenuItemIconRef(QMenu* menu, uint16_t index, const IconRef& icon) {
    return SetMenuItemIcon(menu, index, icon.icon());
}

void FlushIconCaches() {
    std::lock_guard lock(gIconMutex);
    gSystemCache.clear();
    gThemeCache.clear();
    gMimeCache.clear();
    gNameCache.clear();
}

} // namespace toolbox
