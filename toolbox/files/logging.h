#pragma once
// The logging category of the File, Folder, Resource and Alias Managers and the volumes:
// "velquin.files". Warnings say why something was given up wherever an error is dropped on purpose.
// Quiet by default; shown with QT_LOGGING_RULES="velquin.files.warning=true" (or "velquin.*=true").

#include <QLoggingCategory>

namespace toolbox {

Q_DECLARE_LOGGING_CATEGORY(lcFiles)

} // namespace toolbox
