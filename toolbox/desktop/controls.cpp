/*
 * Maps one integer-and-title view of a control onto whatever Qt widget stands behind it, by trying
 * qobject_cast against one widget class after another. Nothing is cached: values, ranges and
 * titles live in the widgets, and control IDs in two dynamic properties. Controls with pages or
 * items count from 1 here and from 0 in Qt, with 0 meaning no choice, and a container of radio
 * buttons acts as a single control whose value is the number of the checked button. Setters skip a
 * null control or return paramErr, and getters give an empty or zero result for it.
 */
#include "toolbox/desktop/controls.h"

#include "toolbox/desktop/command_wiring.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace toolbox {

using ui_detail::CommandOf;
using ui_detail::SetCommandProperty;
using ui_detail::WireObject;

namespace {

constexpr char kSignatureProperty[] = "controlSignature";
constexpr char kControlIDProperty[] = "controlID";

// Searches all levels below group, in the order of the object tree. That order numbers the
// buttons, so rearranging them in the form changes what each value means, whatever their place on
// screen.
QList<QRadioButton*> RadiosOf(QWidget* group) {
    return group->findChildren<QRadioButton*>();
}

bool IsRadioGroup(QWidget* w) {
    return !qobject_cast<QAbstractButton*>(w) && !RadiosOf(w).isEmpty();
}

} // namespace

// Both properties must be present and the ID must convert to an integer; otherwise the result is
// an empty ControlID, the same as for a control that was given none.
ControlID GetControlID(ControlRef control) {
    if (!control) return {};
    QVariant sig = control->property(kSignatureProperty);
    QVariant id = control->property(kControlIDProperty);
    if (!sig.isValid() || !id.isValid()) return {};
    QByteArray bytes = sig.toString().toLatin1();
    bool ok = false;
    int32_t number = id.toInt(&ok);
    if (!ok) return {};
    return {FourCCFromString(std::string_view(bytes.constData(), size_t(bytes.size()))), number};
}

ControlRef GetControlByID(WindowRef window, const ControlID& id) {
    if (!window) return nullptr;
    // The window itself can match too, but never for an ID whose signature is 0.
    if (GetControlID(window) == id && id.signature) return window;
    // Looks through descendants at every depth; if two share an ID, the first one found wins.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (GetControlID(w) == id) return w;
    return nullptr;
}

// Clears outControl before checking the arguments, so the caller never reads a stale pointer after
// an error. outControl may be null when only the existence of the control matters.
OSStatus GetControlByID(WindowRef window, const ControlID* id, ControlRef* outControl) {
    if (outControl) *outControl = nullptr;
    if (!window || !id) return paramErr;
    ControlRef c = GetControlByID(window, *id);
    if (outControl) *outControl = c;
    return c ? noErr : errUnknownControl;
}

// The casts come before the radio search because tab widgets and stacks may hold radio buttons on
// their pages and must still be set by page. Qt holds a slider or spin box to its current range,
// so set the range first: with a maximum of 100, a value of 150 ends as 100.
void SetControlValue(ControlRef control, int32_t value) {
    if (!control) return;
    if (auto* s = qobject_cast<QAbstractSlider*>(control)) return s->setValue(value);
    if (auto* p = qobject_cast<QProgressBar*>(control)) return p->setValue(value);
    if (auto* sb = qobject_cast<QSpinBox*>(control)) return sb->setValue(value);
    if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        if (!b->isCheckable()) return;
        // A radio button of an exclusive group refuses to be turned off on its own; the
        // platform's value 0 turns it off all the same.
        const bool exclusive = b->autoExclusive();
        if (value == 0 && exclusive) b->setAutoExclusive(false);
        b->setChecked(value != 0);
        if (value == 0 && exclusive) b->setAutoExclusive(true);
        return;
    }
    // Value 3 selects index 2; value 0 gives index -1, which clears a combo box's selection.
    if (auto* c = qobject_cast<QComboBox*>(control)) return c->setCurrentIndex(value - 1);
    if (auto* t = qobject_cast<QTabWidget*>(control)) return t->setCurrentIndex(value - 1);
    if (auto* t = qobject_cast<QTabBar*>(control)) return t->setCurrentIndex(value - 1);
    if (auto* st = qobject_cast<QStackedWidget*>(control)) return st->setCurrentIndex(value - 1);
    // A checkable group box acts as a check box only if it holds no radio buttons; with some
    // inside, the value picks among them instead.
    if (auto* g = qobject_cast<QGroupBox*>(control); g && g->isCheckable() && !IsRadioGroup(g))
        return g->setChecked(value != 0);
    const QList<QRadioButton*> radios = RadiosOf(control);
    if (radios.isEmpty()) return;
    // With three buttons, value 2 checks radios[1] and turns the others off, while 0 or 4 goes to
    // the else branch and leaves none checked.
    if (value >= 1 && value <= radios.size()) {
        radios[value - 1]->setChecked(true);
        // Qt's own exclusivity covers only siblings under one parent, so buttons nested in
        // different containers have to be turned off here. Lifting autoExclusive for the moment
        // lets a checked button go off.
        for (qsizetype i = 0; i < radios.size(); ++i)
            if (i != value - 1 && radios[i]->isChecked()) {
                bool exclusive = radios[i]->autoExclusive();
                radios[i]->setAutoExclusive(false);
                radios[i]->setChecked(false);
                radios[i]->setAutoExclusive(exclusive);
            }
    } else {
        for (QRadioButton* r : radios) {
            bool exclusive = r->autoExclusive();
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(exclusive);
        }
    }
}

