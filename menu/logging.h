#pragma once
// The logging category of Velquin Menu: "velquin.menu". Warnings say why something was given up
// wherever an error is dropped on purpose. Quiet by default; shown with
// QT_LOGGING_RULES="velquin.menu.warning=true" (or "velquin.*=true").

#include <QLoggingCategory>

namespace menu {

Q_DECLARE_LOGGING_CATEGORY(lcMenu)

} // namespace menu
