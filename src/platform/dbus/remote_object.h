#pragma once

#include "platform/dbus/bus_errors.h"
#include "platform/dbus/known_servers.h"
#include "platform/dbus/signal_tally.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

class QEventLoop;

namespace korvian::dbus {

class ServerFollower;

// Client side of one server object: creates it through the factory of the server that holds the
// name (asking the bus to start one when none does, unless the server this process knows is
// between two connections: that one is waited for, so no second server starts), calls its
// methods and properties, listens to its signals and releases it when destroyed. The creation is
// numbered too: when the server's connection closes under it, the object made for it is
// collected once the server is back (or the creation fails as lost), and a server that may hold
// an object made for a creation given up (timed out, or its collection failed) is told to let it
// go until it has been told, across later cuts too (given_up_creation.h). Failures never throw:
// they leave isValid() false or return an empty answer or an error reply, with the reason in
// lastError().
//
// Every call is sent asynchronously and awaited with this thread's event loop running, so the
// client's timers, windows and signals go on while a server works; handlers that run during the
// wait must guard against re-entry themselves (isAwaitingReply() tells them), and one may even
// delete this object. A long member (kNoTimeout) called again on the object while one is
// awaited fails at once with org.korvian.Error.Busy instead of stacking a second wait. The
// server that holds the object is followed (server_follower.h): one whose connection the bus
// library closed and that connected again keeps serving the object under its new unique name,
// and signals come from there too, with those its old connection lost as it closed (the object
// tells the server how many of each it has taken); a call the bus could not deliver because the
// old name had gone is sent again once the server is found. A call awaited while the server's
// connection closed gets no answer from it (the bus says NoReply): once the server is found
// again, a property is read or written again and any other member's reply is collected from the
// object (client_object.h) by the number this object gave the call, so a long member whose job
// ran on answers with its real end and never with another call's (again after each further
// cut); a call whose reply is lost all the same (it never reached the object, or a short
// member's reply went out as the connection closed) fails with kCallLostErrorName. When the
// server has ended, the handler given to onServerGone() runs from the event loop and every later
// call fails at once.
class RemoteObject {
 public:
  // The bus's own time-out (25 s), and none, for a member whose job runs for minutes.
  static constexpr int kBusTimeout = -1;
  static constexpr int kNoTimeout = std::numeric_limits<int>::max();

  RemoteObject(const QDBusConnection& bus, const QString& serviceName, const QString& className,
               const QString& interfaceName);
  ~RemoteObject();
  RemoteObject(const RemoteObject&) = delete;
  RemoteObject& operator=(const RemoteObject&) = delete;

  bool isValid() const { return !path_.isEmpty() && !serverGone_; }
  const QString& lastError() const { return lastError_; }
  const QString& path() const { return path_; }
  bool isAwaitingReply() const { return awaiting_ > 0; }

  // The property's value; invalid when the read failed, which is then the call error.
  QVariant property(const QString& name) const;
  // A property holding an error text: a read that fails answers with its reason (never empty, as
  // no error would read).
  QString readErrorText(const QString& name) const;
  // The server takes integers of another width when the value fits the property.
  bool setProperty(const QString& name, const QVariant& value);
  // The reply; an ErrorMessage when the call failed (numberedErrorOf() reads a server's VbError).
  QDBusMessage call(const QString& method, const QList<QVariant>& arguments = {},
                    int timeoutMs = kBusTimeout) const;
  // The failure of the last member call (the bus's error, a lost call, an error of the server
  // other than a numbered one), empty when it was answered, or of a property read since; kept
  // until the next member call or clearCallError().
  const QString& callError() const { return callError_; }
  void clearCallError() { callError_.clear(); }
  // Connects a signal of this object to a slot of the receiver.
  bool connectSignal(const QString& name, QObject* receiver, const char* slot);
  // Runs once, from the event loop, when the server holding the object has ended.
  void onServerGone(std::function<void()> handler) { serverGoneHandler_ = std::move(handler); }

  // Typed members for a proxy, which names them by its own members (remote_members.h):
  // a failed call or read gives a default value (reason in lastError() and callError()), a
  // numbered error of the server is thrown as VbError.
  template <class T>
  T get(const char* property) const {
    return qdbus_cast<T>(this->property(QLatin1String(property)));
  }
  template <class T>
  bool set(const char* property, const T& value) {
    return setProperty(QLatin1String(property), QVariant::fromValue(value));
  }
  // Calls the method member of the interface class under name with the member's own types;
  // by-reference arguments take the values the server sends back. A method without a result
  // answers whether the call succeeded.
  template <class R, class Api, class... Params>
  auto invoke(R (Api::*)(Params...), const char* name, std::type_identity_t<Params>... arguments) {
    return callTyped<R, Params...>(name, kBusTimeout, arguments...);
  }
  template <class R, class Api, class... Params>
  auto invoke(R (Api::*)(Params...) const, const char* name,
              std::type_identity_t<Params>... arguments) const {
    return callTyped<R, Params...>(name, kBusTimeout, arguments...);
  }
  // The same for a member whose reply comes when its job ends (kNoTimeout).
  template <class R, class Api, class... Params>
  auto invokeLong(R (Api::*)(Params...), const char* name, std::type_identity_t<Params>... arguments) {
    return callTyped<R, Params...>(name, kNoTimeout, arguments...);
  }

