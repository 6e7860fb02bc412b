#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <map>

namespace korvian::dbus {

// How many signals of each name a client object has taken from its server, told to the server
// when the client has followed it to a new connection: the server sends again those lost as its
// connection closed (signal_relay.h).
class SignalTally : public QObject {
  Q_OBJECT

 public:
  // A name the client listens to, with none taken yet.
  void listen(const QString& name) { taken_.try_emplace(name, 0); }
  bool listens(const QString& name) const { return taken_.contains(name); }
  // Followed's arguments: the names (as) and their counts (au).
  QDBusMessage& appendTo(QDBusMessage& followed) const;

 public slots:
  void take(const QDBusMessage& signal);

 private:
  std::map<QString, quint32> taken_;
};

}  // namespace korvian::dbus
