#include "platform/dbus/remote_object.h"

#include "platform/dbus/client_object.h"
#include "platform/dbus/given_up_creation.h"
#include "platform/dbus/message_size.h"
#include "platform/dbus/server_follower.h"
#include "platform/dbus/server_host.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>

#include <atomic>

namespace korvian::dbus {

namespace {

constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
// What kBusTimeout means: libdbus's own time-out for a reply.
constexpr int kBusReplyTimeoutMs = 25000;

QString errorText(const QDBusMessage& reply) {
  return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

// The bus's answer to a call whose destination had no owner: the call reached nobody.
bool undelivered(const QDBusMessage& reply) {
  return reply.type() == QDBusMessage::ErrorMessage &&
         (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
          reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown"));
}

// The bus's answer to a call whose destination left the bus without answering it (or a call that
// timed out): no answer, which is no value.
bool unanswered(const QDBusMessage& reply) {
  return reply.type() == QDBusMessage::ErrorMessage &&
         reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply");
}

}  // namespace

RemoteObject::RemoteObject(const QDBusConnection& bus, const QString& serviceName,
                           const QString& className, const QString& interfaceName)
    : bus_(bus), serviceName_(serviceName), interfaceName_(interfaceName) {
  const QDBusMessage reply = create(className);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
  owner_ = reply.service();
  path_ = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
  if (path_.isEmpty()) {
    lastError_ = QStringLiteral("the server gave no object");
    return;
  }
  followServer();
}

// The call is numbered, so that the object made for it is collected when the answer is lost
// with the server's connection, and forgotten by that server when the call is given up. It goes
// to a server found first, by its unique name: a call to the well-known name while the server
// is between two connections would have the bus start a second one.
QDBusMessage RemoteObject::create(const QString& className) {
  static std::atomic<quint32> lastCreation{0};
  quint32 number = ++lastCreation;
  if (number == 0) number = ++lastCreation;
  const QString factory = factoryPath(serviceName_);
  const QString factoryInterface = QString::fromLatin1(kFactoryInterface);
  // A server that left the bus before the call reached it is waited for again (it is the known
  // server now), and one that ended before it answered is replaced; one that keeps leaving so is
  // given up.
  constexpr int kAttempts = 3;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const KnownServer server = awaitServer();
    if (server.owner.isEmpty()) return QDBusMessage::createError(QDBusError::ServiceUnknown, lastError_);
    // Followed by it: the server's connection may close as its answer comes, and the bus no
    // longer tells the process of a name that has left.
    serverProcessId_ = server.processId;
    const QDBusMessage reply = send(server.owner, factory, factoryInterface, QStringLiteral("CreateNumberedObject"),
                                    {className, number}, kBusTimeout);
    if (undelivered(reply)) continue;
    if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")) {
      // The server is ending: its factory went before its connection. The creation goes to the
      // name's next server once this one has left the bus.
      rememberServer(bus_, serviceName_, {});
      if (!awaitLeaving(server.owner)) return reply;
      continue;
    }
    if (!unanswered(reply)) return reply;
    if (!hasLeft(server.owner)) {
      // The server is there and did not answer in time: the object it makes for the call goes.
      GivenUpCreation::forget(bus_, serviceName_, server.owner, server.processId, number);
      return reply;
    }
    // Its connection closed under the call: the object made for it is collected once the server
    // is back, and forgotten there when that fails.
    ServerFollower follower(bus_, serviceName_, server.owner, factory, factoryInterface, server.processId);
    follower.ownerLeft();
    if (!await(follower)) return reply;
    if (follower.owner() == server.owner && serverProcessEnded(server.processId)) {
      // The server ended before it answered (it may have been ending as the call came): what it
      // made ended with it, and the creation goes to the name's next server.
      continue;
    }
    QDBusMessage collected;
    if (follower.owner() != server.owner) {
      collected = send(follower.owner(), factory, factoryInterface, QStringLiteral("CollectCreated"), {number},
                       kBusTimeout);
      if (collected.type() == QDBusMessage::ReplyMessage) return collected;
    }
    if (collected.errorName() != QLatin1String(kNoReplyKeptErrorName)) {
      GivenUpCreation::forget(bus_, serviceName_, follower.owner(), server.processId, number);
    }
    return lostCall(QStringLiteral("CreateObject"));
  }
  return lostCall(QStringLiteral("CreateObject"));
}

// The server that holds the name, started when there is none. A server this process knows that
// is between two connections is waited for (as a proxy follows its server) before one is started.
KnownServer RemoteObject::awaitServer() {
  const QString factory = factoryPath(serviceName_);
  const QString factoryInterface = QString::fromLatin1(kFactoryInterface);
  bool started = false;
  for (;;) {
    const QDBusMessage named = awaitAnswer(askBus(QStringLiteral("GetNameOwner"), serviceName_));
    // An error (no owner) carries its text as its argument.
    const QString owner = named.type() == QDBusMessage::ReplyMessage ? named.arguments().value(0).toString() : QString();
    if (!owner.isEmpty()) {
      const QDBusMessage process = awaitAnswer(askBus(QStringLiteral("GetConnectionUnixProcessID"), owner));
      if (process.type() == QDBusMessage::ReplyMessage) {
        const KnownServer server{owner, process.arguments().value(0).toLongLong()};
        rememberServer(bus_, serviceName_, server);
        return server;
      }
      // It left just now: the name's next owner is looked for again.
      continue;
    }
    if (const KnownServer known = knownServer(bus_, serviceName_); known.processId != 0) {
      rememberServer(bus_, serviceName_, {});
      // A server that gave up the name while its connection stays (it retires once its last
      // objects and jobs are done) does not take it back: a new one is started at once.
      if (hasLeft(known.owner)) {
        ServerFollower follower(bus_, serviceName_, known.owner, factory, factoryInterface, known.processId);
        // As long as the creation would wait for its answer (a server stopped between connections).
        follower.setTimeoutMs(kBusReplyTimeoutMs);
        follower.ownerLeft();
        if (!await(follower)) return {};
        if (follower.owner() != known.owner) {
          const KnownServer server{follower.owner(), known.processId};
          rememberServer(bus_, serviceName_, server);
          return server;
        }
      }
    }
    // A server started by the bus that left again at once is not started over and over.
    if (started) {
      lastError_ = QStringLiteral("the server %1 left the bus as it started").arg(serviceName_);
      return {};
    }
    QDBusMessage start = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("StartServiceByName"));
    start << serviceName_ << 0u;
    const QDBusMessage startReply = awaitReply(bus_.asyncCall(start, kBusTimeout), false);
    if (startReply.type() != QDBusMessage::ReplyMessage) return {};
    started = true;
  }
}

