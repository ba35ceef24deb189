// velquin-tray-host: a small StatusNotifierItem host for demonstrations on a virtual X server.
//
//   velquin-tray-host --menu-shot FILE [--open LABEL]... [--timeout SECONDS]
//       Plays the StatusNotifierWatcher on the session bus (start it before the tray program),
//       waits for an item to register, fetches its menu over DBusMenu as a tray does
//       (AboutToShow, then GetLayout, level by level), shows it on screen with the submenus
//       named by --open opened one inside the other, and writes a picture of the screen.
//       It prints "watching" once the watcher is on the bus.
//   velquin-tray-host --screenshot FILE
//       Writes a picture of the whole screen.

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// MenuShot owns one of these and polls items() while Pump runs the event loop, which is where
// registrations arrive. items_ and paths_ are parallel lists: the entries at one index are the bus
// name and object path of the same item.
class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    QStringList items() const { return items_; }
    // Fixed at true, so a tray program that looks for a host before it registers finds one.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    // QtDBus fills in the trailing message itself, so callers pass just the string. The call
    // "/demo/Item" from connection ":1.42" stores ":1.42" and "/demo/Item"; the call
    // "org.demo.Tray" stores that name with the default path "/StatusNotifierItem".
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        // A path in place of a name: the item lives at that path on the caller's connection.
        const bool isPath = service.startsWith(QLatin1Char('/'));
        items_ << (isPath ? message.service() : service);
        paths_ << (isPath ? service : QStringLiteral("/StatusNotifierItem"));
    }
    // Accepted so that such a call gets an ordinary reply; nothing is recorded.
    void RegisterStatusNotifierHost(const QString&) {}

public:
    QStringList paths_;

private:
    QStringList items_;
};

// One node of a DBusMenu layout. The protocol leaves out properties that have their default value,
// so readers of props must supply the default themselves.
struct MenuItem {
    int id = 0;
    QVariantMap props;
    QList<MenuItem> children;
};

// Reads one (ia{sv}av) structure. Extraction moves the argument's read position, so the order must
// match that signature: id, properties, then children. Each child is a variant wrapping another
// such structure, hence the unwrapping before the recursion, which ends at an item whose child
// array is empty.
MenuItem ParseItem(const QDBusArgument& arg) {
    MenuItem item;
    arg.beginStructure();
    arg >> item.id >> item.props;
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        item.children << ParseItem(child.variant().value<QDBusArgument>());
    }
    arg.endArray();
    arg.endStructure();
    return item;
}

// DBusMenu marks a mnemonic with "_" and writes a literal "_" as "__"; Qt uses "&".
QString QtText(const QString& label) {
    QString out;
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar c = label[i];
        // An underscore takes the next character with it: "_Open" becomes "&Open" and "a__b"
        // becomes "a_b". One at the very end has no partner and is copied as it is. Literal
        // ampersands are doubled on both branches, so "R&D" becomes "R&&D" and Qt does not take it
        // for a mnemonic.
        if (c == QLatin1Char('_') && i + 1 < label.size()) {
            ++i;
            if (label[i] != QLatin1Char('_')) out += QLatin1Char('&');
            out += label[i] == QLatin1Char('&') ? QStringLiteral("&&") : QString(label[i]);
        } else {
            out += c == QLatin1Char('&') ? QStringLiteral("&&") : QString(c);
        }
    }
    return out;
}

