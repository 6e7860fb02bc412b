/*
 * Puts the question straight to the bus daemon's NameHasOwner method and blocks until it answers
 * or timeoutMs runs out; an error reply counts as no owner.
 */
#include "platform/session/bus_names.h"

#include <QDBusMessage>
#include <QDBusReply>

namespace korvian {

bool nameHasOwner(const QDBusConnection& bus, const QString& name, int timeoutMs) {
  if (!bus.isConnected()) return false;
  const QString busName = QStringLiteral("org.freedesktop.DBus");
  QDBusMessage question = QDBusMessage::createMethodCall(busName, QStringLiteral("/org/freedesktop/DBus"), busName,
                                                         QStringLiteral("NameHasOwner"));
  question << name;
  const QDBusReply<bool> owned = bus.call(question, QDBus::Block, timeoutMs);
  return owned.isValid() && owned.value();
}

}  // namespace korvian
