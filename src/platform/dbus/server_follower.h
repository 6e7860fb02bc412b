#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace korvian::dbus {

// Ended, or a zombie nobody has reaped yet. The session bus is local: its servers run here.
bool serverProcessEnded(qint64 pid);

// Follows the server process that holds one client's object, for RemoteObject. A server whose
// connection the bus library closed connects again under a new unique name and takes its
// well-known name back: when the unique name leaves, the follower looks for the name's next
// owner, and takes it as the same server when it is the same process (by its process id) and
// still answers the client at the object's path. It reports the server ended when the process
// has ended, when another process holds the name or the object is gone there, or after
// kFollowTimeoutMs. It only asks the bus and calls the new owner by its unique name, so it never
// activates a server.
class ServerFollower : public QObject {
  Q_OBJECT

 public:
  // How long a server that has left the bus may take to come back.
  static constexpr int kFollowTimeoutMs = 5000;

  // The owner's process is asked of the bus unless the caller knows it.
  ServerFollower(const QDBusConnection& bus, QString serviceName, QString owner, QString path,
                 QString interfaceName, qint64 processId = 0);

  const QString& owner() const { return owner_; }
  // Between the owner's leaving and followed() or ended().
  bool isChecking() const { return checking_; }
  // The owner has left the bus (a call to it found no owner): starts the check unless it runs.
  void ownerLeft();
  // How long a server that has left may take to come back from now on (kFollowTimeoutMs unless
  // set); negative: as long as its process lives.
  void setTimeoutMs(int ms) { timeoutMs_ = ms; }

 signals:
  void followed(const QString& previousOwner, const QString& owner);
  void ended();

 private:
  void watchOwner();
  void lookAt(const QString& candidate);
  void follow(const QString& candidate);
  void end();
  // Sends a question to the bus (or a call) and hands its answer, or error, to answered unless
  // the check it was asked for is over.
  void ask(const QDBusMessage& question, std::function<void(const QDBusMessage&)> answered);

  QDBusConnection bus_;
  QString serviceName_;
  QString owner_;
  QString path_;
  QString interfaceName_;
  qint64 processId_ = 0;  // of the owner, once the bus has told
  int timeoutMs_ = kFollowTimeoutMs;  // none when negative
  QDBusServiceWatcher ownerWatcher_;
  QDBusServiceWatcher nameWatcher_;
  QTimer timeout_;
  QTimer processLook_;
  bool checking_ = false;
  bool ended_ = false;
  int checks_ = 0;  // tells an answer to an earlier check
};

}  // namespace korvian::dbus
