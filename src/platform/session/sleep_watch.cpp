/*
 * Watches the system bus for PrepareForSleep and holds a delay lock obtained through Inhibit, both
 * part of systemd's logind interface. start() subscribes first and then asks for the lock without
 * blocking; the descriptor in the answer is the lock and lives in lock_. prepareForSleep() passes
 * the signal on as suspending or resumed.
 */
#include "platform/session/sleep_watch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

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
  releaseLock();
}

void SleepWatch::takeLock() {
  // At most one lock is held or asked for at a time.
  if (lock_.isValid() || asking_ || !bus_.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                     QStringLiteral("Inhibit"));
  // A "delay" lock only postpones the sleep for a limited time; it does not forbid it.
  call << QStringLiteral("sleep") << QStringLiteral("Korvian")
       << QStringLiteral("Saving the settings and the recorded track") << QStringLiteral("delay");
  asking_ = true;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kInhibitTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, round = lockRound_](QDBusPendingCallWatcher* done) {
            {
              const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *done;
              // An answer from before a releaseLock() is dropped. If round 0 was asked and the
              // lock then released, lockRound_ is 1, so the late descriptor is not stored and a
              // newer request stays marked as pending.
              if (round == lockRound_) {
                asking_ = false;
                if (reply.isValid()) lock_ = reply.value();
              }
            }
            // The answer holds the descriptor too: it goes with the watcher right after this
            // handler, so that lock_ alone keeps it and letting lock_ go ends the lock.
            QTimer::singleShot(0, this, [done] { delete done; });
          });
}

void SleepWatch::releaseLock() {
  lock_ = QDBusUnixFileDescriptor();
  asking_ = false;
  ++lockRound_;
}

void SleepWatch::prepareForSleep(bool start) {
  if (start) {
    emit suspending();
  } else {
    emit resumed();
  }
}

}  // namespace korvian