// Mirrors the cast order of SetControlValue, so a value is read back from the same widget property
// it was written to. A combo box with no selection has index -1 and so reads as 0.
int32_t GetControlValue(ControlRef control) {
    if (!control) return 0;
    if (auto* s = qobject_cast<QAbstractSlider*>(control)) return s->value();
    if (auto* p = qobject_cast<QProgressBar*>(control)) return p->value();
    if (auto* sb = qobject_cast<QSpinBox*>(control)) return sb->value();
    if (auto* b = qobject_cast<QAbstractButton*>(control)) return b->isChecked() ? 1 : 0;
    if (auto* c = qobject_cast<QComboBox*>(control)) return c->currentIndex() + 1;
    if (auto* t = qobject_cast<QTabWidget*>(control)) return t->currentIndex() + 1;
    if (auto* t = qobject_cast<QTabBar*>(control)) return t->currentIndex() + 1;
    if (auto* st = qobject_cast<QStackedWidget*>(control)) return st->currentIndex() + 1;
    if (auto* g = qobject_cast<QGroupBox*>(control); g && g->isCheckable() && !IsRadioGroup(g))
        return g->isChecked() ? 1 : 0;
    const QList<QRadioButton*> radios = RadiosOf(control);
    // The first checked button decides; with none checked, or no radio buttons at all, the value
    // is 0.
    for (qsizetype i = 0; i < radios.size(); ++i)
        if (radios[i]->isChecked()) return int32_t(i + 1);
    return 0;
}

void SetControl32BitValue(ControlRef control, int32_t value) {
    SetControlValue(control, value);
}
int32_t GetControl32BitValue(ControlRef control) {
    return GetControlValue(control);
}

// Only sliders, progress bars and spin boxes store a range; other controls, and null, are left
// alone, as their maximum follows from their contents.
void SetControl32BitMaximum(ControlRef control, int32_t maximum) {
    if (auto* s = qobject_cast<QAbstractSlider*>(control)) return s->setMaximum(maximum);
    if (auto* p = qobject_cast<QProgressBar*>(control)) return p->setMaximum(maximum);
    if (auto* sb = qobject_cast<QSpinBox*>(control)) return sb->setMaximum(maximum);
}

// For controls counted from 1 the number of items is also the highest valid value: a combo box
// with five items returns 5.
int32_t GetControl32BitMaximum(ControlRef control) {
    if (!control) return 0;
    if (auto* s = qobject_cast<QAbstractSlider*>(control)) return s->maximum();
    if (auto* p = qobject_cast<QProgressBar*>(control)) return p->maximum();
    if (auto* sb = qobject_cast<QSpinBox*>(control)) return sb->maximum();
    if (qobject_cast<QAbstractButton*>(control)) return 1;
    if (auto* c = qobject_cast<QComboBox*>(control)) return c->count();
    if (auto* t = qobject_cast<QTabWidget*>(control)) return t->count();
    if (auto* t = qobject_cast<QTabBar*>(control)) return t->count();
    if (auto* st = qobject_cast<QStackedWidget*>(control)) return st->count();
    return int32_t(RadiosOf(control).size());
}

