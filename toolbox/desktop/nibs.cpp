#include "toolbox/desktop/nibs.h"

#include "toolbox/desktop/choosable_parents.h"
#include "toolbox/desktop/input.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QUiLoader>
#include <QWheelEvent>

#include <algorithm>

namespace toolbox {

struct IBNibRefData {
    std::string name;
};

namespace {

constexpr char kCommandProperty[] = "command";
constexpr char kSignatureProperty[] = "controlSignature";
constexpr char kControlIDProperty[] = "controlID";
constexpr char kChoosableProperty[] = "submenuParentChoosable";
constexpr char kWiredProperty[] = "_velquinCommandWired";
constexpr char kChoosableActionProperty[] = "_velquinChoosableParent";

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

std::vector<std::string> gNibDirectories;
QPointer<QMenuBar> gRootMenuBar;
EventHandler gApplicationHandler;

// ---- Window event handlers -----------------------------------------------------------------

class WindowEventFilter : public QObject {
public:
    WindowEventFilter(QWidget* window, EventHandler handler, std::vector<EventTypeSpec> types)
        : QObject(window), window_(window), handler_(std::move(handler)), types_(std::move(types)) {
        setObjectName(QStringLiteral("_velquinWindowEventFilter"));
        window->installEventFilter(this);
        attachContent();
    }
    ~WindowEventFilter() override {
        if (content_) content_->removeEventFilter(this);
    }

    bool wants(OSType cls, uint32_t kind) const {
        return std::find(types_.begin(), types_.end(), EventTypeSpec{cls, kind}) != types_.end();
    }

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
        if (content == content_) return;
        if (content_) content_->removeEventFilter(this);
        content_ = content;
        if (content_ && content_ != window_) content_->installEventFilter(this);
    }

    // Returns true when the event is consumed.
    bool handled(OSStatus status) const { return status != eventNotHandledErr; }

    bool handleWindowEvent(QEvent* ev) {
        switch (ev->type()) {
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
        case QEvent::WindowActivate: {
            if (!wants(kEventClassWindow, kEventWindowActivated)) return false;
            Event e = MakeEvent(kEventClassWindow, kEventWindowActivated);
            e.target = window_;
            call(e);
            return false;
        }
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
            if (dy == 0) return false;
            Event e = MakeEvent(kEventClassMouse, kEventMouseWheelMoved);
            e.target = content_;
            e.where = we->position().toPoint();
            // Whole notches (120 units each), at least one for any movement.
            e.wheelDelta = dy / 120 != 0 ? dy / 120 : (dy > 0 ? 1 : -1);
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
            e.modifiers = ModifiersFromQt(ce->modifiers());
            if (handled(call(e))) {
                ce->accept();
                return true;
            }
            return false;
        }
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
    QPointer<QWidget> content_;
    EventHandler handler_;
    std::vector<EventTypeSpec> types_;

    friend OSStatus toolbox::InstallWindowEventHandler(WindowRef, EventHandler,
                                                       std::vector<EventTypeSpec>);
};

WindowEventFilter* FilterOf(QWidget* window) {
    if (!window) return nullptr;
    return window->findChild<WindowEventFilter*>(QStringLiteral("_velquinWindowEventFilter"),
                                                 Qt::FindDirectChildrenOnly);
}

// ---- Commands --------------------------------------------------------------------------------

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

// The menu bar an action sits in (through its menus), or null.
QMenuBar* MenuBarOf(QAction* action, int depth = 0) {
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
            if (title->isEnabled() &&
                (title->associatedObjects().isEmpty() || ActionReachable(title, depth + 1)))
                return true;
        } else {
            return true; // a button, tool bar or menu bar
        }
    }
    return !inMenu;
}

// Where a command from object goes: the window the menu bar is attached to, or the window
// holding the button or action.
QWidget* CommandTarget(QObject* object, QPointer<QWidget> formRoot) {
    if (auto* action = qobject_cast<QAction*>(object)) {
        if (QMenuBar* bar = MenuBarOf(action)) return bar->parentWidget() ? bar->window() : nullptr;
        if (formRoot) return formRoot->window();
        return nullptr;
    }
    if (auto* widget = qobject_cast<QWidget*>(object)) return widget->window();
    return formRoot ? formRoot->window() : nullptr;
}

