// Start-up: the names table, the menu pool, the status menu and the tray item.

#include "menu/velquin.h"

#include "menu/logging.h"
#include "menu/menu_entries.h"
#include "toolbox/desktop/gestalt.h"
#include "toolbox/desktop/icon_family.h"
#include "toolbox/desktop/localization.h"
#include "toolbox/desktop/menu_link.h"
#include "toolbox/desktop/processes.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QMenu>

#include <memory>

namespace menu {

std::array<MenuName, 12> gName;
QSystemTrayIcon* theItem = nullptr;
QMenu* gStatusMenu = nullptr;
bool gIsPanther = true;
QImage gStatusImage;
QIcon gStatusIcon;

namespace {

std::unique_ptr<toolbox::MenuLinkServer> gLinkServer;

// Each built-in default ends with its NUL.
constexpr std::string_view kMarkerText{"Browse Volumes\0", 15};

struct NameEntry {
    const char* key;
    std::string_view builtIn;
};
const NameEntry kNames[] = {
    {"menu01", {"Browse Volumes\0", 15}},
    {"menu02", {"Favorites Items\0", 16}},
    {"menu03", {"Velquin\0", 8}},
    {"menu04", {"Open Document\0", 14}},
    {"menu05", {"Open Folder\0", 12}},
    {"menu06", {"Open Web Page\0", 14}},
    {"menu07", {"Home\0", 5}},
    {"menu08", {"Applications\0", 13}},
    {"menu09", {"Favorites\0", 10}},
    {"menu10", {"Developer\0", 10}},
    {"menu12", {"Recent Items\0", 13}},
};

// Every image of the icon family in the file, largest first; empty when it cannot be read.
std::vector<QImage> ImagesFromIconFile(const QString& path) {
    std::vector<uint8_t> bytes;
    if (path.startsWith(QLatin1Char(':'))) { // a built-in resource
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        const QByteArray all = file.readAll();
        bytes.assign(all.begin(), all.end());
    } else if (toolbox::ReadRegularFile(QFile::encodeName(path).toStdString(),
                                        toolbox::kMaxIconFileSize, bytes) != toolbox::noErr) {
        return {}; // never a FIFO or a huge file in its place
    }
    return toolbox::ReadIconFamilyImages(std::span<const uint8_t>(bytes.data(), bytes.size()));
}

// The 16 by 16 picture: the image closest to 16 pixels from above scales down best.
QImage SmallImage(const std::vector<QImage>& images) {
    if (images.empty()) return {};
    QImage best = images.front();
    for (const QImage& img : images)
        if (img.width() >= 16 && img.width() < best.width()) best = img;
    return best.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

// The tray's icon: the family's images up to 256 pixels (a tray draws 16 to 64 device
// pixels; a screen scaled by two takes the larger ones), so that no size is made by
// enlarging a smaller one. A family holding only larger images gives its smallest.
QIcon TrayIcon(const std::vector<QImage>& images) {
    QIcon icon;
    for (const QImage& img : images)
        if (img.width() <= 256 && img.height() <= 256) icon.addPixmap(QPixmap::fromImage(img));
    if (icon.isNull() && !images.empty()) icon.addPixmap(QPixmap::fromImage(images.back()));
    return icon;
}

QDBusConnection LinkConnection(const QString& busConnection) {
    return busConnection.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(busConnection);
}

} // namespace

bool AnotherMenuRunning(const QString& busConnection) {
    QDBusConnection bus = LinkConnection(busConnection);
    if (!bus.isConnected() || !bus.interface()) return false;
    QDBusReply<QString> owner = bus.interface()->serviceOwner(QLatin1String(toolbox::kMenuBusName));
    return owner.isValid() && !owner.value().isEmpty() && owner.value() != bus.baseService();
}

void InitNameEngine(std::string_view key, MenuName& entry, std::string_view builtInDefault) {
    toolbox::Str255 text;
    // A buffer of 30 bytes, its length byte included: at most 29 bytes of text.
    if (toolbox::GetLocalizedString(key, 30, text)) {
        std::string withNul = text.str();
        withNul.push_back('\0');
        entry.assign(withNul);
    } else {
        entry.assign(builtInDefault);
    }
}

void InitName() {
    gName[kMarkerName].assign(kMarkerText);
    for (size_t i = 0; i < std::size(kNames); ++i)
        InitNameEngine(kNames[i].key, gName[i + 1], kNames[i].builtIn);
}

void LoadStatusPicture() {
    std::string folder = toolbox::FolderPath(toolbox::kMenuIconFolderType);
    std::vector<QImage> images =
        ImagesFromIconFile(QString::fromStdString(toolbox::JoinPath(folder, "KRV_Menu.icns")));
    if (images.empty()) images = ImagesFromIconFile(QStringLiteral(":/icons/Menu.icns"));
    gStatusImage = SmallImage(images);
    gStatusIcon = TrayIcon(images);
}

bool awakeFromNib(TrayMode tray, const QString& busConnection) {
    int32_t version = 0;
    gIsPanther = toolbox::Gestalt(toolbox::gestaltSystemVersion, &version) == toolbox::noErr &&
                 version >= 0x1030;
    toolbox::SetCurrentProcessSignature(kMenuSignature);
    // The bus name first: a second Velquin Menu learns at once that it is one. Calls arrive
    // from the event loop, when everything below is in place.
    gLinkServer = std::make_unique<toolbox::MenuLinkServer>([](const toolbox::AppleEvent& e) {
        if (e.eventClass == toolbox::kVelquinMenuEventClass &&
            e.eventID == toolbox::kChangeIconEventID)
            DoChangeIcon(e);
    });
    gLinkServer->setPopupHandler([] { PopUpMenu(); });
    const bool served = gLinkServer->start(busConnection);
    // Another Velquin Menu has the name: this one builds nothing and shows no tray item.
    if (!served && AnotherMenuRunning(busConnection)) return false;
    if (!served)
        qCWarning(lcMenu) << "no session bus to serve on: the menu icon is not updated when the "
                             "editor changes it";

    InitName();
    // The status menu holds the hidden marker item, by which the populate event knows it.
    gStatusMenu = new LevelMenu(0);
    WireMenu(gStatusMenu, 0);
    auto* marker = static_cast<MenuEntry*>(AppendEntry(gStatusMenu, gName[kMarkerName].view()));
    marker->marker = true;
    marker->setVisible(false);
    QObject::connect(gStatusMenu, &QMenu::aboutToShow, gStatusMenu, []() {
        // Labels are escaped for whoever draws them: the tray's host or Qt.
        SetLabelStyle(gTrayOverDBus ? LabelStyle::DBusMenu : LabelStyle::QtMenu);
        MainEventHandler({toolbox::kEventClassMenu, kEventMenuPopulate, gStatusMenu, 0, 0});
    });

    // The module submenus; the Velquin module's entries open submenus of level 1.
    gNewMenu[0] = NewMenu(nullptr, -1);
    gNewMenu[1] = NewMenu(nullptr, 0);
    gNewMenu[2] = NewMenu(nullptr, -1);
    gNewMenu[3] = NewMenu(nullptr, -1);
    for (auto& level : gMenuRef)
        level = nullptr;

    LoadStatusPicture();
    if (tray == TrayMode::WhenATrayIsThere) ShowTrayItemWhenTrayAppears(busConnection);
    if (tray == TrayMode::Always) MakeTrayItem(busConnection);
    return served;
}

void ShutDownMenu() {
    DisposeOptionWindow();
    gLinkServer.reset();
    TakeDownTrayItem();
    for (QMenu*& m : gNewMenu) {
        delete m;
        m = nullptr;
    }
    delete gStatusMenu;
    gStatusMenu = nullptr;
    for (auto& level : gMenuRef)
        level = nullptr;
}

} // namespace menu