QString ShownText(const QString& label) {
    QString text = QtText(label);
    // Doubled ampersands are parked as \x01 while the single ones, the mnemonic marks, are
    // removed; otherwise a literal "&" would be lost with them.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Talks to one tray item with blocking calls. findMenu() must succeed before open() is used,
// because it sets the menuPath_ that call() addresses.
class Host {
public:
    Host(QString service, QString itemPath) : service_(std::move(service)), itemPath_(itemPath) {}

    bool findMenu() {
        QDBusMessage get = QDBusMessage::createMethodCall(
            service_, itemPath_, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
        const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
        if (reply.type() != QDBusMessage::ReplyMessage) return false;
        // Get answers with a variant, so the object path is unwrapped from a QDBusVariant. A
        // missing or differently typed value ends up as an empty path, which counts as no menu.
        menuPath_ = qvariant_cast<QDBusObjectPath>(
                        reply.arguments().value(0).value<QDBusVariant>().variant())
                        .path();
        return !menuPath_.isEmpty();
    }

    // The item's direct children, after AboutToShow has let the program fill them.
    std::optional<MenuItem> open(int id) {
        // The reply is ignored, so a program that answers AboutToShow with an error still has its
        // layout read.
        call(QStringLiteral("AboutToShow"), {id});
        // Depth 1 asks for direct children only, and the empty name list asks for all properties.
        // The reply holds the layout's revision first and the layout itself second.
        const QDBusMessage reply = call(QStringLiteral("GetLayout"), {id, 1, QStringList()});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
            return std::nullopt;
        return ParseItem(reply.arguments()[1].value<QDBusArgument>());
    }

private:
    QDBusMessage call(const QString& method, const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createMethodCall(
            service_, menuPath_, QStringLiteral("com.canonical.dbusmenu"), method);
        m.setArguments(args);
        return QDBusConnection::sessionBus().call(m, QDBus::Block, 20000);
    }

    QString service_, itemPath_, menuPath_;
};

// Fills menu with the visible children of item, as a tray shows them. Entries with a submenu
// get an empty one, filled when it is opened.
void Fill(QMenu* menu, const MenuItem& item, QMap<QAction*, int>& ids) {
    for (const MenuItem& child : item.children) {
        const QVariantMap& p = child.props;
        if (!p.value(QStringLiteral("visible"), true).toBool()) continue;
        if (p.value(QStringLiteral("type")).toString() == QLatin1String("separator")) {
            menu->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (p.value(QStringLiteral("children-display")).toString() == QLatin1String("submenu")) {
            // The parent menu owns the submenu, so destroying the top menu frees the whole tree.
            action = menu->addMenu(new QMenu(menu));
        } else {
            action = menu->addAction(QString());
        }
        action->setText(QtText(p.value(QStringLiteral("label")).toString()));
        action->setEnabled(p.value(QStringLiteral("enabled"), true).toBool());
        const QByteArray png = p.value(QStringLiteral("icon-data")).toByteArray();
        QPixmap pixmap;
        // Embedded image data wins over a theme name; data that cannot be decoded falls through to
        // the name.
        if (!png.isEmpty() && pixmap.loadFromData(png)) {
            action->setIcon(QIcon(pixmap));
        } else if (p.contains(QStringLiteral("icon-name"))) {
            action->setIcon(QIcon::fromTheme(p.value(QStringLiteral("icon-name")).toString()));
        }
        const QString toggle = p.value(QStringLiteral("toggle-type")).toString();
        if (!toggle.isEmpty()) {
            action->setCheckable(true);
            // Only state 1 is shown as checked; 0 and the indeterminate states look unchecked.
            action->setChecked(p.value(QStringLiteral("toggle-state")).toInt() == 1);
        }
        // MenuShot needs this id to fetch the submenu behind an action. Hidden entries and
        // separators never get here.
        ids.insert(action, child.id);
    }
}

// Keeps events flowing for at least ms milliseconds, so that menus are drawn and registrations
// delivered. The short sleep keeps the loop from using a whole processor.
void Pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

bool Screenshot(const QString& file) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    return screen->grabWindow(0).save(file, "PNG");
}

int Fail(const QString& why) {
    std::fprintf(stderr, "velquin-tray-host: %s\n", qPrintable(why));
    return 1;
}

// An empty path pictures just the top menu. Any failure on the way returns 1 with no picture
// written.
int MenuShot(const QString& file, const QStringList& path, int timeoutSeconds) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return Fail(QStringLiteral("no session bus"));
    Watcher watcher;
    if (!bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")) ||
        !bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties))
        return Fail(QStringLiteral("cannot play the StatusNotifierWatcher on the session bus"));
    std::printf("watching\n");
    // Standard output is buffered when it is a pipe, so a script waiting for this line would not
    // see it without the flush.
    std::fflush(stdout);

    QElapsedTimer waited;
    waited.start();
    while (watcher.items().isEmpty() && waited.elapsed() < timeoutSeconds * 1000)
        Pump(50);
    if (watcher.items().isEmpty()) return Fail(QStringLiteral("no tray item registered"));

    Host host(watcher.items().first(), watcher.paths_.first());
    if (!host.findMenu()) return Fail(QStringLiteral("the tray item has no menu"));
    // Id 0 is the root of a DBusMenu tree.
    std::optional<MenuItem> level = host.open(0);
    if (!level) return Fail(QStringLiteral("the menu's layout could not be read"));

    // The top menu opens below the top-right corner, where a panel's tray would be, leaving
    // room on its right for two levels of submenus.
    QMap<QAction*, int> ids;
    auto top = std::make_unique<QMenu>();
    Fill(top.get(), *level, ids);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // On a screen 1280 wide from x = 0 with a menu 200 wide, x is 1279 - 600 = 679. popup()
    // returns at once, so the menu is drawn during the Pump that follows.
    top->popup(QPoint(screen.right() - 3 * top->sizeHint().width(), screen.top() + 24));
    Pump(300);

    QMenu* menu = top.get();
    for (const QString& label : path) {
        QAction* found = nullptr;
        for (QAction* action : menu->actions())
            if (action->menu() && ShownText(action->text()) == label) found = action;
        if (!found) return Fail(QStringLiteral("no submenu \"%1\"").arg(label));
        level = host.open(ids.value(found));
        if (!level) return Fail(QStringLiteral("\"%1\" could not be read").arg(label));
        // Filled before it becomes the active action, since that is what opens the submenu on
        // screen.
        Fill(found->menu(), *level, ids);
        menu->setActiveAction(found);
        Pump(400);
        // The next label is looked up inside the submenu just opened.
        menu = found->menu();
    }
    Pump(300);
    return Screenshot(file) ? 0 : Fail(QStringLiteral("cannot write %1").arg(file));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QString menuShot, screenshot;
    QStringList path;
    int timeout = 30;
    // Options are read in pairs. Repeated --open values add up from the outermost submenu inwards;
    // for the other options the last value wins.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const QString& option = args[i];
        const QString& value = args[i + 1];
        if (option == QLatin1String("--menu-shot")) {
            menuShot = value;
        } else if (option == QLatin1String("--screenshot")) {
            screenshot = value;
        } else if (option == QLatin1String("--open")) {
            path << value;
        } else if (option == QLatin1String("--timeout")) {
            timeout = value.toInt();
        } else {
            return Fail(QStringLiteral("unknown option %1").arg(option));
        }
    }
    // With the program name, complete pairs make an odd count, so an even one means an option
    // without its value. The second test is true when both modes are given or neither is.
    if (args.size() % 2 == 0 || menuShot.isEmpty() == screenshot.isEmpty()) {
        std::fprintf(stderr, "usage: velquin-tray-host --menu-shot FILE [--open LABEL]... "
                             "[--timeout SECONDS]\n"
                             "       velquin-tray-host --screenshot FILE\n");
        return 2;
    }
    if (!screenshot.isEmpty())
        return Screenshot(screenshot) ? 0 : Fail(QStringLiteral("cannot write %1").arg(screenshot));
    return MenuShot(menuShot, path, timeout);
}

#include "tray_host.moc"