void WireObject(QObject* object, QPointer<QWidget> formRoot) {
    if (object->property(kWiredProperty).toBool()) return;
    if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        object->setProperty(kWiredProperty, true);
        QObject::connect(button, &QAbstractButton::clicked, button, [button]() {
            MenuCommand cmd = CommandOf(button);
            if (cmd) ProcessHICommand(button->window(), cmd, button);
        });
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        object->setProperty(kWiredProperty, true);
        QObject::connect(action, &QAction::triggered, action, [action, formRoot]() {
            MenuCommand cmd = CommandOf(action);
            if (!cmd || !ActionReachable(action)) return;
            ProcessHICommand(CommandTarget(action, formRoot), cmd, action);
        });
    }
}

void MakeChoosable(QMenu* parentMenu, QAction* entry, bool choosable) {
    entry->setProperty(kChoosableActionProperty, choosable);
    if (choosable)
        WatchChoosableParents(parentMenu, [](const QAction* action) {
            return action->property(kChoosableActionProperty).toBool();
        });
}

void WireMenu(QMenu* menu, QPointer<QWidget> formRoot) {
    if (menu->property(kWiredProperty).toBool()) return;
    menu->setProperty(kWiredProperty, true);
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
        // A submenu marked choosable in the form: its entry sends the submenu's command.
        if (sub->property(kChoosableProperty).toBool()) {
            if (MenuCommand cmd = CommandOf(sub); cmd && !CommandOf(action))
                SetCommandProperty(action, cmd);
            MakeChoosable(menu, action, true);
        }
        WireObject(action, formRoot);
    }
}

void WireTree(QWidget* root) {
    QPointer<QWidget> formRoot(root);
    QList<QObject*> objects = root->findChildren<QObject*>();
    objects.prepend(root);
    for (QObject* o : objects) {
        if (auto* menu = qobject_cast<QMenu*>(o)) WireMenu(menu, formRoot);
    }
    for (QObject* o : objects) {
        if (qobject_cast<QAbstractButton*>(o) || qobject_cast<QAction*>(o))
            if (CommandOf(o)) WireObject(o, formRoot);
    }
}

// Dialog forms: Qt hides a dialog on Escape and on the window manager's close button, behind
// the program's back (a sheet would vanish with the menus still disabled for it). Sheets and
// dialogs here close only through their commands, or through a close handler that lets the
// close proceed.
class DialogGuard : public QObject {
public:
    explicit DialogGuard(QDialog* dialog) : QObject(dialog), dialog_(dialog) {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* ev) override {
        if (watched != dialog_) return false;
        if (ev->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(ev);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                key->accept();
                return true;
            }
        } else if (ev->type() == QEvent::Close) {
            WindowEventFilter* filter = FilterOf(dialog_);
            if (filter && filter->wants(kEventClassWindow, kEventWindowClose))
                return false; // the handler allowed it
            ev->ignore();
            return true;
        }
        return false;
    }

private:
    QDialog* dialog_;
};

// ---- Nib files -------------------------------------------------------------------------------

QString FormPath(const std::string& nib, std::string_view window) {
    QString relative = QString::fromStdString(nib) + QLatin1Char('/') +
                       QString::fromUtf8(window.data(), qsizetype(window.size())) +
                       QStringLiteral(".ui");
    for (const std::string& dir : gNibDirectories) {
        QString candidate = QString::fromStdString(dir) + QLatin1Char('/') + relative;
        if (QFile::exists(candidate)) return candidate;
    }
    QString embedded = QStringLiteral(":/nibs/") + relative;
    if (QFile::exists(embedded)) return embedded;
    return {};
}

bool NibExists(const std::string& nib) {
    for (const std::string& dir : gNibDirectories)
        if (QDir(QString::fromStdString(dir) + QLatin1Char('/') + QString::fromStdString(nib))
                .exists())
            return true;
    return QDir(QStringLiteral(":/nibs/") + QString::fromStdString(nib)).exists();
}

bool ValidName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

QWidget* LoadForm(const std::string& nib, std::string_view window) {
    if (!ValidName(window) || !QApplication::instance()) return nullptr;
    QString path = FormPath(nib, window);
    if (path.isEmpty()) return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    QUiLoader loader;
    QWidget* widget = loader.load(&file, nullptr);
    return widget;
}

// ---- Controls --------------------------------------------------------------------------------

QList<QRadioButton*> RadiosOf(QWidget* group) {
    return group->findChildren<QRadioButton*>();
}

