#include "platform/dbus/client_object.h"

#include "common/text/text_functions.h"
#include "platform/dbus/adaptor_calls.h"
#include "platform/dbus/adaptor_introspection.h"
#include "platform/dbus/adaptor_properties.h"
#include "platform/dbus/bus_errors.h"
#include "platform/dbus/connection_limits.h"
#include "platform/dbus/delayed_reply.h"
#include "platform/dbus/message_size.h"
#include "platform/dbus/release_hook.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QPointer>

#include <malloc.h>

#include <algorithm>

namespace korvian::dbus {

namespace {

constexpr char kIntrospectableInterface[] = "org.freedesktop.DBus.Introspectable";
constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
// A call this large is followed by a trim of the heap.
constexpr qint64 kTrimAfterBytes = 1024 * 1024;
// A short member's answer up to this size is kept for its client after it was sent.
constexpr qint64 kKeptAnswerBytes = 64 * 1024;

// Followed's arguments: the names of signals, and how many of each the client has taken.
std::map<QString, quint32> takenSignals(const QDBusMessage& followed) {
  const QList<QVariant> arguments = followed.arguments();
  const auto names = qdbus_cast<QStringList>(arguments.constFirst());
  const auto counts = qdbus_cast<QList<uint>>(arguments.value(1));
  std::map<QString, quint32> taken;
  for (qsizetype i = 0; i < std::min(names.size(), counts.size()); ++i) taken[names[i]] = counts[i];
  return taken;
}

}  // namespace

ClientObject::ClientObject(std::unique_ptr<QObject> object, QString owner,
                           const QDBusConnection& bus, const QString& path)
    : object_(std::move(object)),
      owner_(std::move(owner)),
      signalRelay_(*object_, bus, path, owner_) {}

// The object goes first, while this one is whole: a delayed reply its job still holds is
// answered (with an error) and counted off here.
ClientObject::~ClientObject() { object_.reset(); }

QString ClientObject::introspect(const QString&) const { return introspectAdaptors(*object_); }

bool ClientObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  // Introspect of the owner is answered by Qt from introspect().
  const bool foreign = message.service() != owner_;
  if (!foreign && message.interface() == QLatin1String(kIntrospectableInterface)) return false;
  if (foreign) {
    if (message.isReplyRequired()) {
      connection.send(message.createErrorReply(
          QDBusError::AccessDenied,
          QStringLiteral("%1 belongs to another client").arg(textExcerpt(message.path()))));
    }
    return true;
  }
  const qint64 bytes = estimatedSize(message);
  // Once the large message is let go, the heap's free pages go back to the system, and the
  // connection reads again if it stopped at what it may hold.
  if (bytes >= kTrimAfterBytes) {
    QMetaObject::invokeMethod(
        this,
        [connection] {
          malloc_trim(0);
          resumeReading(connection);
        },
        Qt::QueuedConnection);
  }
  if (bytes > kMaxMessageBytes) {
    if (message.isReplyRequired()) connection.send(tooLargeReply(message, bytes));
    return true;
  }
  if (message.interface() == QLatin1String(kCollectInterface)) {
    answerReplyMember(message, connection);
    return true;
  }
  // The number the client announced belongs to this call (a property is read again, not
  // collected).
  const std::optional<quint32> number =
      message.interface() == QLatin1String(kPropertiesInterface) ? std::nullopt
                                                                  : std::exchange(nextCallNumber_, std::nullopt);
  ++callsInProgress_;
  auto pending = std::make_shared<PendingCall>(connection, message,
                                               [self = QPointer<ClientObject>(this)] {
                                                 if (self) self->callEnded();
                                               });
  if (number) keepFor(pending, *number);
  const CurrentCall current(pending);
  QDBusMessage reply;
  try {
    reply = answer(message);
  } catch (...) {
    reply = errorReplyFor(message, std::current_exception());
  }
  if (!pending->isDelayed() || reply.type() == QDBusMessage::ErrorMessage) {
    // Sent as the connection closed, it is lost on the way: its caller collects it (a large
    // answer, a read, is asked again instead).
    if (number && estimatedSize(reply) <= kKeptAnswerBytes) pending->keepAfterSending();
    pending->answer(reply);
  } else if (number) {
    pending->keepAfterSending();
    std::erase_if(delayed_, [](const auto& call) { return call.second.expired(); });
    delayed_.emplace_back(*number, pending);
  }
  return true;
}

