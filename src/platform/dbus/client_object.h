#pragma once

#include "platform/dbus/signal_relay.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>

#include <memory>

namespace korvian::dbus {

// One client's object on the bus: a server object with its adaptors, registered as a virtual
// object at its path. Calls are answered only for the client (unique bus name) that created it;
// any other sender gets AccessDenied and the object is not touched. For its owner it dispatches
// adaptor methods, org.freedesktop.DBus.Properties and Introspect as an object registered with
// ExportAdaptors would, and relays the adaptors' signals from its path.
class ClientObject : public QDBusVirtualObject {
 public:
  ClientObject(std::unique_ptr<QObject> object, QString owner, const QDBusConnection& bus,
               const QString& path);

  const QString& owner() const { return owner_; }

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  QDBusMessage answer(const QDBusMessage& call);

  std::unique_ptr<QObject> object_;
  QString owner_;
  SignalRelay signalRelay_;
};

}  // namespace korvian::dbus
