#include "mapserver/core/desktop_notice.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace korvian::mapserver {

bool sendDesktopNotice(const QDBusConnection& bus, const QString& summary, const QString& body) {
  const QString service = QStringLiteral("org.freedesktop.Notifications");
  if (!bus.isConnected() || bus.interface() == nullptr || !bus.interface()->isServiceRegistered(service)) {
    return false;
  }
  QDBusMessage notify = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/Notifications"),
                                                       service, QStringLiteral("Notify"));
  constexpr int kServerDefaultTimeout = -1;
  notify << QStringLiteral("geoloom") << 0u << QString() << summary << body << QStringList() << QVariantMap()
         << kServerDefaultTimeout;
  return bus.send(notify);
}

}  // namespace korvian::mapserver
