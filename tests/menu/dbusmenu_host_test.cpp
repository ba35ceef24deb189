// Velquin Menu in a StatusNotifierItem tray: this test is the tray host. On a private session
// bus it plays the StatusNotifierWatcher, starts the real velquin-menu (under Xvfb, where Qt
// uses the D-Bus tray once a watcher with a registered host is on the bus) and drives its menu
// over DBusMenu as a host does: AboutToShow, GetLayout, Event "clicked". Hosts send no hover
// events, so every submenu must be filled by AboutToShow alone.

#include "support/private_bus.h"
#include "support/temp_home.h"
#include "support/test_application.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>

#include <QFile>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr char kBus[] = "velquin-dbusmenu-host";

using velquin::testing::WaitFor;

struct Item {
    int id = 0;
    QVariantMap props;
    QList<Item> children;
    QString label() const { return props.value(QStringLiteral("label")).toString(); }
};

Item ParseItem(const QDBusArgument& arg) {
    Item item;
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

class DBusMenuHostTest : public velquin::testing::HomeTest {
protected:
    void SetUp() override {
        velquin::testing::EnsureTestApplication();
        ASSERT_TRUE(bus.ok());
        // The watcher is there before the program starts: Qt asks once and keeps the answer.
        ASSERT_TRUE(watcher.serveOn(bus.connection()));
    }

    // Under Xvfb, telling in its log when its menu pops up.
    void startProgram(velquin::testing::RealProgram& program,
                      QProcessEnvironment env = QProcessEnvironment()) {
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velquin.menu.info=true"));
        program.start(QStringLiteral(VELQUIN_MENU_BINARY), {}, bus.address(), true, env);
    }

    void startMenu(const QProcessEnvironment& env = QProcessEnvironment()) {
        startProgram(program, env);
        ASSERT_TRUE(WaitFor([&] { return !watcher.registeredService.isEmpty(); }))
            << "no StatusNotifierItem registered";
        service = watcher.registeredService;
        QDBusMessage get = QDBusMessage::createMethodCall(
            service, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Menu");
        QDBusMessage reply = bus.connection().call(get);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        menuPath = qvariant_cast<QDBusObjectPath>(
                       reply.arguments().value(0).value<QDBusVariant>().variant())
                       .path();
        ASSERT_FALSE(menuPath.isEmpty());
    }

    QDBusMessage menuCall(const QString& method, const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createMethodCall(
            service, menuPath, QStringLiteral("com.canonical.dbusmenu"), method);
        m.setArguments(args);
        return bus.connection().call(m, QDBus::Block, 20000);
    }

    void aboutToShow(int id) {
        QDBusMessage r = menuCall(QStringLiteral("AboutToShow"), {id});
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    }

    // The item and its direct children, as a host fetches a submenu it opens.
    Item layout(int id) {
        QDBusMessage r = menuCall(QStringLiteral("GetLayout"), {id, 1, QStringList()});
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
        if (r.arguments().size() < 2) return {};
        return ParseItem(r.arguments()[1].value<QDBusArgument>());
    }

    static std::optional<Item> child(const Item& parent, const QString& label) {
        for (const Item& c : parent.children)
            if (c.props.value(QStringLiteral("visible"), true).toBool() &&
                shown(c.label()) == label)
                return c;
        return std::nullopt;
    }
    // The texts a host shows: visible entries, "_" marking a mnemonic, "__" a literal "_".
    static QString shown(const QString& label) {
        QString out;
        for (qsizetype i = 0; i < label.size(); ++i) {
            if (label[i] == QLatin1Char('_') && i + 1 < label.size()) ++i;
            out += label[i];
        }
        return out;
    }
    static QStringList labels(const Item& parent) {
        QStringList out;
        for (const Item& c : parent.children)
            if (c.props.value(QStringLiteral("visible"), true).toBool() &&
                c.props.value(QStringLiteral("type")).toString() != QLatin1String("separator"))
                out << shown(c.label());
        return out;
    }

    // Activates the item at two places; the menu opens at each.
    void checkActivations(int scale);

    velquin::testing::PrivateBus bus{QLatin1String(kBus)};
    velquin::testing::FakeTrayWatcher watcher;
    QString service, menuPath;
    velquin::testing::RealProgram program;
};

TEST_F(DBusMenuHostTest, SubmenusFillOnAboutToShowAndClicksOpen) {
    const fs::path favorites = tempHome.dataHome() / "velquin/Favorites";
    velquin::testing::writeFile(favorites / "doc.txt", "x");
    velquin::testing::writeFile(favorites / "Sub/inner.txt", "x");
    velquin::testing::writeFile(favorites / "Tom & Jerry.txt", "x");
    velquin::testing::writeFile(favorites / "my_file.txt", "x");
    velquin::testing::writeFile(favorites / "a_b & c && d", "x");
    startMenu();
    if (HasFatalFailure()) return;

    aboutToShow(0);
    Item top = layout(0);
    QStringList topLabels = labels(top);
    ASSERT_TRUE(topLabels.contains("Browse Volumes")) << topLabels.join('|').toStdString();
    ASSERT_TRUE(topLabels.contains("Favorites Items"));
    // Labels travel without the names' terminating NUL.
    for (const Item& c : top.children)
        EXPECT_FALSE(c.label().contains(QChar(0))) << c.id;

    // A submenu is empty until the host's AboutToShow fills it.
    std::optional<Item> favItems = child(top, "Favorites Items");
    ASSERT_TRUE(favItems);
    EXPECT_EQ(favItems->props.value("children-display").toString(), QStringLiteral("submenu"));
    EXPECT_TRUE(labels(layout(favItems->id)).isEmpty());
    aboutToShow(favItems->id);
    Item favList = layout(favItems->id);
    // Names from the disk show exactly: no '_' taken for a mnemonic marker, no '&' lost.
    QStringList favLabels = labels(favList);
    favLabels.sort();
    EXPECT_EQ(favLabels,
              (QStringList{"Sub", "Tom & Jerry.txt", "a_b & c && d", "doc.txt", "my_file.txt"}))
        << favLabels.join('|').toStdString();

    // One level deeper, again by AboutToShow alone.
    std::optional<Item> sub = child(favList, "Sub");
    ASSERT_TRUE(sub);
    aboutToShow(sub->id);
    EXPECT_EQ(labels(layout(sub->id)), QStringList{"inner.txt"});

    // Browse Volumes: the special entries come with it.
    std::optional<Item> browse = child(top, "Browse Volumes");
    ASSERT_TRUE(browse);
    aboutToShow(browse->id);
    QStringList browseLabels = labels(layout(browse->id));
    EXPECT_TRUE(browseLabels.contains("Home")) << browseLabels.join('|').toStdString();
    EXPECT_TRUE(browseLabels.contains("Recent Items")) << browseLabels.join('|').toStdString();

    // Clicking a file opens it: the opening is recorded in the recent items.
    std::optional<Item> doc = child(favList, "doc.txt");
    ASSERT_TRUE(doc);
    QDBusMessage r = menuCall(QStringLiteral("Event"), {doc->id, QStringLiteral("clicked"),
                                                        QVariant::fromValue(QDBusVariant(0)), 0u});
    EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    const fs::path recent = tempHome.preferences() / "Velquin Recent";
    EXPECT_TRUE(WaitFor([&] { return fs::exists(recent) && fs::file_size(recent) > 4; }));

    // Ctrl does not travel over DBusMenu: a check entry at the end stands in for it, once.
    std::optional<Item> options = child(top, "Item Options…");
    ASSERT_TRUE(options) << topLabels.join('|').toStdString();
    EXPECT_EQ(options->props.value("toggle-type").toString(), QStringLiteral("checkmark"));
    std::optional<Item> other = child(favList, "my_file.txt");
    ASSERT_TRUE(other);
    const auto recorded = fs::file_size(recent);
    for (int id : {options->id, other->id}) {
        r = menuCall(QStringLiteral("Event"),
                     {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    }
    // The file's options showed instead of the file opening: nothing was recorded.
    WaitFor([] { return false; }, 1000);
    EXPECT_EQ(fs::file_size(recent), recorded);
}

TEST_F(DBusMenuHostTest, AHundredThousandEntriesArriveAsGroupsAndEachEntryOpens) {
    const fs::path spool = tempHome.dataHome() / "velquin/Favorites/Spool";
    fs::create_directories(spool);
    for (int i = 0; i < 100000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%06d", i);
        int fd = ::open((spool / name).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    startMenu();
    if (HasFatalFailure()) return;

    aboutToShow(0);
    std::optional<Item> favItems = child(layout(0), "Favorites Items");
    ASSERT_TRUE(favItems);
    aboutToShow(favItems->id);
    std::optional<Item> spoolEntry = child(layout(favItems->id), "Spool");
    ASSERT_TRUE(spoolEntry);
    aboutToShow(spoolEntry->id);
    const Item groups = layout(spoolEntry->id);
    const QStringList groupLabels = labels(groups);
    ASSERT_EQ(groupLabels.size(), 100) << groupLabels.join('|').toStdString();
    EXPECT_EQ(groupLabels.first(), QString::fromUtf8("f000000 \u2013 f000999"));
    EXPECT_EQ(groupLabels.last(), QString::fromUtf8("f099000 \u2013 f099999"));

    // Each group fills from its own AboutToShow: first, middle and last entry are there.
    const fs::path recent = tempHome.preferences() / "Velquin Recent";
    struct Case {
        const char* group;
        const char* entry;
    };
    for (const Case& c :
         {Case{"f000000 \u2013 f000999", "f000000"}, Case{"f050000 \u2013 f050999", "f050500"},
          Case{"f099000 \u2013 f099999", "f099999"}}) {
        std::optional<Item> group = child(groups, QString::fromUtf8(c.group));
        ASSERT_TRUE(group) << c.group;
        EXPECT_EQ(group->props.value("children-display").toString(), QStringLiteral("submenu"));
        aboutToShow(group->id);
        const Item inside = layout(group->id);
        EXPECT_EQ(labels(inside).size(), 1000) << c.group;
        std::optional<Item> entry = child(inside, c.entry);
        ASSERT_TRUE(entry) << c.entry;
        // Clicking it opens that file: it is the newest of the recent items.
        QDBusMessage r =
            menuCall(QStringLiteral("Event"), {entry->id, QStringLiteral("clicked"),
                                               QVariant::fromValue(QDBusVariant(0)), 0u});
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
        EXPECT_TRUE(WaitFor([&] {
            QFile file(QString::fromStdString(recent.string()));
            return file.open(QIODevice::ReadOnly) && file.readAll().contains(c.entry);
        })) << c.entry;
    }

    // Opened again, the folder is read again; the groups refilled in place reach the host.
    velquin::testing::writeFile(spool / "f100000", "x");
    aboutToShow(spoolEntry->id);
    const Item again = layout(spoolEntry->id);
    ASSERT_EQ(labels(again).size(), 101);
    EXPECT_EQ(labels(again).last(), QString::fromUtf8("f100000 \u2013 f100000"));
    std::optional<Item> lastFull = child(again, QString::fromUtf8("f099000 \u2013 f099999"));
    ASSERT_TRUE(lastFull);
    aboutToShow(lastFull->id);
    const QStringList inside = labels(layout(lastFull->id));
    ASSERT_EQ(inside.size(), 1000);
    EXPECT_EQ(inside.last(), "f099999");
}

// A host's primary activation (a left click on the item) opens the whole menu, each time, at
// the place the host gives in the screen's pixels (the pointer rests elsewhere); at a scale
// factor of 2 that is half as far from the screen's corner in Qt's coordinates.
TEST_F(DBusMenuHostTest, ActivateOpensTheMenuWhereTheHostSays) {
    velquin::testing::writeFile(tempHome.dataHome() / "velquin/Favorites/doc.txt", "x");
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        if (scale == 2) {
            program.stop();
            watcher.registeredService.clear();
        }
        QProcessEnvironment env;
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        startMenu(env);
        if (HasFatalFailure()) return;
        checkActivations(scale);
    }
    const QRegularExpressionMatch shown =
        QRegularExpression(QStringLiteral("menu popped up: (\\d+) entries"))
            .match(program.errors());
    ASSERT_TRUE(shown.hasMatch());
    EXPECT_GE(shown.captured(1).toInt(), 3); // Applications, Browse Volumes, Favorites Items
}

void DBusMenuHostTest::checkActivations(int scale) {
    // The log of the program before (at another scale) is still there.
    auto popUps = [&] { return program.errors().count(QStringLiteral("menu popped up: ")); };
    int opening = popUps();
    const QPoint places[] = {{40, 30}, {300, 200}};
    for (const QPoint& place : places) {
        ++opening;
        QDBusMessage activate = QDBusMessage::createMethodCall(
            service, QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
        activate << place.x() << place.y();
        QDBusMessage reply = bus.connection().call(activate);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_TRUE(WaitFor([&] { return popUps() == opening; })) << program.errors().toStdString();
        const QString at =
            QStringLiteral("at QRect(%1,%2 ").arg(place.x() / scale).arg(place.y() / scale);
        EXPECT_EQ(program.errors().count(at), 1) << program.errors().toStdString();
    }
}

TEST_F(DBusMenuHostTest, ASecondMenuLeavesQuietlyWithoutATrayItem) {
    startMenu();
    if (HasFatalFailure()) return;
    const QString firstOwner = bus.owner(QStringLiteral("org.velquin.Menu"));
    ASSERT_FALSE(firstOwner.isEmpty());

    velquin::testing::RealProgram second;
    startProgram(second);
    ASSERT_TRUE(second.waitForExit()) << "the second menu kept running";
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    // Only the first one ever registered a tray item, and it keeps its name.
    EXPECT_EQ(watcher.items(), QStringList{service});
    EXPECT_EQ(bus.owner(QStringLiteral("org.velquin.Menu")), firstOwner);
}

} // namespace
