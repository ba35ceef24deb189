/*
 * Defines the lcFiles category; messages below critical start switched off.
 */
#include "toolbox/files/logging.h"

namespace toolbox {

Q_LOGGING_CATEGORY(lcFiles, "velquin.files", QtCriticalMsg)

} // namespace toolbox
