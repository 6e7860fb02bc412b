/*
 * Takes a bus call from the slot that handles it to at most one reply. CurrentCall makes the call
 * current on its thread, replyLater() marks it delayed and hands out a share of it, and a
 * DelayedReply or the destructor ends it through PendingCall::answer(), which sends the reply,
 * passes it to a collecting call or keeps it. However the call ends, callEnded_ runs once.
 */
#include "platform/dbus/delayed_reply.h"

#include "platform/dbus/bus_errors.h"
#include "platform/dbus/connection_open.h"
#include "platform/dbus/message_size.h"

#include <QDBusError>

#include <stdexcept>

namespace korvian::dbus {

namespace {

thread_local std::shared_ptr<PendingCall> currentCall;

}  // namespace

PendingCall::PendingCall(const QDBusConnection& bus, const QDBusMessage& call,
                         std::function<void()> callEnded)
    : bus_(bus), call_(call), callEnded_(std::move(callEnded)) {}

PendingCall::~PendingCall() {
  // Has no effect once the call is answered; otherwise the last share to go still ends the call,
  // so it does not count as running for ever.
  answer(call_.createErrorReply(QDBusError::Failed,
                                QStringLiteral("%1 ended without an answer").arg(call_.member())));
}

void PendingCall::answer(const QDBusMessage& reply) {
  if (answered_) return;
  answered_ = true;
  if (call_.isReplyRequired()) {
    // Sent, it would cost the server its connection and every client its objects.
    const qint64 bytes = estimatedSize(reply);
    const QDBusMessage fitting =
        bytes <= kMaxMessageBytes
            ? reply
            : call_.createErrorReply(QString::fromLatin1(kTooLargeErrorName),
                                     QStringLiteral("the reply of %1 takes %2 bytes, over %3")
                                         .arg(call_.member())
                                         .arg(bytes)
                                         .arg(kMaxMessageBytes));
    if (transportOpen(bus_) && bus_.send(fitting)) {
      if (keepSent_ && keep_) keep_(fitting);
    } else if (handedOnTo_) {
      // The collecting call runs its own answer(), so the reply is tried on that call's connection
      // and, failing there, follows its own hand-on or keep_.
      handedOnTo_->answer(replyAs(fitting, handedOnTo_->call()));
    } else if (keep_) {
      keep_(fitting);
    }
  }
  callEnded_();
}

bool PendingCall::callerCutOff() const { return !transportOpen(bus_); }

void PendingCall::handOnTo(std::shared_ptr<PendingCall> collecting) {
  // Marked answered first, so that its destructor sends no error; callEnded_ still has to run for
  // it.
  if (handedOnTo_ && !handedOnTo_->answered_) {
    handedOnTo_->answered_ = true;
    handedOnTo_->callEnded_();
  }
  handedOnTo_ = std::move(collecting);
}

QDBusMessage replyAs(const QDBusMessage& reply, const QDBusMessage& call) {
  if (reply.type() != QDBusMessage::ErrorMessage) return call.createReply(reply.arguments());
  QDBusMessage error = call.createErrorReply(reply.errorName(), reply.errorMessage());
  // A numbered error carries its number after the text.
  const QList<QVariant> arguments = reply.arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) error << arguments[i];
  return error;
}

void DelayedReply::send(const QList<QVariant>& values) const {
  pending_->answer(pending_->call().createReply(values));
}

void DelayedReply::sendError(const VbError& error) const {
  pending_->answer(errorReplyFor(pending_->call(), std::make_exception_ptr(error)));
}

DelayedReply replyLater() {
  if (!currentCall) throw std::logic_error("replyLater() outside a call from the bus");
  currentCall->delay();
  return DelayedReply(currentCall);
}

std::optional<DelayedReply> replyLaterIfCalled() {
  if (!currentCall) return std::nullopt;
  return replyLater();
}

// Calls nest: when B arrives while A's slot lets events run, previous_ holds A, and the end of B
// makes A current again.
CurrentCall::CurrentCall(std::shared_ptr<PendingCall> pending)
    : previous_(std::exchange(currentCall, std::move(pending))) {}

CurrentCall::~CurrentCall() { currentCall = std::move(previous_); }

}  // namespace korvian::dbus
