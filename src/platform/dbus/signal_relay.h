#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMetaMethod>
#include <QObject>
#include <QString>

#include <cstddef>
#include <deque>
#include <map>
#include <vector>

namespace korvian::dbus {

// Sends the signals of an object's exported interfaces from its path while it lives, addressed to
// its owner alone (to every listener when the owner is empty). From the moment the connection
// closes (the server off the bus until it has connected again) until the owner says it has
// followed the server to its new connection (ownerFollowed()), signals are held and then sent in
// order: before that the owner takes no signal from the new name (signals to every listener go
// on as soon as the connection is made again). At most kMaxHeld are held, the
// oldest dropped beyond.
//
// A signal written just as the connection closed may be lost on the way although it went out:
// the owner says how many of each signal it has taken, and of the last ones sent (kMaxResent,
// kMaxResentBytes) those from the first it has not are sent again.
//
// Each such signal is connected to a slot index of its own past QObject's methods, caught in
// qt_metacall (there is no slot per signature to connect to).
class SignalRelay : public QObject {
 public:
  SignalRelay(const QObject& object, const QDBusConnection& bus, const QString& path,
              const QString& owner);

  static constexpr std::size_t kMaxHeld = 1024;
  // Of the signals sent, at most these many and bytes are kept to be sent again.
  static constexpr std::size_t kMaxResent = 64;
  static constexpr qint64 kMaxResentBytes = 1024 * 1024;

  // The server's connection made again: signals wait there for ownerFollowed().
  void setConnection(const QDBusConnection& bus);
  // taken: how many signals of each name (of those it listens to) the owner has had.
  void ownerFollowed(const std::map<QString, quint32>& taken);

  int qt_metacall(QMetaObject::Call call, int id, void** arguments) override;

 private:
  struct Relayed {
    QString interfaceName;
    QMetaMethod signal;
  };
  // A signal to the owner with its place among those of its name: the sent ones (the last
  // kMaxResent) come first, those held after them.
  struct Logged {
    QDBusMessage message;
    quint32 ordinal;
    qint64 bytes;
    bool sent;
  };

  void send(const Relayed& relayed, void** arguments);
  void keep(const QDBusMessage& message, bool sent);
  void trimSent();

  QDBusConnection bus_;
  QString path_;
  QString owner_;
  std::vector<Relayed> relayed_;
  std::map<QString, quint32> emitted_;
  std::deque<Logged> log_;
  std::size_t sentInLog_ = 0;
  qint64 sentBytes_ = 0;
  bool holding_ = false;
};

}  // namespace korvian::dbus
