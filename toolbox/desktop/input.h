#pragma once
// Time and input: the tick clock, the mouse button, the mouse position and the modifier keys,
// with the platform's bit values and character codes. The live state comes from Qt; tests
// install an InputSource of their own (TestInputSource) to drive it.

#include <QPoint>
#include <QString>
#include <Qt>

#include <cstdint>

class QWidget;

namespace toolbox {

// Modifier bits (GetCurrentKeyModifiers, event modifiers). Command is Ctrl, Option is Alt,
// Control is the Meta (Super) key.
inline constexpr uint32_t cmdKey = 0x0100;
inline constexpr uint32_t shiftKey = 0x0200;
inline constexpr uint32_t alphaLock = 0x0400;
inline constexpr uint32_t optionKey = 0x0800;
inline constexpr uint32_t controlKey = 0x1000;

// Character codes of keyboard events. The desktop's Backspace and Delete keys both give
// kBackspaceCharCode, the code the platform's delete key sends.
inline constexpr uint8_t kEnterCharCode = 3;
inline constexpr uint8_t kBackspaceCharCode = 8;
inline constexpr uint8_t kTabCharCode = 9;
inline constexpr uint8_t kReturnCharCode = 13;
inline constexpr uint8_t kEscapeCharCode = 27;
inline constexpr uint8_t kLeftArrowCharCode = 28;
inline constexpr uint8_t kRightArrowCharCode = 29;
inline constexpr uint8_t kUpArrowCharCode = 30;
inline constexpr uint8_t kDownArrowCharCode = 31;
inline constexpr uint8_t kSpaceCharCode = 32;
inline constexpr uint8_t kDeleteCharCode = 127; // forward delete (not sent, see above)

// Ticks (1/60 second) on the monotonic clock (time since the system started); wraps like the
// platform's unsigned 32-bit count.
uint32_t TickCount();

// The source of live input state.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual bool button() const = 0;           // primary button down
    virtual QPoint globalMouse() const = 0;    // screen coordinates
    virtual uint32_t keyModifiers() const = 0; // cmdKey | shiftKey | ...
};

// Installs source (nullptr restores Qt's live state); the caller keeps ownership.
void SetInputSource(InputSource* source);
InputSource* CurrentInputSource();

bool Button();
QPoint GetGlobalMouse();
// The mouse position in widget's coordinates.
QPoint GetMouse(const QWidget* widget);
uint32_t GetCurrentKeyModifiers();

// Conversions from Qt.
uint32_t ModifiersFromQt(Qt::KeyboardModifiers modifiers);
// The character code of a key press: arrows, Return, Enter, Tab, Escape, Backspace/Delete by
// key, others by the first byte of the typed text (0 when there is none).
uint8_t CharCodeFromKey(int qtKey, const QString& text);

// A test double: state set by the test; installs itself while it lives.
class TestInputSource : public InputSource {
public:
    TestInputSource();
    ~TestInputSource() override;
    TestInputSource(const TestInputSource&) = delete;
    TestInputSource& operator=(const TestInputSource&) = delete;

    bool button() const override { return button_; }
    QPoint globalMouse() const override { return mouse_; }
    uint32_t keyModifiers() const override { return modifiers_; }

    void setButton(bool down) { button_ = down; }
    void setGlobalMouse(QPoint p) { mouse_ = p; }
    void setKeyModifiers(uint32_t m) { modifiers_ = m; }

private:
    InputSource* previous_ = nullptr;
    bool button_ = false;
    QPoint mouse_;
    uint32_t modifiers_ = 0;
};

} // namespace toolbox