void SetControl32BitMinimum(ControlRef control, int32_t minimum) {
    if (auto* s = qobject_cast<QAbstractSlider*>(control)) return s->setMinimum(minimum);
    if (auto* p = qobject_cast<QProgressBar*>(control)) return p->setMinimum(minimum);
    if (auto* sb = qobject_cast<QSpinBox*>(control)) return sb->setMinimum(minimum);
}

// Controls without a range of their own return 0, the value that stands for unchecked or nothing
// selected.
int32_t GetControl32BitMinimum(ControlRef control) {
    if (auto* s = qobject_cast<QAbstractSlider*>(control)) return s->minimum();
    if (auto* p = qobject_cast<QProgressBar*>(control)) return p->minimum();
    if (auto* sb = qobject_cast<QSpinBox*>(control)) return sb->minimum();
    return 0;
}

OSStatus ActivateControl(ControlRef control) {
    return EnableControl(control);
}
OSStatus DeactivateControl(ControlRef control) {
    return DisableControl(control);
}
// Qt reports a control as disabled while any parent is disabled, so this can stay false after
// ActivateControl succeeded.
bool IsControlActive(ControlRef control) {
    return control && control->isEnabled();
}

OSStatus EnableControl(ControlRef control) {
    if (!control) return paramErr;
    control->setEnabled(true);
    return noErr;
}

OSStatus DisableControl(ControlRef control) {
    if (!control) return paramErr;
    control->setEnabled(false);
    return noErr;
}

OSStatus SetControlVisibility(ControlRef control, bool visible, bool draw) {
    if (!control) return paramErr;
    control->setVisible(visible);
    // Queues a repaint for the event loop; nothing is painted before this call returns.
    if (draw && visible) control->update();
    return noErr;
}

// Tests isHidden rather than isVisible, so a control inside a window not yet shown counts as
// visible unless it was hidden itself.
bool IsControlVisible(ControlRef control) {
    return control && !control->isHidden();
}

// Repaint requests are queued, and Qt merges several made before the next paint into one.
void Draw1Control(ControlRef control) {
    if (control) control->update();
}

void DrawControls(WindowRef window) {
    if (window) window->update();
}

// Takes title as UTF-8 with an explicit length, so it need not end in a null byte. For edit fields
// the title is their whole content, and setPlainText keeps markup in it as literal text.
void SetControlTitle(ControlRef control, std::string_view title) {
    if (!control) return;
    QString text = QString::fromUtf8(title.data(), qsizetype(title.size()));
    if (auto* b = qobject_cast<QAbstractButton*>(control)) return b->setText(text);
    if (auto* l = qobject_cast<QLabel*>(control)) return l->setText(text);
    if (auto* e = qobject_cast<QLineEdit*>(control)) return e->setText(text);
    if (auto* g = qobject_cast<QGroupBox*>(control)) return g->setTitle(text);
    if (auto* t = qobject_cast<QPlainTextEdit*>(control)) return t->setPlainText(text);
    if (auto* t = qobject_cast<QTextEdit*>(control)) return t->setPlainText(text);
    // Windows, and widgets of no class listed above, carry the text as their window title, which
    // is where GetControlTitle looks for it too.
    control->setWindowTitle(text);
}

std::string GetControlTitle(ControlRef control) {
    if (!control) return {};
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(control))
        text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(control))
        text = l->text();
    else if (auto* e = qobject_cast<QLineEdit*>(control))
        text = e->text();
    else if (auto* g = qobject_cast<QGroupBox*>(control))
        text = g->title();
    else if (auto* t = qobject_cast<QPlainTextEdit*>(control))
        text = t->toPlainText();
    else if (auto* t = qobject_cast<QTextEdit*>(control))
        text = t->toPlainText();
    else
        text = control->windowTitle();
    return text.toStdString();
}

MenuCommand GetControlCommandID(QObject* controlOrAction) {
    return CommandOf(controlOrAction);
}

// Stores the command before wiring, so the property is already in place when WireObject runs. A
// widget passes its top-level window as form root, while an action passes a null one.
void SetControlCommandID(QObject* controlOrAction, MenuCommand command) {
    if (!controlOrAction) return;
    SetCommandProperty(controlOrAction, command);
    QWidget* root = nullptr;
    if (auto* w = qobject_cast<QWidget*>(controlOrAction)) root = w->window();
    WireObject(controlOrAction, QPointer<QWidget>(root));
}

} // namespace toolbox