QDBusMessage RemoteObject::lostCall(const QString& method) const {
  const QDBusMessage lost = QDBusMessage::createError(
      QString::fromLatin1(kCallLostErrorName),
      QStringLiteral("%1 was cut off with the server's connection and its answer is lost").arg(method));
  lastError_ = errorText(lost);
  return lost;
}

QDBusPendingCall RemoteObject::askBus(const QString& member, const QString& name) const {
  QDBusMessage question =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                     QStringLiteral("org.freedesktop.DBus"), member);
  question << name;
  return bus_.asyncCall(question, kBusTimeout);
}

// A name without an owner is no failure of this object's.
QDBusMessage RemoteObject::awaitAnswer(const QDBusPendingCall& question) const {
  const QString errorBefore = lastError_;
  const QDBusMessage answer = awaitReply(question, false);
  lastError_ = errorBefore;
  return answer;
}

RemoteObject::~RemoteObject() {
  *alive_ = false;
  release();
}

QVariant RemoteObject::property(const QString& name) const {
  const std::shared_ptr<bool> alive = alive_;
  const QVariant read = readProperty(name);
  // A handler that ran during the wait may have deleted this object.
  if (!read.isValid() && *alive) {
    callError_ = lastError_.isEmpty() ? QStringLiteral("%1 could not be read").arg(name) : lastError_;
  }
  return read;
}

QVariant RemoteObject::readProperty(const QString& name) const {
  const QDBusMessage reply = send(QString::fromLatin1(kPropertiesInterface), QStringLiteral("Get"),
                                  {interfaceName_, name});
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant();
}

// Its failure is the text read, not a call error kept for later.
QString RemoteObject::readErrorText(const QString& name) const {
  const QVariant read = isValid() ? readProperty(name) : QVariant();
  if (read.isValid()) return read.toString();
  return lastError_.isEmpty() ? QStringLiteral("%1 could not be read").arg(name) : lastError_;
}

bool RemoteObject::setProperty(const QString& name, const QVariant& value) {
  const QDBusMessage reply = send(QString::fromLatin1(kPropertiesInterface), QStringLiteral("Set"),
                                  {interfaceName_, name, QVariant::fromValue(QDBusVariant(value))});
  return reply.type() == QDBusMessage::ReplyMessage;
}

QDBusMessage RemoteObject::call(const QString& method, const QList<QVariant>& arguments,
                                int timeoutMs) const {
  const std::shared_ptr<bool> alive = alive_;
  QDBusMessage reply = send(interfaceName_, method, arguments, timeoutMs);
  // A handler that ran during the wait may have deleted this object.
  if (!*alive) return reply;
  const bool failed = reply.type() != QDBusMessage::ReplyMessage && !numberedErrorOf(reply);
  callError_ = failed ? (reply.type() == QDBusMessage::ErrorMessage ? errorText(reply)
                                                                    : QStringLiteral("no answer"))
                      : QString();
  return reply;
}

