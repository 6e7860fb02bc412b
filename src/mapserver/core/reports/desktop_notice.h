#pragma once

#include <QDBusConnection>
#include <QString>

namespace korvian::mapserver {

// Shows a text on the desktop through org.freedesktop.Notifications when the bus offers that
// service; sent without asking or waiting for an answer, and lost when no such service runs.
void sendDesktopNotice(const QDBusConnection& bus, const QString& summary, const QString& body);

}  // namespace korvian::mapserver
