// Stands in for Velquin Menu recording opened items: puts each path given on the command line
// at the front of the recent items, one after the other, and after each one writes its
// 1-based position (a native int) to standard output. Exits 2 when a recording fails.

#include "common/recent_items.h"

#include "toolbox/files/files.h"

#include <unistd.h>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        toolbox::FSSpec spec;
        if (toolbox::FSSpecFromPath(argv[i], spec) != toolbox::noErr) return 2;
        if (common::SaveRecentFolder(spec) != toolbox::noErr) return 2;
        if (::write(STDOUT_FILENO, &i, sizeof i) != sizeof i) return 3;
    }
    return 0;
}
