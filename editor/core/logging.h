#pragma once
// The logging category of Velquin Editor: "velquin.editor". Warnings say why something was given up
// wherever an error is dropped on purpose. Quiet by default; shown with
// QT_LOGGING_RULES="velquin.editor.warning=true" (or "velquin.*=true").

#include <QLoggingCategory>

namespace editor {

Q_DECLARE_LOGGING_CATEGORY(lcEditor)

} // namespace editor
