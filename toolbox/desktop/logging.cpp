/*
 * Defines the desktop category with critical as its lowest default level.
 */
#include "toolbox/desktop/logging.h"

namespace toolbox {

Q_LOGGING_CATEGORY(lcDesktop, "velquin.desktop", QtCriticalMsg)

} // namespace toolbox
