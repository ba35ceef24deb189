/*
 * Defines the shared category; messages below critical start out disabled.
 */
#include "common/logging.h"

namespace common {

Q_LOGGING_CATEGORY(lcCommon, "velquin.common", QtCriticalMsg)

} // namespace common
