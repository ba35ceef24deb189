/*
 * Defines the menu's logging category; messages below critical are off by default.
 */
#include "menu/logging.h"

namespace menu {

Q_LOGGING_CATEGORY(lcMenu, "velquin.menu", QtCriticalMsg)

} // namespace menu
