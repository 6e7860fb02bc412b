#include "platform/dbus/remote_object.h"

#include "platform/dbus/server_host.h"

#include <QDBusObjectPath>
#include <QDBusVariant>

namespace korvian::dbus {

namespace {

constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";

}  // namespace

RemoteObject::RemoteObject(const QDBusConnection& bus, const QString& serviceName,
                           const QString& className, const QString& interfaceName)
    : bus_(bus), serviceName_(serviceName), interfaceName_(interfaceName) {
  QDBusMessage create =
      QDBusMessage::createMethodCall(serviceName_, factoryPath(serviceName_),
                                     QString::fromLatin1(kFactoryInterface),
                                     QStringLiteral("CreateObject"));
  create << className;
  const QDBusMessage reply = bus_.call(create);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    lastError_ = reply.errorMessage().isEmpty() ? bus_.lastError().message() : reply.errorMessage();
    return;
  }
  owner_ = reply.service();
  path_ = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
  if (path_.isEmpty()) lastError_ = QStringLiteral("the server gave no object");
}

RemoteObject::~RemoteObject() { release(); }

QVariant RemoteObject::property(const QString& name) const {
  const QDBusMessage reply = send(QString::fromLatin1(kPropertiesInterface), QStringLiteral("Get"),
                                  {interfaceName_, name});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

bool RemoteObject::setProperty(const QString& name, const QVariant& value) {
  const QDBusMessage reply = send(QString::fromLatin1(kPropertiesInterface), QStringLiteral("Set"),
                                  {interfaceName_, name, QVariant::fromValue(QDBusVariant(value))});
  return reply.type() == QDBusMessage::ReplyMessage;
}

QDBusMessage RemoteObject::call(const QString& method,
                                const QList<QVariant>& arguments) const {
  return send(interfaceName_, method, arguments);
}

bool RemoteObject::connectSignal(const QString& name, QObject* receiver, const char* slot) {
  if (!isValid()) return false;
  return bus_.connect(owner_, path_, interfaceName_, name, receiver, slot);
}

QDBusMessage RemoteObject::send(const QString& interfaceName, const QString& method,
                                const QList<QVariant>& arguments) const {
  if (!isValid()) {
    return QDBusMessage::createError(QStringLiteral("org.korvian.Error.NoObject"), lastError_);
  }
  QDBusMessage message = QDBusMessage::createMethodCall(owner_, path_, interfaceName, method);
  message.setArguments(arguments);
  QDBusMessage reply = bus_.call(message);
  if (reply.type() == QDBusMessage::ErrorMessage) lastError_ = reply.errorMessage();
  return reply;
}

void RemoteObject::release() {
  if (!isValid() || !bus_.isConnected()) return;
  QDBusMessage message =
      QDBusMessage::createMethodCall(owner_, factoryPath(serviceName_),
                                     QString::fromLatin1(kFactoryInterface),
                                     QStringLiteral("ReleaseObject"));
  message << QVariant::fromValue(QDBusObjectPath(path_));
  // Nobody waits for the answer: a server that is gone has released the object already.
  message.setAutoStartService(false);
  bus_.send(message);
}

}  // namespace korvian::dbus
