/*
 * Answers questions about time, mouse and modifier keys in the platform's terms, on top of Qt. The
 * button, position and modifier queries ask whichever InputSource the desktop services hold at
 * that moment, so a replaced source takes effect on the next call. The tick clock and the two
 * converters from Qt values bypass that source.
 */
#include "toolbox/desktop/input.h"

#include "toolbox/desktop/desktop_services.h"
#include "toolbox/desktop/lock_keys.h"
#include "toolbox/files/services.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

#include <chrono>

namespace toolbox {

// Multiplying in 64 bits before dividing keeps the precision: 50 ms gives 3000 / 1000 = 3 ticks,
// 16 ms gives 0. The count wraps after about 828 days, so compare two counts by unsigned
// subtraction.
uint32_t TickCount() {
    auto since = MonotonicNow().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // 60 ticks per second; the platform's count is unsigned 32-bit and wraps.
    return uint32_t(uint64_t(ms) * 60 / 1000);
}

namespace {

// Without an application object there is no input state to ask for, so each query then returns its
// zero value.
class QtInputSource : public InputSource {
public:
    bool button() const override {
        if (!QGuiApplication::instance()) return false;
        return QGuiApplication::mouseButtons() & Qt::LeftButton;
    }
    QPoint globalMouse() const override {
        if (!QGuiApplication::instance()) return {};
        return QCursor::pos();
    }
    uint32_t keyModifiers() const override {
        if (!QGuiApplication::instance()) return 0;
        // Caps Lock is not part of Qt's modifier state: its lock comes from the window system.
        uint32_t bits = ModifiersFromQt(QGuiApplication::queryKeyboardModifiers());
        if (CapsLockLocked()) bits |= alphaLock;
        return bits;
    }
};

} // namespace

std::shared_ptr<InputSource> LiveInputSource() {
    static const std::shared_ptr<InputSource> live = std::make_shared<QtInputSource>();
    return live;
}

// The deleter does nothing, so dropping the installed pointer leaves the caller's object alone.
void SetInputSource(InputSource* source) {
    // Not owned: the caller keeps source alive while it is installed.
    std::shared_ptr<InputSource> installed =
        source ? std::shared_ptr<InputSource>(source, [](InputSource*) {}) : LiveInputSource();
    ChangeDesktopServices([&](DesktopServices& s) { s.input = std::move(installed); });
}

InputSource* CurrentInputSource() {
    return CurrentDesktopServices()->input.get();
}

bool Button() {
    return CurrentInputSource()->button();
}

QPoint GetGlobalMouse() {
    return CurrentInputSource()->globalMouse();
}

QPoint GetMouse(const QWidget* widget) {
    QPoint global = GetGlobalMouse();
    return widget ? widget->mapFromGlobal(global) : global;
}

uint32_t GetCurrentKeyModifiers() {
    return CurrentInputSource()->keyModifiers();
}

// Bits combine: Ctrl with Shift gives 0x0100 | 0x0200 = 0x0300.
uint32_t ModifiersFromQt(Qt::KeyboardModifiers modifiers) {
    uint32_t bits = 0;
    if (modifiers & Qt::ControlModifier) bits |= cmdKey;
    if (modifiers & Qt::ShiftModifier) bits |= shiftKey;
    if (modifiers & Qt::AltModifier) bits |= optionKey;
    if (modifiers & Qt::MetaModifier) bits |= controlKey;
    return bits;
}

// Named keys win over their text, which keeps Return (13) and Enter (3) apart.
uint8_t CharCodeFromKey(int qtKey, const QString& text) {
    switch (qtKey) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return kBackspaceCharCode;
    case Qt::Key_Up:
        return kUpArrowCharCode;
    case Qt::Key_Down:
        return kDownArrowCharCode;
    case Qt::Key_Left:
        return kLeftArrowCharCode;
    case Qt::Key_Right:
        return kRightArrowCharCode;
    case Qt::Key_Return:
        return kReturnCharCode;
    case Qt::Key_Enter:
        return kEnterCharCode;
    case Qt::Key_Tab:
        return kTabCharCode;
    case Qt::Key_Escape:
        return kEscapeCharCode;
    default:
        break;
    }
    if (text.isEmpty()) return 0;
    // Only the first UTF-8 byte is returned: "é" is C3 A9 and gives 0xC3.
    QByteArray utf8 = text.toUtf8();
    return uint8_t(utf8[0]);
}

} // namespace toolbox
