/*
 * Turns Qt events into Event records and offers them to one handler per window, with one
 * application handler behind it for commands. A WindowEventFilter, a hidden child of the window,
 * watches the window and its content widget, builds a record when the handler asked for that type,
 * and holds the Qt event back when the handler takes it. Commands start from buttons, tabs and
 * actions: WireTree connects those that carry a command property, and their signals lead to
 * ProcessHICommand. That asks the window's handler, then the application's, and last quits for an
 * unanswered quit command. A handler declines by returning eventNotHandledErr.
 */
#include "toolbox/desktop/carbon_events.h"

#include "toolbox/desktop/choosable_parents.h"
#include "toolbox/desktop/command_wiring.h"
#include "toolbox/desktop/input.h"
#include "toolbox/desktop/windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTabWidget>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

namespace toolbox {

namespace {

// The first two properties are set from outside, for instance in a form, and are read here. The
// two with an underscore are this code's own marks, kept on the objects themselves so that they
// vanish with them.
constexpr char kCommandProperty[] = "command";
constexpr char kChoosableProperty[] = "submenuParentChoosable";
constexpr char kWiredProperty[] = "_velquinCommandWired";
constexpr char kChoosableActionProperty[] = "_velquinChoosableParent";

// The caller fills in the fields that its kind of event uses; call() sets the window.
Event MakeEvent(OSType eventClass, uint32_t kind) {
    Event e;
    e.eventClass = eventClass;
    e.kind = kind;
    return e;
}

bool IsModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// One for the whole process; empty when none is installed. It is asked about commands alone, after
// the window's handler has declined or when there is none.
EventHandler gApplicationHandler;

// ---- Window event handlers -----------------------------------------------------------------

class WindowEventFilter : public QObject {
public:
    // The window is the parent and so deletes the filter. The object name is what FilterOf
    // searches for, so it must stay the same in both places.
    WindowEventFilter(QWidget* window, EventHandler handler, std::vector<EventTypeSpec> types)
        : QObject(window), window_(window), handler_(std::move(handler)), types_(std::move(types)) {
        setObjectName(QStringLiteral("_velquinWindowEventFilter"));
        window->installEventFilter(this);
        attachContent();
    }
    ~WindowEventFilter() override {
        if (content_) content_->removeEventFilter(this);
    }

    // Class and kind must both match; there are no wildcards. It is asked before a record is
    // built, so types the handler did not name go on to Qt untouched.
    bool wants(OSType cls, uint32_t kind) const {
        return std::find(types_.begin(), types_.end(), EventTypeSpec{cls, kind}) != types_.end();
    }

    // Any status but eventNotHandledErr counts as handled, error codes included: a handler that
    // fails with paramErr still consumes the event.
    OSStatus call(Event& e) {
        e.window = window_;
        EventHandler handler = handler_; // the handler may replace itself while it runs
        if (!handler) return eventNotHandledErr;
        return handler(e);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* ev) override {
        if (watched == window_) {
            if (ev->type() == QEvent::ChildAdded || ev->type() == QEvent::LayoutRequest)
                attachContent(); // a QMainWindow may get its central widget later
            if (handleWindowEvent(ev)) return true;
        }
        if (watched == content_ && handleContentEvent(ev)) return true;
        return QObject::eventFilter(watched, ev);
    }

private:
    void attachContent() {
        QWidget* content = GetWindowContent(window_);
        // ChildAdded and LayoutRequest come often, so an unchanged content widget must cost
        // nothing here.
        if (content == content_) return;
        if (content_) content_->removeEventFilter(this);
        content_ = content;
        if (content_ && content_ != window_) content_->installEventFilter(this);
    }

    // Returns true when the event is consumed.
    bool handled(OSStatus status) const { return status != eventNotHandledErr; }

