#include "platform/sleep_watch.h"

#include <QDBusMessage>
#include <QDBusReply>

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

bool SleepWatch::takeLock() {
  if (lock_.isValid()) return true;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                     QStringLiteral("Inhibit"));
  call << QStringLiteral("sleep") << QStringLiteral("Korvian")
       << QStringLiteral("Saving the settings and the recorded track") << QStringLiteral("delay");
  const QDBusReply<QDBusUnixFileDescriptor> reply = bus_.call(call, QDBus::Block, kInhibitTimeoutMs);
  if (reply.isValid()) lock_ = reply.value();
  return lock_.isValid();
}

void SleepWatch::prepareForSleep(bool start) {
  if (start) {
    emit suspending();
  } else {
    emit resumed();
  }
}

}  // namespace korvian
