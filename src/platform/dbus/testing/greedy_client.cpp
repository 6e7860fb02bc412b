/*
 * Fills a server with objects from several named connections of one process, then drops those
 * connections and polls from another one until the server has let go. The names and paths
 * collected in GreedyObjects link the two halves: the names say what to close, the paths what to
 * look for. Each request goes through callObject, which runs events while it waits.
 */
#include "platform/dbus/testing/greedy_client.h"

#include "common/testing/event_wait.h"
#include "platform/dbus/adaptor_properties.h"
#include "platform/dbus/server_host.h"
#include "platform/dbus/testing/held_flood.h"

#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <algorithm>

namespace korvian::dbus::testing {

namespace {

constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";

}  // namespace

GreedyObjects makeObjectsOverConnections(PrivateSessionBus& bus, int connections, const QString& service,
                                         const QString& className, const QString& interfaceName,
                                         const QStringList& textProperties, int ceilingMs) {
  GreedyObjects made;
  const QString text(kMaxPropertyTextChars, u't');
  for (int c = 0; c < connections; ++c) {
    const QString client = QStringLiteral("greedy%1").arg(c);
    made.connections.append(client);
    for (int i = 0; i < kMaxObjectsPerClient; ++i) {
      // connectToBus returns the open connection when the name is already in use, so asking by
      // name on each call keeps one bus connection per greedy client.
      const QDBusMessage reply =
          callObject(bus.connect(client), service, factoryPath(service), QString::fromLatin1(kFactoryInterface),
                     QStringLiteral("CreateObject"), {className}, ceilingMs);
      if (reply.type() != QDBusMessage::ReplyMessage) {
        if (made.refusal.isEmpty()) made.refusal = reply.errorName() + QLatin1Char(' ') + reply.errorMessage();
        // Ends this connection's share only; the next one still tries, and its refusal does not
        // replace the first.
        break;
      }
      const QString path = qvariant_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
      made.paths.append(path);
      for (const QString& property : textProperties) {
        callObject(bus.connect(client), service, path, QString::fromLatin1(kPropertiesInterface),
                   QStringLiteral("Set"), {interfaceName, property, QVariant::fromValue(QDBusVariant(text))},
                   ceilingMs);
      }
    }
  }
  return made;
}

bool leaveAndWaitForRelease(PrivateSessionBus& bus, const GreedyObjects& objects, const QString& service,
                            const QString& interfaceName, int ceilingMs) {
  for (const QString& client : objects.connections) bus.disconnect(client);
  // An object still there denies another client every access; a released one is not found.
  QDBusConnection observer = bus.connect(QStringLiteral("release observer"));
  return korvian::testing::waitUntil(
      [&] {
        // The scan stops at the first path still denied, and waitUntil repeats it from the
        // beginning until no path is.
        return std::none_of(objects.paths.begin(), objects.paths.end(), [&](const QString& path) {
          const QDBusMessage reply =
              callObject(observer, service, path, QString::fromLatin1(kPropertiesInterface),
                         QStringLiteral("GetAll"), {interfaceName}, ceilingMs);
          return reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.AccessDenied");
        });
      },
      ceilingMs);
}

}  // namespace korvian::dbus::testing