 private:
  template <class R, class... Params>
  std::conditional_t<std::is_void_v<R>, bool, R> callTyped(const char* name, int timeoutMs,
                                                           Params... arguments) const;
  template <class Param>
  static void takeOutput(Param argument, const QList<QVariant>& outputs, qsizetype& next);

  // The factory's answer to the creation of an object of className.
  QDBusMessage create(const QString& className);
  // The server holding the name, waited for or started; none (the reason in lastError()) when
  // none could be found.
  KnownServer awaitServer();
  // A question to the bus about a name, sent.
  QDBusPendingCall askBus(const QString& member, const QString& name) const;
  // The bus's answer, or error, awaited; lastError() stays as it was.
  QDBusMessage awaitAnswer(const QDBusPendingCall& question) const;
  // The error of a call whose answer was lost with the server's connection, kept in lastError().
  QDBusMessage lostCall(const QString& method) const;
  QVariant readProperty(const QString& name) const;
  QDBusMessage send(const QString& serviceName, const QString& path, const QString& interfaceName,
                    const QString& method, const QList<QVariant>& arguments, int timeoutMs) const;
  QDBusMessage send(const QString& interfaceName, const QString& method,
                    const QList<QVariant>& arguments, int timeoutMs = kBusTimeout) const;
  // The reply to a call sent, awaited with the event loop running.
  QDBusMessage awaitReply(const QDBusPendingCall& pending, bool longMember) const;
  // Sends a member call numbered for Collect: NextCall first, on the same connection and so
  // delivered just before it.
  QDBusMessage sendNumbered(quint32 number, const QString& serviceName, const QString& interfaceName,
                            const QString& method,
                            const QList<QVariant>& arguments, int timeoutMs) const;
  // Whether the unique name has left the bus (a question to the bus, awaited).
  bool hasLeft(const QString& name) const;
  // Runs events until the unique name has left the bus, at most as long as a reply is awaited;
  // false when this object was deleted meanwhile.
  bool awaitLeaving(const QString& name) const;
  void followServer();
  // Runs events until the follower has found the server again or reported it ended; false when
  // this object was deleted meanwhile.
  bool awaitFollower() const;
  bool await(ServerFollower& follower) const;
  // Runs the loop, counted as an awaited reply; false when this object was deleted meanwhile
  // (nothing of it may be touched then).
  bool runAwaiting(QEventLoop& loop) const;
  void serverFollowed(const QString& previousOwner);
  void serverGone();
  void release();

  struct SignalConnection {
    QString name;
    QPointer<QObject> receiver;
    QByteArray slot;
  };

  QDBusConnection bus_;
  QString serviceName_;
  QString interfaceName_;
  QString owner_;  // unique name of the server process that holds the object
  qint64 serverProcessId_ = 0;  // that process, as the bus told before the creation
  QString path_;
  mutable QString lastError_;
  mutable QString callError_;
  mutable int awaiting_ = 0;
  // The number of the last member call, and those still awaited (NextCall tells them).
  mutable quint32 lastCallNumber_ = 0;
  mutable std::vector<quint32> awaitedCalls_;
  mutable bool awaitingLongMember_ = false;
  bool serverGone_ = false;
  std::unique_ptr<ServerFollower> follower_;
  std::vector<SignalConnection> signalConnections_;
  SignalTally tally_;
  std::function<void()> serverGoneHandler_;
  // Tells a wait that this object was deleted by a handler that ran inside it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

template <class R, class... Params>
std::conditional_t<std::is_void_v<R>, bool, R> RemoteObject::callTyped(const char* name, int timeoutMs,
                                                                       Params... arguments) const {
  const QDBusMessage reply =
      call(QLatin1String(name), {QVariant::fromValue(std::as_const(arguments))...}, timeoutMs);
  if (auto error = numberedErrorOf(reply)) throw *error;
  const bool answered = reply.type() == QDBusMessage::ReplyMessage;
  const QList<QVariant> outputs = answered ? reply.arguments() : QList<QVariant>();
  // The result comes first, the by-reference arguments after it.
  [[maybe_unused]] qsizetype next = std::is_void_v<R> ? 0 : 1;
  (takeOutput<Params>(arguments, outputs, next), ...);
  if constexpr (std::is_void_v<R>) {
    return answered;
  } else {
    return outputs.isEmpty() ? R() : qdbus_cast<R>(outputs.constFirst());
  }
}

template <class Param>
void RemoteObject::takeOutput(Param argument, const QList<QVariant>& outputs, qsizetype& next) {
  using Value = std::remove_reference_t<Param>;
  if constexpr (std::is_lvalue_reference_v<Param> && !std::is_const_v<Value>) {
    if (next < outputs.size()) argument = qdbus_cast<Value>(outputs[next++]);
  }
}

}  // namespace korvian::dbus
