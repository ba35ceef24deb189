// The change-icon event: the editor changed (or removed) the menu icon file.

#include "menu/velquin.h"

#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace menu {

OSErr DoChangeIcon(const toolbox::AppleEvent& /*event: its parameters, if any, are ignored*/) {
    LoadStatusPicture();
    // Both kinds of tray take the new picture at once: an XEmbed tray repaints its item, and
    // a StatusNotifierItem host is sent NewIcon and reads IconPixmap again.
    if (theItem) theItem->setIcon(gStatusIcon);
    return toolbox::noErr;
}

} // namespace menu
