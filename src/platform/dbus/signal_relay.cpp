#include "platform/dbus/signal_relay.h"

#include "platform/dbus/adaptor_members.h"
#include "platform/dbus/connection_open.h"

#include <QDBusMessage>

namespace korvian::dbus {

SignalRelay::SignalRelay(const QObject& object, const QDBusConnection& bus, const QString& path,
                         const QString& owner)
    : bus_(bus), path_(path), owner_(owner) {
  const int firstSlot = QObject::staticMetaObject.methodCount();
  for (const ExportedInterface& exported : interfacesOf(object, QString())) {
    for (const QMetaMethod& signal : ownMethods(exported, QMetaMethod::Signal)) {
      const int slot = firstSlot + static_cast<int>(relayed_.size());
      relayed_.push_back({exported.name, signal});
      QMetaObject::connect(exported.target, signal.methodIndex(), this, slot,
                           Qt::DirectConnection);
    }
  }
}

int SignalRelay::qt_metacall(QMetaObject::Call call, int id, void** arguments) {
  id = QObject::qt_metacall(call, id, arguments);
  if (id < 0 || call != QMetaObject::InvokeMetaMethod) return id;
  const int count = static_cast<int>(relayed_.size());
  if (id >= count) return id - count;
  send(relayed_[static_cast<size_t>(id)], arguments);
  return -1;
}

void SignalRelay::send(const Relayed& relayed, void** arguments) {
  const QString name = QString::fromLatin1(relayed.signal.name());
  QDBusMessage message =
      owner_.isEmpty()
          ? QDBusMessage::createSignal(path_, relayed.interfaceName, name)
          : QDBusMessage::createTargetedSignal(owner_, path_, relayed.interfaceName, name);
  // arguments[0] is the (unused) return value, the signal's parameters follow.
  for (int i = 0; i < relayed.signal.parameterCount(); ++i) {
    message << QVariant(relayed.signal.parameterMetaType(i), arguments[i + 1]);
  }
  if (!holding_ && transportOpen(bus_)) {
    bus_.send(message);
    return;
  }
  holding_ = true;
  held_.push_back(message);
  if (held_.size() > kMaxHeld) held_.pop_front();
}

void SignalRelay::setConnection(const QDBusConnection& bus) {
  bus_ = bus;
  holding_ = true;
  // Signals to every listener follow nobody: they go now.
  if (owner_.isEmpty()) ownerFollowed();
}

void SignalRelay::ownerFollowed() {
  if (!transportOpen(bus_)) return;
  holding_ = false;
  for (; !held_.empty(); held_.pop_front()) bus_.send(held_.front());
}

}  // namespace korvian::dbus
