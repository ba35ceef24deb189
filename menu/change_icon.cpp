// The change-icon event: the editor changed (or removed) the menu icon file.

#include "menu/velquin.h"

#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace menu {

OSErr DoChangeIcon(const toolbox::AppleEvent& /*event: its parameters, if any, are ignored*/) {
    gStatusImage = LoadStatusImage();
    if (theItem)
        theItem->setIcon(gStatusImage.isNull() ? QIcon() : QIcon(QPixmap::fromImage(gStatusImage)));
    return toolbox::noErr;
}

} // namespace menu
