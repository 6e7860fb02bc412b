#include "mapserver/core/reports/desktop_notice.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace korvian::mapserver {

void sendDesktopNotice(const QDBusConnection& bus, const QString& summary, const QString& body) {
  const QString service = QStringLiteral("org.freedesktop.Notifications");
  QDBusMessage notify = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/Notifications"),
                                                       service, QStringLiteral("Notify"));
  constexpr int kServerDefaultTimeout = -1;
  notify << QStringLiteral("geoloom") << 0u << QString() << summary << body << QStringList() << QVariantMap()
         << kServerDefaultTimeout;
  // Not asked whether the service runs: the answer could wait behind a flood the server's
  // connection holds. The bus drops the notice when nobody owns the name.
  notify.setAutoStartService(false);
  bus.send(notify);
}

}  // namespace korvian::mapserver
