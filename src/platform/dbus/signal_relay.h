#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMetaMethod>
#include <QObject>
#include <QString>

#include <cstddef>
#include <deque>
#include <vector>

namespace korvian::dbus {

// Sends the signals of an object's exported interfaces from its path while it lives, addressed to
// its owner alone (to every listener when the owner is empty). From the moment the connection
// closes (the server off the bus until it has connected again) until the owner says it has
// followed the server to its new connection (ownerFollowed()), signals are held and then sent in
// order: before that the owner takes no signal from the new name (signals to every listener go
// on as soon as the connection is made again). At most kMaxHeld are held, the
// oldest dropped beyond.
// Each such signal is connected to a slot index of its own past QObject's methods, caught in
// qt_metacall (there is no slot per signature to connect to).
class SignalRelay : public QObject {
 public:
  SignalRelay(const QObject& object, const QDBusConnection& bus, const QString& path,
              const QString& owner);

  static constexpr std::size_t kMaxHeld = 1024;

  // The server's connection made again: signals wait there for ownerFollowed().
  void setConnection(const QDBusConnection& bus);
  void ownerFollowed();

  int qt_metacall(QMetaObject::Call call, int id, void** arguments) override;

 private:
  struct Relayed {
    QString interfaceName;
    QMetaMethod signal;
  };

  void send(const Relayed& relayed, void** arguments);

  QDBusConnection bus_;
  QString path_;
  QString owner_;
  std::vector<Relayed> relayed_;
  std::deque<QDBusMessage> held_;
  bool holding_ = false;
};

}  // namespace korvian::dbus
