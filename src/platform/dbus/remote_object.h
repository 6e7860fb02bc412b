#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QString>
#include <QVariant>

namespace korvian::dbus {

// Client side of one server object: creates it through the server's factory (which starts the
// server by activation when needed), calls its methods and properties, listens to its signals
// and releases it when destroyed. Failures never throw: they leave isValid() false or return an
// empty answer, with the reason in lastError().
class RemoteObject {
 public:
  RemoteObject(const QDBusConnection& bus, const QString& serviceName, const QString& className,
               const QString& interfaceName);
  ~RemoteObject();
  RemoteObject(const RemoteObject&) = delete;
  RemoteObject& operator=(const RemoteObject&) = delete;

  bool isValid() const { return !path_.isEmpty(); }
  const QString& lastError() const { return lastError_; }
  const QString& path() const { return path_; }

  // The property's value; invalid when the call failed.
  QVariant property(const QString& name) const;
  // The value must carry the property's D-Bus type (uchar for a byte, qint16 for a short).
  bool setProperty(const QString& name, const QVariant& value);
  // The reply; an ErrorMessage when the call failed.
  QDBusMessage call(const QString& method, const QList<QVariant>& arguments = {}) const;
  // Connects a signal of this object to a slot of the receiver.
  bool connectSignal(const QString& name, QObject* receiver, const char* slot);

 private:
  QDBusMessage send(const QString& interfaceName, const QString& method,
                    const QList<QVariant>& arguments) const;
  void release();

  QDBusConnection bus_;
  QString serviceName_;
  QString interfaceName_;
  QString owner_;  // unique name of the server process that holds the object
  QString path_;
  mutable QString lastError_;
};

}  // namespace korvian::dbus
