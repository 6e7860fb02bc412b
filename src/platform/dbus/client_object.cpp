#include "platform/dbus/client_object.h"

#include "platform/dbus/adaptor_calls.h"
#include "platform/dbus/adaptor_introspection.h"
#include "platform/dbus/adaptor_properties.h"

#include <QDBusError>

namespace korvian::dbus {

namespace {

constexpr char kIntrospectableInterface[] = "org.freedesktop.DBus.Introspectable";
constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";

}  // namespace

ClientObject::ClientObject(std::unique_ptr<QObject> object, QString owner,
                           const QDBusConnection& bus, const QString& path)
    : object_(std::move(object)), owner_(std::move(owner)), signalRelay_(*object_, bus, path) {}

QString ClientObject::introspect(const QString&) const { return introspectAdaptors(*object_); }

bool ClientObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  // Introspect of the owner is answered by Qt from introspect().
  const bool foreign = message.service() != owner_;
  if (!foreign && message.interface() == QLatin1String(kIntrospectableInterface)) return false;
  const QDBusMessage reply =
      foreign ? message.createErrorReply(
                    QDBusError::AccessDenied,
                    QStringLiteral("%1 belongs to another client").arg(message.path()))
              : answer(message);
  if (message.isReplyRequired()) connection.send(reply);
  return true;
}

QDBusMessage ClientObject::answer(const QDBusMessage& call) {
  if (call.interface() == QLatin1String(kPropertiesInterface)) {
    return answerPropertiesCall(*object_, call);
  }
  return answerMethodCall(*object_, call);
}

}  // namespace korvian::dbus
