#pragma once
// The logging category of the desktop services (nibs, windows, menus, events, the Finder stand-in,
// processes, icons, localisation): "velquin.desktop". Warnings say why something was given up
// wherever an error is dropped on purpose. Quiet by default; shown with
// QT_LOGGING_RULES="velquin.desktop.warning=true" (or "velquin.*=true").

#include <QLoggingCategory>

namespace toolbox {

Q_DECLARE_LOGGING_CATEGORY(lcDesktop)

} // namespace toolbox
