#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>

namespace korvian::dbus {

class ServerFollower;

// A numbered creation its client gave up (it timed out, or its collection was cut off), told to
// the server process that may have made its object, so that the object goes: ForgetCreated is
// sent to that server's connection and awaited without a time-out of its own. When the
// connection closes first (the message waits behind a cut, or the server was stopped and then
// cut off) or has closed already, the server is followed to its next connection
// (server_follower.h) and told there; a server that has ended keeps nothing. The forgetting
// outlives the proxy that gave the creation up and ends by itself.
class GivenUpCreation : public QObject {
 public:
  // Starts forgetting the creation of that number, sent to the server whose unique name is owner
  // (processId 0: asked of the bus while that name is there).
  static void forget(const QDBusConnection& bus, const QString& serviceName, const QString& owner,
                     qint64 processId, quint32 number);
  ~GivenUpCreation() override;

 private:
  GivenUpCreation(const QDBusConnection& bus, const QString& serviceName, const QString& owner,
                  qint64 processId, quint32 number);
  void tell();

  QDBusConnection bus_;
  QString serviceName_;
  quint32 number_;
  std::unique_ptr<ServerFollower> follower_;
};

}  // namespace korvian::dbus