void ClientObject::keepFor(const std::shared_ptr<PendingCall>& pending, quint32 number) {
  pending->keepUndelivered([self = QPointer<ClientObject>(this), number](const QDBusMessage& reply) {
    if (self) self->undelivered_[number] = reply;
  });
}

void ClientObject::answerReplyMember(const QDBusMessage& call, const QDBusConnection& connection) {
  if (call.member() == QLatin1String(kNextCallMember) && call.signature() == QLatin1String("uau")) {
    takeNextCall(call);
    if (call.isReplyRequired()) connection.send(call.createReply());
  } else if (call.member() == QLatin1String(kFollowedMember) && call.signature() == QLatin1String("asau")) {
    signalRelay_.ownerFollowed(takenSignals(call));
    if (call.isReplyRequired()) connection.send(call.createReply());
  } else if (call.member() == QLatin1String(kCollectMember) && call.signature() == QLatin1String("u")) {
    collect(call, connection);
  } else if (call.isReplyRequired()) {
    connection.send(call.createErrorReply(
        QDBusError::UnknownMethod, QStringLiteral("%1 takes \"uau\", %2 \"u\", %3 \"asau\"")
                                       .arg(QLatin1String(kNextCallMember), QLatin1String(kCollectMember),
                                            QLatin1String(kFollowedMember))));
  }
}

void ClientObject::takeNextCall(const QDBusMessage& call) {
  const QList<QVariant> arguments = call.arguments();
  nextCallNumber_ = arguments.constFirst().toUInt();
  // Replies of calls the client no longer awaits have reached it, or it has given up on them.
  const auto awaited = qdbus_cast<QList<uint>>(arguments.value(1));
  std::erase_if(undelivered_, [&awaited](const auto& kept) { return !awaited.contains(kept.first); });
}

void ClientObject::collect(const QDBusMessage& call, const QDBusConnection& connection) {
  const quint32 number = call.arguments().constFirst().toUInt();
  ++callsInProgress_;
  auto collecting = std::make_shared<PendingCall>(connection, call, [self = QPointer<ClientObject>(this)] {
    if (self) self->callEnded();
  });
  // Cut off in turn, it keeps the reply for the next Collect.
  keepFor(collecting, number);
  collecting->keepAfterSending();
  // The call still runs: its reply goes to the collecting call when it ends.
  for (const auto& [runningNumber, weak] : delayed_) {
    const std::shared_ptr<PendingCall> running = weak.lock();
    if (running && runningNumber == number && !running->isAnswered() && running->callerCutOff()) {
      running->handOnTo(collecting);
      return;
    }
  }
  if (const auto kept = undelivered_.find(number); kept != undelivered_.end()) {
    const QDBusMessage reply = kept->second;
    undelivered_.erase(kept);
    collecting->answer(replyAs(reply, call));
    return;
  }
  collecting->answer(call.createErrorReply(QString::fromLatin1(kNoReplyKeptErrorName),
                                           QStringLiteral("no reply of call %1 waits to be collected")
                                               .arg(number)));
}

void ClientObject::retire(std::function<void()> whenGone) {
  whenGone_ = std::move(whenGone);
  auto* hook = dynamic_cast<ReleaseHook*>(object_.get());
  if (!hook) {
    jobDone();
    return;
  }
  hook->release([self = QPointer<ClientObject>(this)] {
    if (self) self->jobDone();
  });
}

QDBusMessage ClientObject::answer(const QDBusMessage& call) {
  if (call.interface() == QLatin1String(kPropertiesInterface)) {
    return answerPropertiesCall(*object_, call);
  }
  return answerMethodCall(*object_, call);
}

void ClientObject::callEnded() {
  --callsInProgress_;
  reportGoneWhenFree();
}

void ClientObject::jobDone() {
  jobRunning_ = false;
  reportGoneWhenFree();
}

void ClientObject::reportGoneWhenFree() {
  if (!whenGone_ || jobRunning_ || callsInProgress_ > 0) return;
  // From the event loop: the call that ended last may still be on the stack.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (whenGone_) std::exchange(whenGone_, {})();
      },
      Qt::QueuedConnection);
}

}  // namespace korvian::dbus
