#pragma once
// A desktop notification (org.freedesktop.Notifications on the session bus), sent without
// waiting: when no notification server runs, the call fails on its own and nothing is shown.

#include <QString>

namespace toolbox {

// Sends summary and body under the application's display name. Returns whether the call
// could be put on the bus (not whether a server showed it).
bool SendDesktopNotification(const QString& summary, const QString& body,
                             const QString& busConnection = {});

} // namespace toolbox
