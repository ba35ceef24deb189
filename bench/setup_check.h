#pragma once
// Setting up a benchmark stops the run when a file it needs cannot be made: what followed
// would measure something else.

#include "toolbox/files/types.h"

#include <cstdio>
#include <cstdlib>

inline void CheckSetup(toolbox::OSErr err, const char* what) {
    if (err == toolbox::noErr) return;
    std::fprintf(stderr, "setting up: %s failed (%d)\n", what, int(err));
    std::exit(1);
}