    bool handleWindowEvent(QEvent* ev) {
        switch (ev->type()) {
        // Returning true keeps the event from the window, but the code that asked for the close
        // still reads its accepted flag, which starts out true. Without ignore() the window would
        // close although the handler refused.
        case QEvent::Close: {
            if (!wants(kEventClassWindow, kEventWindowClose)) return false;
            Event e = MakeEvent(kEventClassWindow, kEventWindowClose);
            e.target = window_;
            if (handled(call(e))) {
                ev->ignore(); // the handler keeps the window open
                return true;
            }
            return false;
        }
        // The result is dropped on purpose: the window must see its activation whatever the
        // handler says.
        case QEvent::WindowActivate: {
            if (!wants(kEventClassWindow, kEventWindowActivated)) return false;
            Event e = MakeEvent(kEventClassWindow, kEventWindowActivated);
            e.target = window_;
            call(e);
            return false;
        }
        // Qt offers a key to the focus widget first and passes it up through the parents while it
        // is ignored, so what arrives here was left over by the widgets inside. Repeats have a
        // kind of their own: a handler that asked for kEventRawKeyDown alone gets one event for a
        // key held down.
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(ev);
            if (IsModifierKey(key->key())) return false; // modifier changes are not key downs
            uint32_t kind = key->isAutoRepeat() ? kEventRawKeyRepeat : kEventRawKeyDown;
            if (!wants(kEventClassKeyboard, kind)) return false;
            Event e = MakeEvent(kEventClassKeyboard, kind);
            e.target = window_;
            e.charCode = CharCodeFromKey(key->key(), key->text());
            e.modifiers = ModifiersFromQt(key->modifiers());
            if (handled(call(e))) {
                key->accept();
                return true;
            }
            return false;
        }
        default:
            break;
        }
        if (content_ == window_) return handleContentEvent(ev);
        return false;
    }

    // The right button is 2 and the middle one 3. Other buttons give 0, and so does a drag,
    // because Qt names no button on a move event.
    static int ButtonNumber(Qt::MouseButton b) {
        switch (b) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 3;
        default:
            return 0;
        }
    }

    // Each case returns true only when the handler took the event; the widget then never sees it.
    // Positions are in the coordinates of the content widget.
    bool handleContentEvent(QEvent* ev) {
        switch (ev->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(ev);
            uint32_t kind = kEventMouseDown;
            if (ev->type() == QEvent::MouseButtonRelease) kind = kEventMouseUp;
            if (ev->type() == QEvent::MouseMove) {
                if (me->buttons() == Qt::NoButton) return false; // moves without a button
                kind = kEventMouseDragged;
            }
            if (!wants(kEventClassMouse, kind)) return false;
            Event e = MakeEvent(kEventClassMouse, kind);
            e.target = content_;
            e.where = me->position().toPoint();
            e.mouseButton = ButtonNumber(me->button());
            // Qt replaces the second press of a double click by MouseButtonDblClick. The handler
            // thus gets down (1), up (1), down (2), up (1): the count of 2 comes with the second
            // mouse down and not with its release.
            e.clickCount = ev->type() == QEvent::MouseButtonDblClick ? 2 : 1;
            e.modifiers = ModifiersFromQt(me->modifiers());
            if (handled(call(e))) {
                me->accept();
                return true;
            }
            return false;
        }
        case QEvent::Wheel: {
            if (!wants(kEventClassMouse, kEventMouseWheelMoved)) return false;
            auto* we = static_cast<QWheelEvent*>(ev);
            int dy = we->angleDelta().y();
            // A purely horizontal scroll has no vertical angle and is left to the widget.
            if (dy == 0) return false;
            Event e = MakeEvent(kEventClassMouse, kEventMouseWheelMoved);
            e.target = content_;
            e.where = we->position().toPoint();
            // Whole notches (120 units each), at least one for any movement.
            e.wheelDelta = dy / 120 != 0 ? dy / 120 : (dy > 0 ? 1 : -1);
            // The unrounded angle. Angles of 40 and 180 both give a wheelDelta of 1, and -40 gives
            // -1, so a handler that scrolls smoothly needs this value instead.
            e.wheelAngle = dy;
            e.modifiers = ModifiersFromQt(we->modifiers());
            if (handled(call(e))) {
                we->accept();
                return true;
            }
            return false;
        }
        case QEvent::ContextMenu: {
            if (!wants(kEventClassWindow, kEventWindowContextualMenuSelect)) return false;
            auto* ce = static_cast<QContextMenuEvent*>(ev);
            Event e = MakeEvent(kEventClassWindow, kEventWindowContextualMenuSelect);
            e.target = content_;
            e.where = ce->pos();
            e.byKeyboard = ce->reason() == QContextMenuEvent::Keyboard;
            e.modifiers = ModifiersFromQt(ce->modifiers());
            if (handled(call(e))) {
                ce->accept();
                return true;
            }
            return false;
        }
        // When the handler takes this, the widget's own paintEvent does not run, so the handler
        // has to draw the whole content. When it declines, the widget paints as usual.
        case QEvent::Paint: {
            if (!wants(kEventClassWindow, kEventWindowDrawContent)) return false;
            Event e = MakeEvent(kEventClassWindow, kEventWindowDrawContent);
            e.target = content_;
            return handled(call(e));
        }
        default:
            return false;
        }
    }

    QWidget* window_;
    // A QPointer because the content widget can be replaced and deleted while the filter lives on;
    // it then reads as null.
    QPointer<QWidget> content_;
    EventHandler handler_;
    std::vector<EventTypeSpec> types_;

    // Lets a second install change the handler and types of the existing filter.
    friend OSStatus toolbox::InstallWindowEventHandler(WindowRef, EventHandler,
                                                       std::vector<EventTypeSpec>);
};

