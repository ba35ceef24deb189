// A second process for the tests that need one:
//   menu OUT, filemanager OUT: plays Velquin Menu or a file manager on the session bus named
//       by DBUS_SESSION_BUS_ADDRESS, writes one line per call it receives to OUT, and says
//       "ready" on standard output once it owns its name;
//   x11-window OUT: shows a window on the X display and says "ready WINDOW-ID";
//   x11-check OUT WINDOW-ID: acts as the window manager would (marks that window active and
//       listed, and watches for activation requests), then writes what the Process Manager
//       reports as the front process, the result of bringing it forward, and the request
//       that reached the "window manager".
// It ends on SIGTERM, or by itself after a minute so that it never outlives a broken test.

#include "toolbox/desktop/menu_link.h"
#include "toolbox/desktop/processes.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstring>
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

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

int showWindow() {
    QWindow window;
    window.resize(40, 40);
    window.show();
    QElapsedTimer timer;
    timer.start();
    while (!window.isExposed() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("ready %llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

int checkFrontProcess(const std::string& out, xcb_window_t window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return 4;
    // A connection of our own plays the window manager.
    xcb_connection_t* wm = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(wm)) return 5;
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(wm)).data->root;
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_change_window_attributes(wm, root, XCB_CW_EVENT_MASK, &mask);
    xcb_change_property(wm, XCB_PROP_MODE_REPLACE, root, atom(wm, "_NET_ACTIVE_WINDOW"),
                        XCB_ATOM_WINDOW, 32, 1, &window);
    xcb_change_property(wm, XCB_PROP_MODE_REPLACE, root, atom(wm, "_NET_CLIENT_LIST"),
                        XCB_ATOM_WINDOW, 32, 1, &window);
    xcb_flush(wm);
    free(xcb_get_input_focus_reply(wm, xcb_get_input_focus(wm), nullptr)); // round trip

    ProcessSerialNumber psn;
    OSErr err = GetFrontProcess(psn);
    pid_t pid = 0;
    if (err == noErr) GetProcessPID(psn, pid);
    appendLine(out, "front " + std::to_string(err) + " " + std::to_string(pid));
    appendLine(out, "activate " + std::to_string(err == noErr ? SetFrontProcess(psn) : err));

    QElapsedTimer timer;
    timer.start();
    std::string seen = "message none";
    while (timer.elapsed() < 3000 && seen == "message none") {
        xcb_generic_event_t* event = xcb_poll_for_event(wm);
        if (!event) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (m->type == atom(wm, "_NET_ACTIVE_WINDOW"))
                seen = "message " + std::to_string(m->window) + " " +
                       std::to_string(m->data.data32[0]);
        }
        free(event);
    }
    appendLine(out, seen);
    xcb_disconnect(wm);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string firstArgument = argc > 1 ? argv[1] : "";
    if (firstArgument.rfind("x11-", 0) == 0) {
        QGuiApplication app(argc, argv);
        QTimer::singleShot(60000, &app, &QCoreApplication::quit);
        if (firstArgument == "x11-window") return showWindow();
        if (firstArgument == "x11-check" && argc == 4)
            return checkFrontProcess(argv[2], xcb_window_t(std::strtoul(argv[3], nullptr, 10)));
        return 2;
    }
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
