/*
 * Sends one Notify call over the server's bus and does not wait for an answer, so the caller
 * learns nothing of a failure.
 */
#include "mapserver/core/desktop_notice.h"

#include "platform/dbus/server_host.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace korvian::mapserver {

void SendDesktopNotice(const QString& title, const QString& text) {
  QDBusMessage notify = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // Order and types must match Notify's signature: 0u is unsigned and replaces no earlier notice,
  // and -1 leaves the display time to the service.
  notify << QStringLiteral("geoloom") << 0u << QString() << title << text << QStringList() << QVariantMap() << -1;
  dbus::serverBus().send(notify);
}

}  // namespace korvian::mapserver