// Direct children only, since a dialog owned by this window may have a filter of its own further
// down. The class has no Q_OBJECT, so the name tells the filter apart: no other direct child may
// bear it.
WindowEventFilter* FilterOf(QWidget* window) {
    if (!window) return nullptr;
    return window->findChild<WindowEventFilter*>(QStringLiteral("_velquinWindowEventFilter"),
                                                 Qt::FindDirectChildrenOnly);
}

// ---- Where commands go --------------------------------------------------------------------------

// The menu bar an action sits in (through its menus), or null.
QMenuBar* MenuBarOf(QAction* action, int depth = 0) {
    // An action leads to its menu, that menu's title action to the menu or bar above it, and so
    // on. The limit ends the climb should menus hold each other in a loop.
    if (!action || depth > 32) return nullptr;
    for (QObject* o : action->associatedObjects()) {
        if (auto* bar = qobject_cast<QMenuBar*>(o)) return bar;
        if (auto* menu = qobject_cast<QMenu*>(o))
            if (QMenuBar* bar = MenuBarOf(menu->menuAction(), depth + 1)) return bar;
    }
    return nullptr;
}

// False when every menu the action appears in is disabled as a whole (platform menus send
// no command, not even by keyboard, from a disabled menu).
bool ActionReachable(QAction* action, int depth = 0) {
    if (depth > 32) return true;
    bool inMenu = false;
    for (QObject* o : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(o)) {
            inMenu = true;
            if (menu->menuAction() == action) continue;
            QAction* title = menu->menuAction();
            // An enabled title that sits nowhere belongs to a free-standing menu, such as a
            // context menu, and is enough. Otherwise the menus above must be enabled too: an item
            // in an enabled submenu of a disabled menu is not reachable that way.
            if (title->isEnabled() &&
                (title->associatedObjects().isEmpty() || ActionReachable(title, depth + 1)))
                return true;
        } else {
            return true; // a button, tool bar or menu bar
        }
    }
    // An action in no widget at all, perhaps there for its shortcut, is reachable.
    return !inMenu;
}