bool RemoteObject::connectSignal(const QString& name, QObject* receiver, const char* slot) {
  if (!isValid() || !bus_.connect(owner_, path_, interfaceName_, name, receiver, slot)) {
    return false;
  }
  signalConnections_.push_back({name, receiver, slot});
  // Counted for the server, which sends again what its connection lost as it closed.
  const char* const take = SLOT(take(QDBusMessage));
  if (!tally_.listens(name) && bus_.connect(owner_, path_, interfaceName_, name, &tally_, take)) {
    tally_.listen(name);
    signalConnections_.push_back({name, &tally_, take});
  }
  return true;
}

QDBusMessage RemoteObject::send(const QString& interfaceName, const QString& method,
                                const QList<QVariant>& arguments, int timeoutMs) const {
  const auto refused = [this] {
    return QDBusMessage::createError(
        QString::fromLatin1(serverGone_ ? kServerGoneErrorName : "org.korvian.Error.NoObject"),
        lastError_);
  };
  if (!awaitFollower()) return {};
  if (!isValid()) return refused();
  // A property is read or written again after a cut; any other member's reply, which its job may
  // still owe, is collected from the object by the call's number.
  const bool property = interfaceName == QLatin1String(kPropertiesInterface);
  const quint32 number = property ? 0 : ++lastCallNumber_;
  if (!property) awaitedCalls_.push_back(number);
  const std::shared_ptr<bool> alive = alive_;
  const auto sendTo = [&](const QString& serviceName) {
    return property ? send(serviceName, path_, interfaceName, method, arguments, timeoutMs)
                    : sendNumbered(number, serviceName, interfaceName, method, arguments, timeoutMs);
  };
  const auto answered = [&](const QDBusMessage& reply) {
    if (*alive && !property) std::erase(awaitedCalls_, number);
    return reply;
  };
  QString sentTo = owner_;
  QDBusMessage reply = sendTo(sentTo);
  bool collecting = false;
  // Each time the server leaves the bus under the call, or before the call reached it, it may
  // have connected again: the call is sent there again, or its reply collected (again, when the
  // collecting call was cut off in turn).
  for (;;) {
    if (!*alive) return reply;
    const bool notReached = undelivered(reply);
    if (!notReached && !unanswered(reply)) break;
    if (!notReached && !hasLeft(sentTo)) break;
    if (!*alive) return {};
    if (sentTo == owner_ && follower_) follower_->ownerLeft();
    if (!awaitFollower()) return {};
    if (!isValid()) return answered(refused());
    if (owner_ == sentTo) break;
    sentTo = owner_;
    if (property || (notReached && !collecting)) {
      reply = sendTo(sentTo);
    } else {
      reply = send(sentTo, path_, QString::fromLatin1(kCollectInterface), QString::fromLatin1(kCollectMember),
                   {number}, timeoutMs);
      collecting = true;
    }
  }
  if (collecting && reply.errorName() == QLatin1String(kNoReplyKeptErrorName)) {
    return answered(lostCall(method));
  }
  return answered(reply);
}

QDBusMessage RemoteObject::sendNumbered(quint32 number, const QString& serviceName,
                                        const QString& interfaceName, const QString& method, const QList<QVariant>& arguments,
                                        int timeoutMs) const {
  QDBusMessage announce = QDBusMessage::createMethodCall(serviceName, path_, QString::fromLatin1(kCollectInterface),
                                                         QString::fromLatin1(kNextCallMember));
  QList<uint> awaited(awaitedCalls_.begin(), awaitedCalls_.end());
  announce << number << QVariant::fromValue(awaited);
  announce.setAutoStartService(false);
  bus_.send(announce);
  return send(serviceName, path_, interfaceName, method, arguments, timeoutMs);
}

bool RemoteObject::hasLeft(const QString& name) const {
  const QDBusMessage present = awaitReply(askBus(QStringLiteral("NameHasOwner"), name), false);
  return present.type() == QDBusMessage::ReplyMessage && !present.arguments().value(0).toBool();
}

