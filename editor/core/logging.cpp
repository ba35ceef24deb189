/*
 * Defines the lcEditor category; QtCriticalMsg keeps lower levels off by default.
 */
#include "editor/core/logging.h"

namespace editor {

Q_LOGGING_CATEGORY(lcEditor, "velquin.editor", QtCriticalMsg)

} // namespace editor
