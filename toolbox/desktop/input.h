#pragma once
// Time and input: the tick clock, the mouse button, the mouse position and the modifier keys,
// with the platform's bit values and character codes. The live state comes from Qt, through
// the input source of the installed desktop services (desktop_services.h); the tick clock is
// the File Manager's clock (files/services.h).

#include <QPoint>
#include <QString>
#include <Qt>

#include <cstdint>
#include <memory>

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

// Makes source the installed services' input (nullptr restores Qt's live state); the caller
// keeps ownership and keeps source alive while it is installed.
void SetInputSource(InputSource* source);
InputSource* CurrentInputSource();
// Qt's live state.
std::shared_ptr<InputSource> LiveInputSource();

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

} // namespace toolbox
