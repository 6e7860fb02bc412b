/*
 * Follows the system's sleep signal over D-Bus and holds a delay lock in between. start() connects
 * the signal and then asks for the lock; the answer comes back later through lockGiven or
 * lockRefused. asking_ keeps a second request from going out, and the pair askedRound_ and
 * lockRound_ tells an answer that is still wanted from one overtaken by releaseLock().
 */
#include "platform/sleep_watch.h"

#include <QDBusError>
#include <QDBusMessage>

namespace korvian {
namespace {

constexpr int kInhibitTimeoutMs = 5000;

}  // namespace

SleepWatch::SleepWatch(QDBusConnection systemBus, QObject* parent)
    : QObject(parent), bus_(std::move(systemBus)) {}

SleepWatch::~SleepWatch() { stop(); }

bool SleepWatch::start() {
  if (watching_) return true;
  if (!bus_.isConnected()) return false;
  watching_ = bus_.connect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), this,
                           SLOT(prepareForSleep(bool)));
  if (watching_) takeLock();
  return watching_;
}

void SleepWatch::stop() {
  if (watching_) {
    bus_.disconnect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), this,
                    SLOT(prepareForSleep(bool)));
    watching_ = false;
  }
  // Runs even when nothing was watched, since takeLock() may have been called on its own.
  releaseLock();
}

void SleepWatch::takeLock() {
  if (lock_.isValid() || asking_ || !bus_.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                     QStringLiteral("Inhibit"));
  call << QStringLiteral("sleep") << QStringLiteral("Korvian")
       << QStringLiteral("Saving the settings and the recorded track") << QStringLiteral("delay");
  // The answer's message goes as soon as it is delivered, so the lock's descriptor stays with
  // lock_ alone and is closed when it is let go.
  asking_ = bus_.callWithCallback(call, this, SLOT(lockGiven(QDBusUnixFileDescriptor)), SLOT(lockRefused(QDBusError)),
                                  kInhibitTimeoutMs);
  askedRound_ = lockRound_;
}

void SleepWatch::lockGiven(const QDBusUnixFileDescriptor& lock) {
  // If the lock was asked for in round 0 and released meanwhile, lockRound_ is 1: the late lock is
  // not stored and does not hold up the sleep.
  if (askedRound_ != lockRound_ || lock_.isValid()) return;
  asking_ = false;
  lock_ = lock;
}

void SleepWatch::lockRefused(const QDBusError&) {
  if (askedRound_ == lockRound_) asking_ = false;
}

void SleepWatch::releaseLock() {
  lock_ = QDBusUnixFileDescriptor();
  asking_ = false;
  ++lockRound_;
}

void SleepWatch::prepareForSleep(bool start) {
  // Only passes the signal on; a held lock stays until releaseLock() or stop() is called.
  if (start) {
    emit suspending();
  } else {
    emit resumed();
  }
}

}  // namespace korvian
