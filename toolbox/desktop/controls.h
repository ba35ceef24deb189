#pragma once
// Controls (Control Manager) on Qt Widgets. A ControlID is carried by two dynamic properties
// set in Designer: controlSignature (string, four characters) and controlID (int).

#include "toolbox/desktop/ui_types.h"

#include <cstdint>
#include <string>
#include <string_view>

class QObject;

namespace toolbox {

inline constexpr OSStatus errUnknownControl = -30584;

struct ControlID {
    OSType signature = 0;
    int32_t id = 0;
    bool operator==(const ControlID&) const = default;
};

// The first widget under window (window itself included) carrying that ControlID.
ControlRef GetControlByID(WindowRef window, const ControlID& id);
OSStatus GetControlByID(WindowRef window, const ControlID* id, ControlRef* outControl);
// The ControlID of a control ({0, 0} when it has none).
ControlID GetControlID(ControlRef control);

// Control values, the platform's way:
//   QAbstractSlider (scroll bars, sliders), QProgressBar, QSpinBox: value, minimum, maximum
//   QAbstractButton: 1 checked, 0 unchecked (maximum 1)
//   QComboBox, QTabWidget, QTabBar, QStackedWidget: 1-based current index (maximum = count)
//   a widget holding radio buttons (a radio group): 1-based index of the checked button
//   among its QRadioButton descendants, 0 when none (maximum = their count)
// Setting a value does not send the control's command (as on the platform).
void SetControlValue(ControlRef control, int32_t value);
int32_t GetControlValue(ControlRef control);
void SetControl32BitValue(ControlRef control, int32_t value);
int32_t GetControl32BitValue(ControlRef control);
void SetControl32BitMaximum(ControlRef control, int32_t maximum);
int32_t GetControl32BitMaximum(ControlRef control);
void SetControl32BitMinimum(ControlRef control, int32_t minimum);
int32_t GetControl32BitMinimum(ControlRef control);
// Active = enabled.
OSStatus ActivateControl(ControlRef control);
OSStatus DeactivateControl(ControlRef control);
bool IsControlActive(ControlRef control);
OSStatus EnableControl(ControlRef control);
OSStatus DisableControl(ControlRef control);
OSStatus SetControlVisibility(ControlRef control, bool visible, bool draw);
bool IsControlVisible(ControlRef control);
void Draw1Control(ControlRef control); // schedules a repaint
void DrawControls(WindowRef window);
// Title of a button or label, text of a line edit (UTF-8).
void SetControlTitle(ControlRef control, std::string_view title);
std::string GetControlTitle(ControlRef control);
// The command of a control or action (0 when none).
MenuCommand GetControlCommandID(QObject* controlOrAction);
// Sets the command of a button or action created in code, and wires it like a nib's.
void SetControlCommandID(QObject* controlOrAction, MenuCommand command);

} // namespace toolbox
