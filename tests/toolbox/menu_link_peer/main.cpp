// A second process for the D-Bus tests: it plays Velquin Menu ("menu OUT") or a file manager
// ("filemanager OUT") on the session bus named by DBUS_SESSION_BUS_ADDRESS, writes one line
// per call it receives to OUT, and says "ready" on standard output once it owns its name.
// It ends on SIGTERM, or by itself after a minute so that it never outlives a broken test.

#include "toolbox/desktop/menu_link.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>

using namespace toolbox;

namespace {

std::string hex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string describe(const AEDesc& desc) {
    std::string out = FourCCToString(desc.descriptorType) + ":";
    if (desc.descriptorType != typeAEList) return out + hex(desc.data);
    out += "[";
    for (std::size_t i = 0; i < desc.items.size(); ++i)
        out += (i ? "," : "") + describe(desc.items[i]);
    return out + "]";
}

void appendLine(const std::string& path, const std::string& line) {
    std::ofstream out(path, std::ios::app);
    out << line << '\n';
}

class FileManager : public QDBusVirtualObject {
public:
    explicit FileManager(std::string out) : out_(std::move(out)) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        if (message.member() != QLatin1String("ShowItems")) return false;
        const QStringList uris = message.arguments().value(0).toStringList();
        appendLine(out_, "ShowItems " + uris.join(QLatin1Char(' ')).toStdString() + " startup=[" +
                             message.arguments().value(1).toString().toStdString() + "]");
        bus.send(message.createReply());
        return true;
    }

private:
    std::string out_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s menu|filemanager OUT\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string out = argv[2];
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);

    MenuLinkServer server([out](const AppleEvent& event) {
        std::string line = FourCCToString(event.eventClass) + " " + FourCCToString(event.eventID) +
                           " " + std::to_string(event.parameters.size());
        for (const auto& [keyword, desc] : event.parameters)
            line += " " + FourCCToString(keyword) + "=" + describe(desc);
        appendLine(out, line);
    });
    FileManager fileManager(out);

    if (mode == "menu") {
        if (!server.start()) {
            std::printf("busy\n");
            std::fflush(stdout);
            return 3;
        }
    } else if (mode == "filemanager") {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                       &fileManager) ||
            !bus.registerService(QStringLiteral("org.freedesktop.FileManager1"))) {
            std::printf("busy\n");
            std::fflush(stdout);
            return 3;
        }
    } else {
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