bool IsRadioGroup(QWidget* w) {
    return !qobject_cast<QAbstractButton*>(w) && !RadiosOf(w).isEmpty();
}

QAction* ActionAt(MenuRef menu, MenuItemIndex index) {
    if (!menu || index == 0) return nullptr;
    const QList<QAction*> actions = menu->actions();
    if (index > actions.size()) return nullptr;
    return actions[index - 1];
}

bool SearchMenu(QMenu* menu, MenuCommand command, uint32_t index, uint32_t& seen, MenuRef* outMenu,
                MenuItemIndex* outIndex, int depth) {
    if (depth > 32) return false;
    const QList<QAction*> actions = menu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (CommandOf(actions[i]) == command && ++seen == index) {
            if (outMenu) *outMenu = menu;
            if (outIndex) *outIndex = MenuItemIndex(i + 1);
            return true;
        }
        if (QMenu* sub = actions[i]->menu())
            if (SearchMenu(sub, command, index, seen, outMenu, outIndex, depth + 1)) return true;
    }
    return false;
}

QList<QMenu*> TopMenus(QWidget* inMenu) {
    QList<QMenu*> menus;
    if (!inMenu) inMenu = gRootMenuBar;
    if (auto* menu = qobject_cast<QMenu*>(inMenu)) {
        menus.append(menu);
    } else if (auto* bar = qobject_cast<QMenuBar*>(inMenu)) {
        for (QAction* a : bar->actions())
            if (a->menu()) menus.append(a->menu());
    }
    return menus;
}

void ForEachCommandAction(QWidget* inMenu, MenuCommand command,
                          const std::function<void(QAction*)>& fn) {
    std::function<void(QMenu*, int)> walk = [&](QMenu* menu, int depth) {
        if (depth > 32) return;
        for (QAction* a : menu->actions()) {
            if (CommandOf(a) == command) fn(a);
            if (a->menu()) walk(a->menu(), depth + 1);
        }
    };
    for (QMenu* m : TopMenus(inMenu)) {
        if (CommandOf(m->menuAction()) == command) fn(m->menuAction());
        walk(m, 0);
    }
}

} // namespace

// ---- Events ----------------------------------------------------------------------------------

OSStatus InstallWindowEventHandler(WindowRef window, EventHandler handler,
                                   std::vector<EventTypeSpec> types) {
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
    filter->deleteLater();
    filter->setObjectName(QString()); // no longer found while it waits for deletion
    return noErr;
}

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
        EventHandler app = gApplicationHandler;
        e.window = nullptr;
        status = app(e);
    }
    if (status == eventNotHandledErr && command == kHICommandQuit) QuitApplicationEventLoop();
    return status;
}

void RunApplicationEventLoop() {
    if (QCoreApplication::instance()) QCoreApplication::exec();
}

void QuitApplicationEventLoop() {
    if (QCoreApplication::instance()) QCoreApplication::quit();
}

// ---- Nibs ------------------------------------------------------------------------------------

void AddNibSearchDirectory(const std::string& directory) {
    if (std::find(gNibDirectories.begin(), gNibDirectories.end(), directory) ==
        gNibDirectories.end())
        gNibDirectories.push_back(directory);
}

OSStatus CreateNibReference(std::string_view nibName, IBNibRef& outNib) {
    outNib.reset();
    if (!ValidName(nibName)) return kIBCarbonRuntimeCantFindNibFile;
    std::string name(nibName);
    if (!NibExists(name)) return kIBCarbonRuntimeCantFindNibFile;
    outNib = std::make_shared<IBNibRefData>(IBNibRefData{name});
    return noErr;
}

void DisposeNibReference(IBNibRef& nib) {
    nib.reset();
}

OSStatus CreateWindowFromNib(const IBNibRef& nib, std::string_view windowName,
                             WindowRef& outWindow) {
    outWindow = nullptr;
    if (!nib) return paramErr;
    QWidget* widget = LoadForm(nib->name, windowName);
    if (!widget) return kIBCarbonRuntimeCantFindObject;
    if (qobject_cast<QMenuBar*>(widget)) {
        delete widget;
        return kIBCarbonRuntimeObjectNotOfRequestedType;
    }
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    if (auto* dialog = qobject_cast<QDialog*>(widget)) new DialogGuard(dialog);
    WireTree(widget);
    outWindow = widget;
    return noErr;
}