// Where a command from object goes: the window the menu bar is attached to, or the window
// holding the button or action.
QWidget* CommandTarget(QObject* object, QPointer<QWidget> formRoot) {
    if (auto* action = qobject_cast<QAction*>(object)) {
        // A menu bar without a parent is attached to no window. The null target makes
        // ProcessHICommand go straight to the application handler.
        if (QMenuBar* bar = MenuBarOf(action)) return bar->parentWidget() ? bar->window() : nullptr;
        if (formRoot) return formRoot->window();
        return nullptr;
    }
    if (auto* widget = qobject_cast<QWidget*>(object)) return widget->window();
    return formRoot ? formRoot->window() : nullptr;
}

} // namespace

// ---- Commands on buttons, actions and menus ----------------------------------------------------

namespace ui_detail {

// Returns 0 for no command. An integer property is the code itself; other values are read as text,
// in Latin-1 so that each character gives one byte.
MenuCommand CommandOf(const QObject* object) {
    if (!object) return 0;
    QVariant v = object->property(kCommandProperty);
    if (!v.isValid()) return 0;
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt ||
        v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::ULongLong)
        return MenuCommand(v.toULongLong());
    QByteArray bytes = v.toString().toLatin1();
    return FourCCFromString(std::string_view(bytes.constData(), size_t(bytes.size())));
}

void SetCommandProperty(QObject* object, MenuCommand command) {
    object->setProperty(kCommandProperty, QString::fromLatin1(FourCCToString(command).c_str(), 4));
}

// The mark keeps a second WireTree from connecting an object again, which would send its command
// twice. The command is read when the signal comes, so a property changed after wiring takes
// effect.
void WireObject(QObject* object, QPointer<QWidget> formRoot) {
    if (object->property(kWiredProperty).toBool()) return;
    if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        object->setProperty(kWiredProperty, true);
        QObject::connect(button, &QAbstractButton::clicked, button, [button]() {
            MenuCommand cmd = CommandOf(button);
            if (cmd) ProcessHICommand(button->window(), cmd, button);
        });
    } else if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
        // A tab control sends its command when the user picks another tab.
        object->setProperty(kWiredProperty, true);
        QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [tabs]() {
            MenuCommand cmd = CommandOf(tabs);
            if (cmd) ProcessHICommand(tabs->window(), cmd, tabs);
        });
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        object->setProperty(kWiredProperty, true);
        // The form may be deleted before the action; as a QPointer it then reads as null.
        QObject::connect(action, &QAction::triggered, action, [action, formRoot]() {
            MenuCommand cmd = CommandOf(action);
            if (!cmd || !ActionReachable(action)) return;
            ProcessHICommand(CommandTarget(action, formRoot), cmd, action);
        });
    }
}

// Passing false clears the mark but leaves the menu watched; the test reads the mark each time it
// is asked.
void MakeChoosable(QMenu* parentMenu, QAction* entry, bool choosable) {
    entry->setProperty(kChoosableActionProperty, choosable);
    if (choosable)
        WatchChoosableParents(parentMenu, [](const QAction* action) {
            return action->property(kChoosableActionProperty).toBool();
        });
}

namespace {

void WireMenu(QMenu* menu, QPointer<QWidget> formRoot) {
    if (menu->property(kWiredProperty).toBool()) return;
    menu->setProperty(kWiredProperty, true);
    // Sent before the menu appears, so the handler can still bring its items up to date. The
    // filter is looked up at each opening, so a handler installed after wiring is found. The
    // result is not used: the menu opens either way.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, formRoot]() {
        QWidget* target = CommandTarget(menu->menuAction(), formRoot);
        WindowEventFilter* filter = FilterOf(target);
        if (!filter || !filter->wants(kEventClassMenu, kEventMenuOpening)) return;
        Event e = MakeEvent(kEventClassMenu, kEventMenuOpening);
        e.target = menu;
        e.menu = menu;
        filter->call(e);
    });
    for (QAction* action : menu->actions()) {
        QMenu* sub = action->menu();
        if (!sub) continue;
        // A submenu's command is its entry's; marked choosable in the form, choosing the
        // entry sends it.
        if (MenuCommand cmd = CommandOf(sub); cmd && !CommandOf(action))
            SetCommandProperty(action, cmd);
        if (sub->property(kChoosableProperty).toBool()) MakeChoosable(menu, action, true);
        // Wired even without a command, so that one given to the entry later is sent.
        WireObject(action, formRoot);
    }
}

} // namespace

