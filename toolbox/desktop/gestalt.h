#pragma once
// Gestalt: what the system reports about itself. The system version is 10.4 (0x1040), so the
// code paths for 10.3 and later are taken; tests may report another value.

#include "toolbox/files/types.h"

#include <cstdint>

namespace toolbox {

inline constexpr OSType gestaltSystemVersion = FourCC("sysv");
inline constexpr OSErr gestaltUndefSelectorErr = -5551;
inline constexpr int32_t kGestaltReportedSystemVersion = 0x1040;

// noErr and the value, or gestaltUndefSelectorErr for a selector we do not know.
OSErr Gestalt(OSType selector, int32_t* response);

// Tests: report value for selector until ResetGestalt().
void SetGestaltValue(OSType selector, int32_t value);
void ResetGestalt();

} // namespace toolbox