WindowRef CreateWindowFromNib(std::string_view nibName, std::string_view windowName) {
    IBNibRef nib;
    if (CreateNibReference(nibName, nib) != noErr) return nullptr;
    WindowRef window = nullptr;
    CreateWindowFromNib(nib, windowName, window);
    return window;
}

OSStatus CreateMenuBarFromNib(const IBNibRef& nib, std::string_view menuBarName,
                              MenuBarRef& outMenuBar) {
    outMenuBar = nullptr;
    if (!nib) return paramErr;
    QWidget* widget = LoadForm(nib->name, menuBarName);
    if (!widget) return kIBCarbonRuntimeCantFindObject;
    QMenuBar* bar = qobject_cast<QMenuBar*>(widget);
    if (!bar) {
        auto* mw = qobject_cast<QMainWindow*>(widget);
        bar = mw ? qobject_cast<QMenuBar*>(mw->menuWidget()) : nullptr;
        if (!bar) {
            delete widget;
            return kIBCarbonRuntimeObjectNotOfRequestedType;
        }
        // The form's actions belong to the form's window: keep them with the menu bar.
        for (QAction* a : mw->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
            a->setParent(bar);
        bar->setParent(nullptr);
        delete mw;
    }
    WireTree(bar);
    outMenuBar = bar;
    return noErr;
}

OSStatus SetMenuBarFromNib(const IBNibRef& nib, std::string_view menuBarName) {
    MenuBarRef bar = nullptr;
    OSStatus err = CreateMenuBarFromNib(nib, menuBarName, bar);
    if (err != noErr) return err;
    if (gRootMenuBar && !gRootMenuBar->parentWidget()) delete gRootMenuBar.data();
    gRootMenuBar = bar;
    return noErr;
}

MenuBarRef AcquireRootMenu() {
    return gRootMenuBar;
}

void SetWindowMenuBar(WindowRef window, MenuBarRef menuBar) {
    if (!window || !menuBar) return;
    if (auto* mw = qobject_cast<QMainWindow*>(window)) {
        mw->setMenuBar(menuBar);
    } else if (window->layout()) {
        menuBar->setParent(window);
        window->layout()->setMenuBar(menuBar);
    } else {
        menuBar->setParent(window);
        menuBar->move(0, 0);
        menuBar->resize(window->width(), menuBar->sizeHint().height());
    }
    menuBar->show();
}

QWidget* GetWindowContent(WindowRef window) {
    if (auto* mw = qobject_cast<QMainWindow*>(window))
        if (QWidget* central = mw->centralWidget()) return central;
    return window;
}

void DisposeWindow(WindowRef window) {
    if (!window) return;
    window->hide();
    window->deleteLater();
}

void ShowWindow(WindowRef window) {
    if (window) window->show();
}

void HideWindow(WindowRef window) {
    if (window) window->hide();
}

void SelectWindow(WindowRef window) {
    if (!window) return;
    window->raise();
    window->activateWindow();
}

OSStatus ShowSheetWindow(WindowRef sheet, WindowRef parent) {
    if (!sheet || !parent || sheet == parent) return paramErr;
    if (sheet->parentWidget() != parent || !sheet->isWindow()) sheet->setParent(parent, Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    // Placed like a sheet: centred across the parent, at the top of its content.
    QSize size = sheet->size().expandedTo(sheet->minimumSizeHint());
    QWidget* content = GetWindowContent(parent);
    QPoint top = content->mapToGlobal(QPoint(0, 0));
    sheet->move(top.x() + (content->width() - size.width()) / 2, top.y());
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
    return noErr;
}

OSStatus HideSheetWindow(WindowRef sheet) {
    if (!sheet) return paramErr;
    sheet->hide();
    return noErr;
}

void SetWTitle(WindowRef window, const Str255& title) {
    SetWindowTitle(window, title.view());
}

void SetWindowTitle(WindowRef window, std::string_view title) {
    if (window) window->setWindowTitle(QString::fromUtf8(title.data(), qsizetype(title.size())));
}

std::string GetWindowTitle(WindowRef window) {
    return window ? window->windowTitle().toStdString() : std::string();
}

// ---- Controls --------------------------------------------------------------------------------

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
    if (GetControlID(window) == id && id.signature) return window;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (GetControlID(w) == id) return w;
    return nullptr;
}

OSStatus GetControlByID(WindowRef window, const ControlID* id, ControlRef* outControl) {
    if (outControl) *outControl = nullptr;
    if (!window || !id) return paramErr;
    ControlRef c = GetControlByID(window, *id);
    if (outControl) *outControl = c;
    return c ? noErr : errUnknownControl;
}

void SetControlValue(ControlRef control, int32_t value) {
    if (!control) return;
    if (auto* s = qobject_cast<QAbstractSlider*>(control)) return s->setValue(value);
    if (auto* p = qobject_cast<QProgressBar*>(control)) return p->setValue(value);
    if (auto* sb = qobject_cast<QSpinBox*>(control)) return sb->setValue(value);
    if (auto* b = qobject_cast<QAbstractButton*>(control)) {
        if (b->isCheckable()) b->setChecked(value != 0);
        return;
    }
    if (auto* c = qobject_cast<QComboBox*>(control)) return c->setCurrentIndex(value - 1);
    if (auto* t = qobject_cast<QTabWidget*>(control)) return t->setCurrentIndex(value - 1);
    if (auto* t = qobject_cast<QTabBar*>(control)) return t->setCurrentIndex(value - 1);
    if (auto* st = qobject_cast<QStackedWidget*>(control)) return st->setCurrentIndex(value - 1);
    if (auto* g = qobject_cast<QGroupBox*>(control); g && g->isCheckable() && !IsRadioGroup(g))
        return g->setChecked(value != 0);
    const QList<QRadioButton*> radios = RadiosOf(control);
    if (radios.isEmpty()) return;
    if (value >= 1 && value <= radios.size()) {
        radios[value - 1]->setChecked(true);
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

void SetControl32BitMaximum(ControlRef control, int32_t maximum) {
    if (auto* s = qobject_cast<QAbstractSlider*>(control)) return s->setMaximum(maximum);
    if (auto* p = qobject_cast<QProgressBar*>(control)) return p->setMaximum(maximum);
    if (auto* sb = qobject_cast<QSpinBox*>(control)) return sb->setMaximum(maximum);
}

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
    if (draw && visible) control->update();
    return noErr;
}

bool IsControlVisible(ControlRef control) {
    return control && !control->isHidden();
}

void Draw1Control(ControlRef control) {
    if (control) control->update();
}

void DrawControls(WindowRef window) {
    if (window) window->update();
}

void SetControlTitle(ControlRef control, std::string_view title) {
    if (!control) return;
    QString text = QString::fromUtf8(title.data(), qsizetype(title.size()));
    if (auto* b = qobject_cast<QAbstractButton*>(control)) return b->setText(text);
    if (auto* l = qobject_cast<QLabel*>(control)) return l->setText(text);
    if (auto* e = qobject_cast<QLineEdit*>(control)) return e->setText(text);
    if (auto* g = qobject_cast<QGroupBox*>(control)) return g->setTitle(text);
    if (auto* t = qobject_cast<QPlainTextEdit*>(control)) return t->setPlainText(text);
    if (auto* t = qobject_cast<QTextEdit*>(control)) return t->setPlainText(text);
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

void SetControlCommandID(QObject* controlOrAction, MenuCommand command) {
    if (!controlOrAction) return;
    SetCommandProperty(controlOrAction, command);
    QWidget* root = nullptr;
    if (auto* w = qobject_cast<QWidget*>(controlOrAction)) root = w->window();
    WireObject(controlOrAction, QPointer<QWidget>(root));
}

// ---- Menus -----------------------------------------------------------------------------------

OSStatus GetIndMenuItemWithCommandID(QWidget* inMenu, MenuCommand command, uint32_t index,
                                     MenuRef* outMenu, MenuItemIndex* outIndex) {
    if (outMenu) *outMenu = nullptr;
    if (outIndex) *outIndex = 0;
    if (index == 0) return paramErr;
    uint32_t seen = 0;
    for (QMenu* menu : TopMenus(inMenu))
        if (SearchMenu(menu, command, index, seen, outMenu, outIndex, 0)) return noErr;
    return menuItemNotFoundErr;
}

MenuRef GetMenuHoldingCommand(QWidget* inMenu, MenuCommand command) {
    MenuRef menu = nullptr;
    GetIndMenuItemWithCommandID(inMenu, command, 1, &menu, nullptr);
    return menu;
}

uint16_t CountMenuItems(MenuRef menu) {
    return menu ? uint16_t(menu->actions().size()) : 0;
}

void EnableMenuItem(MenuRef menu, MenuItemIndex index) {
    if (!menu) return;
    if (index == 0) return menu->menuAction()->setEnabled(true);
    if (QAction* a = ActionAt(menu, index)) a->setEnabled(true);
}

void DisableMenuItem(MenuRef menu, MenuItemIndex index) {
    if (!menu) return;
    if (index == 0) return menu->menuAction()->setEnabled(false);
    if (QAction* a = ActionAt(menu, index)) a->setEnabled(false);
}

bool IsMenuItemEnabled(MenuRef menu, MenuItemIndex index) {
    if (!menu) return false;
    if (index == 0) return menu->menuAction()->isEnabled();
    QAction* a = ActionAt(menu, index);
    return a && a->isEnabled();
}

void EnableMenuCommand(QWidget* inMenu, MenuCommand command) {
    ForEachCommandAction(inMenu, command, [](QAction* a) { a->setEnabled(true); });
}

void DisableMenuCommand(QWidget* inMenu, MenuCommand command) {
    ForEachCommandAction(inMenu, command, [](QAction* a) { a->setEnabled(false); });
}

bool IsMenuCommandEnabled(QWidget* inMenu, MenuCommand command) {
    bool found = false, enabled = false;
    ForEachCommandAction(inMenu, command, [&](QAction* a) {
        if (!found) enabled = a->isEnabled();
        found = true;
    });
    return enabled;
}

void CheckMenuItem(MenuRef menu, MenuItemIndex index, bool checked) {
    if (QAction* a = ActionAt(menu, index)) {
        a->setCheckable(true);
        a->setChecked(checked);
    }
}

bool IsMenuItemChecked(MenuRef menu, MenuItemIndex index) {
    QAction* a = ActionAt(menu, index);
    return a && a->isCheckable() && a->isChecked();
}

OSStatus GetMenuItemCommandID(MenuRef menu, MenuItemIndex index, MenuCommand* outCommand) {
    QAction* a = ActionAt(menu, index);
    if (!a) return menuItemNotFoundErr;
    if (outCommand) *outCommand = CommandOf(a);
    return noErr;
}

OSStatus SetMenuItemCommandID(MenuRef menu, MenuItemIndex index, MenuCommand command) {
    QAction* a = ActionAt(menu, index);
    if (!a) return menuItemNotFoundErr;
    SetCommandProperty(a, command);
    WireObject(a, QPointer<QWidget>(menu->window()));
    return noErr;
}

OSStatus SetMenuItemText(MenuRef menu, MenuItemIndex index, std::string_view text) {
    QAction* a = ActionAt(menu, index);
    if (!a) return menuItemNotFoundErr;
    a->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    return noErr;
}

std::string GetMenuItemText(MenuRef menu, MenuItemIndex index) {
    QAction* a = ActionAt(menu, index);
    return a ? a->text().toStdString() : std::string();
}

OSStatus SetMenuItemIcon(MenuRef menu, MenuItemIndex index, const QIcon& icon) {
    QAction* a = ActionAt(menu, index);
    if (!a) return menuItemNotFoundErr;
    a->setIcon(icon);
    return noErr;
}

OSStatus SetMenuItemCommandKey(MenuRef menu, MenuItemIndex index, char character) {
    QAction* a = ActionAt(menu, index);
    if (!a) return menuItemNotFoundErr;
    a->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + QChar::fromLatin1(character)));
    return noErr;
}

MenuRef GetMenuItemHierarchicalMenu(MenuRef menu, MenuItemIndex index) {
    QAction* a = ActionAt(menu, index);
    return a ? a->menu() : nullptr;
}

OSStatus SetMenuItemSubmenuParentChoosable(MenuRef menu, MenuItemIndex index, bool choosable) {
    QAction* a = ActionAt(menu, index);
    if (!a) return menuItemNotFoundErr;
    if (!a->menu()) return paramErr;
    if (!CommandOf(a))
        if (MenuCommand cmd = CommandOf(a->menu())) SetCommandProperty(a, cmd);
    WireObject(a, QPointer<QWidget>(menu->window()));
    MakeChoosable(menu, a, choosable);
    return noErr;
}

} // namespace toolbox
