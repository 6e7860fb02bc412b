#pragma once

#include "platform/dbus/delayed_reply.h"
#include "platform/dbus/signal_relay.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace korvian::dbus {

// Members of every client object besides its adaptors', by which a client gets the reply of a
// call whose caller was cut off from it (the server's connection closed by the bus library, its
// caller told NoReply by the bus). The client numbers its calls of the object's members:
// NextCall(u number, au awaited), sent just before a call, gives that call its number and names
// the client's calls still awaited (any other reply kept for the client is dropped).
// Collect(u number) answers with the reply of the call of that number: when that call ends, or at
// once when it has ended meanwhile. A reply is kept while it could not be sent, and also after it
// was sent (it may have been lost as the connection closed; a short member's only when small),
// and is collected once. Without such a call (it never reached the object, or its reply is gone)
// Collect fails with kNoReplyKeptErrorName. Followed(as names, au taken), sent once the client has
// followed the server to its new connection with how many signals of each name it has taken, lets
// the signals held since the cut go to it, and those it missed again (signal_relay.h).
inline constexpr char kCollectInterface[] = "org.korvian.Server.Reply";
inline constexpr char kFollowedMember[] = "Followed";
inline constexpr char kNextCallMember[] = "NextCall";
inline constexpr char kCollectMember[] = "Collect";

// One client's object on the bus: a server object with its adaptors, registered as a virtual
// object at its path. Calls are answered only for the client (unique bus name) that created it;
// any other sender gets AccessDenied and the object is not touched. For its owner it dispatches
// adaptor methods, org.freedesktop.DBus.Properties and Introspect as an object registered with
// ExportAdaptors would, sends the adaptors' signals from its path to the owner alone, and
// answers any exception a slot raises as an error (bus_errors.h).
//
// It counts the calls in progress (a slot that lets events run, a delayed reply not yet sent):
// once retired it reports gone only when none runs and the object's release hook has said done.
class ClientObject : public QDBusVirtualObject {
 public:
  ClientObject(std::unique_ptr<QObject> object, QString owner, const QDBusConnection& bus,
               const QString& path);
  ~ClientObject() override;

  const QString& owner() const { return owner_; }
  // The number of the owner's call that created the object (CreateNumberedObject), until it has
  // been collected; 0 for none.
  quint32 creationNumber() const { return creationNumber_; }
  void setCreationNumber(quint32 number) { creationNumber_ = number; }
  // The connection its signals go out on from now on (the server's connection made again).
  void setConnection(const QDBusConnection& bus) { signalRelay_.setConnection(bus); }

  // Called once the object is off the bus: runs its release hook, then whenGone from the event
  // loop when neither a call nor its job keeps it; the caller deletes it there.
  void retire(std::function<void()> whenGone);

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  QDBusMessage answer(const QDBusMessage& call);
  void answerReplyMember(const QDBusMessage& call, const QDBusConnection& connection);
  void takeNextCall(const QDBusMessage& call);
  void collect(const QDBusMessage& call, const QDBusConnection& connection);
  void keepFor(const std::shared_ptr<PendingCall>& pending, quint32 number);
  void callEnded();
  void jobDone();
  void reportGoneWhenFree();

  std::unique_ptr<QObject> object_;
  QString owner_;
  quint32 creationNumber_ = 0;
  SignalRelay signalRelay_;
  int callsInProgress_ = 0;
  // Numbered calls answered later (long members), while they run; the replies kept for the
  // client, by the number of their call; the number the client gave its next call.
  std::vector<std::pair<quint32, std::weak_ptr<PendingCall>>> delayed_;
  std::map<quint32, QDBusMessage> undelivered_;
  std::optional<quint32> nextCallNumber_;
  bool jobRunning_ = true;  // until the release hook has said done
  std::function<void()> whenGone_;
};

}  // namespace korvian::dbus