void WireTree(QWidget* root) {
    QPointer<QWidget> formRoot(root);
    QList<QObject*> objects = root->findChildren<QObject*>();
    // findChildren leaves out the root itself.
    objects.prepend(root);
    for (QObject* o : objects) {
        if (auto* menu = qobject_cast<QMenu*>(o)) WireMenu(menu, formRoot);
    }
    for (QObject* o : objects) {
        if (qobject_cast<QAbstractButton*>(o) || qobject_cast<QAction*>(o) ||
            qobject_cast<QTabWidget*>(o))
            if (CommandOf(o)) WireObject(o, formRoot);
    }
}

bool WindowWantsEvent(QWidget* window, OSType eventClass, uint32_t kind) {
    WindowEventFilter* filter = FilterOf(window);
    return filter && filter->wants(eventClass, kind);
}

} // namespace ui_detail

// ---- Events ----------------------------------------------------------------------------------

OSStatus InstallWindowEventHandler(WindowRef window, EventHandler handler,
                                   std::vector<EventTypeSpec> types) {
    // A second install replaces both handler and types; the old types are not merged in.
    if (!window || !handler) return paramErr;
    if (WindowEventFilter* old = FilterOf(window)) {
        old->handler_ = std::move(handler);
        old->types_ = std::move(types);
        return noErr;
    }
    new WindowEventFilter(window, std::move(handler), std::move(types));
    return noErr;
}

OSStatus RemoveWindowEventHandler(WindowRef window) {
    WindowEventFilter* filter = FilterOf(window);
    if (!filter) return paramErr;
    window->removeEventFilter(filter);
    // Not deleted at once, because a handler may remove itself while its filter is still
    // delivering the event.
    filter->deleteLater();
    filter->setObjectName(QString()); // no longer found while it waits for deletion
    return noErr;
}

// An empty handler removes the current one.
OSStatus InstallApplicationEventHandler(EventHandler handler) {
    gApplicationHandler = std::move(handler);
    return noErr;
}

OSStatus ProcessHICommand(WindowRef window, MenuCommand command, QObject* source) {
    Event e = MakeEvent(kEventClassCommand, kEventCommandProcess);
    e.commandID = command;
    e.commandSource = source;
    e.target = window;
    OSStatus status = eventNotHandledErr;
    if (WindowEventFilter* filter = FilterOf(window);
        filter && filter->wants(kEventClassCommand, kEventCommandProcess))
        status = filter->call(e);
    if (status == eventNotHandledErr && gApplicationHandler) {
        // A copy, so that the handler may install another while it runs. The window field is
        // cleared for it, but target still tells which window the command was meant for.
        EventHandler app = gApplicationHandler;
        e.window = nullptr;
        status = app(e);
    }
    // The default for quit, when both handlers decline or are absent. The status stays
    // eventNotHandledErr, so the caller cannot tell from it that the program is quitting.
    if (status == eventNotHandledErr && command == kHICommandQuit) QuitApplicationEventLoop();
    return status;
}

void RunApplicationEventLoop() {
    if (QCoreApplication::instance()) QCoreApplication::exec();
}

// In a program with windows, Qt first asks them to close, so a close handler that keeps its window
// open also stops the quit.
void QuitApplicationEventLoop() {
    if (QCoreApplication::instance()) QCoreApplication::quit();
}

} // namespace toolbox
