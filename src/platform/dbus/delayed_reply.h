#pragma once

#include "common/vb/vb_error.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace korvian::dbus {

// One call to a client object while it is answered: the object counts it as running until the
// reply has gone (callEnded then runs), so the object is never deleted under it. A call dropped
// unanswered is answered with an error.
class PendingCall {
 public:
  PendingCall(const QDBusConnection& bus, const QDBusMessage& call,
              std::function<void()> callEnded);
  ~PendingCall();
  PendingCall(const PendingCall&) = delete;
  PendingCall& operator=(const PendingCall&) = delete;

  const QDBusMessage& call() const { return call_; }
  bool isDelayed() const { return delayed_; }
  bool isAnswered() const { return answered_; }
  void delay() { delayed_ = true; }
  // Whether the connection the call came on has closed: its caller was told so by the bus.
  bool callerCutOff() const;
  // Sends the reply (or error) once, an error instead when it is over the bus's size limit;
  // later answers are dropped. A reply that cannot go because the connection the call came on
  // has closed goes to the call it was handed on to, or to keepUndelivered.
  void answer(const QDBusMessage& reply);
  // Where a reply that could not be sent goes (the object keeps it for its client to collect).
  void keepUndelivered(std::function<void(const QDBusMessage&)> keep) { keep_ = std::move(keep); }
  // A reply that was sent goes there too: one sent as the connection closed is lost on the way,
  // and its caller collects it.
  void keepAfterSending() { keepSent_ = true; }
  // The reply goes to that call instead (its caller's call after this one's was cut off), as
  // its own reply; a call it was handed on to before (cut off in turn) ends unanswered.
  void handOnTo(std::shared_ptr<PendingCall> collecting);

 private:
  QDBusConnection bus_;
  QDBusMessage call_;
  std::function<void()> callEnded_;
  std::function<void(const QDBusMessage&)> keep_;
  std::shared_ptr<PendingCall> handedOnTo_;
  bool delayed_ = false;
  bool answered_ = false;
  bool keepSent_ = false;
};

// The reply (or error, with its arguments) as the reply to another call.
QDBusMessage replyAs(const QDBusMessage& reply, const QDBusMessage& call);

// The reply of a long member, sent when its job ends while the server's loop runs on. A slot
// takes it with replyLater(); its own return value is then ignored. Copies share one reply; when
// the last copy goes unanswered the caller gets an error.
class DelayedReply {
 public:
  // The values are the member's return value (if any) followed by its by-reference arguments.
  void send(const QList<QVariant>& values = {}) const;
  void sendError(const VbError& error) const;

 private:
  friend DelayedReply replyLater();
  explicit DelayedReply(std::shared_ptr<PendingCall> pending) : pending_(std::move(pending)) {}

  std::shared_ptr<PendingCall> pending_;
};

// Only inside a slot of a client object that is answering a call from the bus.
DelayedReply replyLater();
// replyLater() inside such a slot; nothing when the member was called in-process.
std::optional<DelayedReply> replyLaterIfCalled();

// Makes pending the call replyLater() takes on this thread while it lives.
class CurrentCall {
 public:
  explicit CurrentCall(std::shared_ptr<PendingCall> pending);
  ~CurrentCall();
  CurrentCall(const CurrentCall&) = delete;
  CurrentCall& operator=(const CurrentCall&) = delete;

 private:
  std::shared_ptr<PendingCall> previous_;
};

}  // namespace korvian::dbus
