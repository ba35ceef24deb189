/*
 * Turns Qt Designer forms into windows and menu bars on request. A nib reference is just a checked
 * name; each create call looks for the form's path again, loads it with QUiLoader, checks that the
 * widget is of the requested kind, wires it and hands it over. The search directories live in the
 * shared desktop services, so one added later also serves references made before. Out parameters
 * are cleared before anything can fail, so a failed call leaves them empty.
 */
#include "toolbox/desktop/nibs.h"

#include "toolbox/desktop/command_wiring.h"
#include "toolbox/desktop/desktop_services.h"
#include "toolbox/desktop/logging.h"
#include "toolbox/files/files.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QUiLoader>

#include <algorithm>

namespace toolbox {

struct IBNibRefData {
    std::string name;
};

namespace {

// Dialog forms: Qt hides a dialog on Escape and on the window manager's close button, behind
// the program's back (a sheet would vanish with the menus still disabled for it). Sheets and
// dialogs here close only through their commands, or through a close handler that lets the
// close proceed.
class DialogGuard : public QObject {
public:
    // The dialog is both parent and watched object, so the guard needs no other owner and goes
    // away with the dialog.
    explicit DialogGuard(QDialog* dialog) : QObject(dialog), dialog_(dialog) {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* ev) override {
        if (watched != dialog_) return false;
        if (ev->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(ev);
            // Consuming the key here keeps it from QDialog's own handler, which would reject and
            // hide the dialog. Escape with a modifier still goes through.
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                key->accept();
                return true;
            }
        } else if (ev->type() == QEvent::Close) {
            if (ui_detail::WindowWantsEvent(dialog_, kEventClassWindow, kEventWindowClose))
                return false; // the handler allowed it
            // A close event starts out accepted, so stopping it in the filter is not enough:
            // without ignore() QWidget::close() would go on and hide the dialog.
            ev->ignore();
            return true;
        }
        return false;
    }

private:
    QDialog* dialog_;
};

// ---- Nib files -------------------------------------------------------------------------------

// The embedded nibs, below the search directories.
constexpr char kEmbeddedNibs[] = ":/nibs";

// The first hit wins, with search directories tried in the order they were added and the embedded
// forms last. For nib "main" and window "About" the relative path is "main/About.ui", and the
// final candidate is ":/nibs/main/About.ui". An empty string means no such form.
QString FormPath(const std::string& nib, std::string_view window) {
    const std::string relative = JoinPath(nib, std::string(window) + ".ui");
    for (const std::string& dir : CurrentDesktopServices()->nibSearchDirectories) {
        QString candidate = QString::fromStdString(JoinPath(dir, relative));
        if (QFile::exists(candidate)) return candidate;
    }
    QString embedded = QString::fromStdString(JoinPath(kEmbeddedNibs, relative));
    if (QFile::exists(embedded)) return embedded;
    return {};
}

// Looks for the nib's directory only. A form missing inside it shows up later, when LoadForm is
// asked for that window.
bool NibExists(const std::string& nib) {
    for (const std::string& dir : CurrentDesktopServices()->nibSearchDirectories)
        if (QDir(QString::fromStdString(JoinPath(dir, nib))).exists()) return true;
    return QDir(QString::fromStdString(JoinPath(kEmbeddedNibs, nib))).exists();
}

// Limits a name to a single path component, since FormPath joins it into a path: "a/b" or ".."
// would otherwise lead out of the nib's directory.
bool ValidName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

// Qt cannot build widgets before a QApplication exists, hence the check ahead of any file access.
// The widget comes back without a parent, so the caller must keep it or delete it.
QWidget* LoadForm(const std::string& nib, std::string_view window) {
    if (!ValidName(window) || !QApplication::instance()) return nullptr;
    QString path = FormPath(nib, window);
    if (path.isEmpty()) {
        qCWarning(lcDesktop) << "no form" << QByteArray(window.data(), qsizetype(window.size()))
                             << "in the nib" << nib.c_str();
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcDesktop) << "the form" << path << "cannot be read:" << file.errorString();
        return nullptr;
    }
    QUiLoader loader;
    QWidget* widget = loader.load(&file, nullptr);
    if (!widget)
        qCWarning(lcDesktop) << "the form" << path << "does not load:" << loader.errorString();
    return widget;
}

} // namespace

// ---- Nib references, windows and menu bars
// ------------------------------------------------------------------------------------

void AddNibSearchDirectory(const std::string& directory) {
    ChangeDesktopServices([&](DesktopServices& s) {
        auto& dirs = s.nibSearchDirectories;
        // Adding a directory twice keeps its first position, and with it its precedence in
        // FormPath.
        if (std::find(dirs.begin(), dirs.end(), directory) == dirs.end()) dirs.push_back(directory);
    });
}

OSStatus CreateNibReference(std::string_view nibName, IBNibRef& outNib) {
    outNib.reset();
    if (!ValidName(nibName)) return kIBCarbonRuntimeCantFindNibFile;
    std::string name(nibName);
    if (!NibExists(name)) return kIBCarbonRuntimeCantFindNibFile;
    outNib = std::make_shared<IBNibRefData>(IBNibRefData{name});
    return noErr;
}

// Drops this one reference. Copies of the shared pointer stay valid, and so do windows already
// created, which do not use the nib again.
void DisposeNibReference(IBNibRef& nib) {
    nib.reset();
}

OSStatus CreateWindowFromNib(const IBNibRef& nib, std::string_view windowName,
                             WindowRef& outWindow) {
    outWindow = nullptr;
    if (!nib) return paramErr;
    QWidget* widget = LoadForm(nib->name, windowName);
    if (!widget) return kIBCarbonRuntimeCantFindObject;
    // A menu bar form loads without error but is no window. Nobody else owns the widget yet, so it
    // is deleted before the error is returned.
    if (qobject_cast<QMenuBar*>(widget)) {
        delete widget;
        return kIBCarbonRuntimeObjectNotOfRequestedType;
    }
    // Closing then hides the window instead of destroying it, so the caller's WindowRef does not
    // dangle.
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    if (auto* dialog = qobject_cast<QDialog*>(widget)) new DialogGuard(dialog);
    ui_detail::WireTree(widget);
    outWindow = widget;
    return noErr;
}

WindowRef CreateWindowFromNib(std::string_view nibName, std::string_view windowName) {
    IBNibRef nib;
    if (CreateNibReference(nibName, nib) != noErr) return nullptr;
    WindowRef window = nullptr;
    // The status can be dropped because window stays nullptr on each failure path.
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
        // The bar must leave the main window before that is deleted, since a QWidget deletes its
        // children with it.
        bar->setParent(nullptr);
        delete mw;
    }
    ui_detail::WireTree(bar);
    outMenuBar = bar;
    return noErr;
}

OSStatus SetMenuBarFromNib(const IBNibRef& nib, std::string_view menuBarName) {
    MenuBarRef bar = nullptr;
    // A failure returns before the root menu is touched, so the menu bar in use stays.
    OSStatus err = CreateMenuBarFromNib(nib, menuBarName, bar);
    if (err != noErr) return err;
    ui_detail::SetRootMenuBar(bar);
    return noErr;
}

} // namespace toolbox