bool RemoteObject::awaitLeaving(const QString& name) const {
  QEventLoop loop;
  bool left = false;
  const QDBusServiceWatcher leaving(name, bus_, QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(&leaving, &QDBusServiceWatcher::serviceUnregistered, &loop, [&left, &loop] {
    left = true;
    loop.quit();
  });
  QTimer::singleShot(kBusReplyTimeoutMs, &loop, &QEventLoop::quit);
  // The name may have left before the watch was in place, or while the bus was asked.
  return hasLeft(name) || left || runAwaiting(loop);
}

bool RemoteObject::awaitFollower() const { return !follower_ || await(*follower_); }

bool RemoteObject::await(ServerFollower& follower) const {
  if (!follower.isChecking()) return true;
  QEventLoop loop;
  QObject::connect(&follower, &ServerFollower::followed, &loop, &QEventLoop::quit);
  QObject::connect(&follower, &ServerFollower::ended, &loop, &QEventLoop::quit);
  return runAwaiting(loop);
}

bool RemoteObject::runAwaiting(QEventLoop& loop) const {
  const std::shared_ptr<bool> alive = alive_;
  ++awaiting_;
  loop.exec();
  if (!*alive) return false;
  --awaiting_;
  return true;
}

QDBusMessage RemoteObject::send(const QString& serviceName, const QString& path,
                                const QString& interfaceName, const QString& method,
                                const QList<QVariant>& arguments, int timeoutMs) const {
  const bool longMember = timeoutMs == kNoTimeout;
  if (longMember && awaitingLongMember_) {
    return QDBusMessage::createError(QString::fromLatin1(kBusyErrorName),
                                     QStringLiteral("%1 called while another long member runs")
                                         .arg(method));
  }
  QDBusMessage message = QDBusMessage::createMethodCall(serviceName, path, interfaceName, method);
  message.setArguments(arguments);
  if (const qint64 bytes = estimatedSize(message); bytes > kMaxMessageBytes) {
    const QDBusMessage refused = tooLargeReply(message, bytes);
    lastError_ = errorText(refused);
    return refused;
  }
  return awaitReply(bus_.asyncCall(message, timeoutMs), longMember);
}

QDBusMessage RemoteObject::awaitReply(const QDBusPendingCall& pending, bool longMember) const {
  if (!pending.isFinished()) {
    QDBusPendingCallWatcher watcher(pending);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (follower_) {
      QObject::connect(follower_.get(), &ServerFollower::ended, &loop, &QEventLoop::quit);
    }
    const bool outerLongMember = awaitingLongMember_;
    awaitingLongMember_ = awaitingLongMember_ || longMember;
    if (!runAwaiting(loop)) return pending.isFinished() ? pending.reply() : QDBusMessage();
    awaitingLongMember_ = outerLongMember;
    if (!pending.isFinished()) {
      return QDBusMessage::createError(QString::fromLatin1(kServerGoneErrorName), lastError_);
    }
  }
  const QDBusMessage reply = pending.reply();
  if (reply.type() == QDBusMessage::ErrorMessage) lastError_ = errorText(reply);
  return reply;
}

void RemoteObject::followServer() {
  follower_ = std::make_unique<ServerFollower>(bus_, serviceName_, owner_, path_, interfaceName_, serverProcessId_);
  QObject::connect(follower_.get(), &ServerFollower::followed, follower_.get(),
                   [this](const QString& previousOwner, const QString& owner) {
                     owner_ = owner;
                     serverFollowed(previousOwner);
                   });
  QObject::connect(follower_.get(), &ServerFollower::ended, follower_.get(),
                   [this] { serverGone(); });
}

// Signals come from the server's new unique name, and the object learns that they may.
void RemoteObject::serverFollowed(const QString& previousOwner) {
  std::erase_if(signalConnections_,
                [](const SignalConnection& connection) { return connection.receiver.isNull(); });
  for (const SignalConnection& connection : signalConnections_) {
    bus_.disconnect(previousOwner, path_, interfaceName_, connection.name, connection.receiver,
                    connection.slot.constData());
    bus_.connect(owner_, path_, interfaceName_, connection.name, connection.receiver,
                 connection.slot.constData());
  }
  // The signals the object held since the cut may come now, and those lost in it again.
  QDBusMessage followed = QDBusMessage::createMethodCall(owner_, path_, QString::fromLatin1(kCollectInterface),
                                                         QString::fromLatin1(kFollowedMember));
  tally_.appendTo(followed);
  followed.setAutoStartService(false);
  bus_.send(followed);
}

void RemoteObject::serverGone() {
  if (serverGone_) return;
  serverGone_ = true;
  lastError_ = QStringLiteral("the server %1 has ended").arg(serviceName_);
  // Queued on the follower: dropped when this object is deleted first, and the handler may
  // delete it.
  QMetaObject::invokeMethod(
      follower_.get(),
      [this] {
        if (serverGoneHandler_) serverGoneHandler_();
      },
      Qt::QueuedConnection);
}

void RemoteObject::release() {
  if (!isValid() || !bus_.isConnected()) return;
  QDBusMessage message =
      QDBusMessage::createMethodCall(owner_, factoryPath(serviceName_),
                                     QString::fromLatin1(kFactoryInterface),
                                     QStringLiteral("ReleaseObject"));
  message << QVariant::fromValue(QDBusObjectPath(path_));
  // Nobody waits for the answer: a server that is gone has released the object already.
  message.setAutoStartService(false);
  bus_.send(message);
}

}  // namespace korvian::dbus
