#include "toolbox/files/types.h"

// The basic types are header-only; this unit keeps the library non-empty and checks that
// the header stands on its own.
namespace toolbox {
static_assert(FourCC("APPL") == 0x4150504C);
static_assert(FourCC("LMOD") != FourCC("LmOD"));
} // namespace toolbox
