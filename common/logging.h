#pragma once
// The logging category of the files the editor and the menu share: "velquin.common". Warnings say
// why something was given up wherever an error is dropped on purpose. Quiet by default; shown with
// QT_LOGGING_RULES="velquin.common.warning=true" (or "velquin.*=true").

#include <QLoggingCategory>

namespace common {

Q_DECLARE_LOGGING_CATEGORY(lcCommon)

} // namespace common
