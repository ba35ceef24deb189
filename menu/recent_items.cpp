// The Recent Items submenu: the items last opened through the menu, newest first.

#include "menu/menu_entries.h"
#include "menu/velquin.h"

#include "toolbox/files/aliases.h"

#include <QMenu>

namespace menu {

using namespace toolbox;

void InsertRecentFolder(QMenu* menu, int count) {
    DeleteMenuItems(menu);
    common::RecentRead read = common::ReadRecentRecords(count);
    int added = 0;
    for (AliasHandle& record : read.records) {
        // A record that does not resolve is left out; it still counted against count.
        FSSpec object;
        bool wasChanged = false;
        if (ResolveAliasWithMountFlags(nullptr, record, object, wasChanged, 0) != noErr) continue;
        FSSpec target = object;
        bool isFolder = false, wasAliased = false;
        if (ResolveAliasFileWithMountFlagsNoUI(target, false, isFolder, wasAliased, 0) != noErr)
            isFolder = false;
        if (InsertItemToMenu(menu, CountItems(menu) + 1, object, isFolder) == noErr) ++added;
    }
    if (added == 0) AppendErrorEntry(menu, "item err");
}

} // namespace menu
