#pragma once

#include <QString>

namespace korvian::mapserver {

// Shows a notice on the desktop through org.freedesktop.Notifications on the server's session
// bus (in place of a message box, which a server without windows cannot show). Nothing happens
// when no notification service runs.
void SendDesktopNotice(const QString& title, const QString& text);

}  // namespace korvian::mapserver
