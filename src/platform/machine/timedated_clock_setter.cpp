#include "platform/machine/timedated_clock_setter.h"

#include "platform/session/bus_names.h"

#include <QDBusMessage>

namespace korvian {
namespace {

const QString kService = QStringLiteral("org.freedesktop.timedate1");
const QString kPath = QStringLiteral("/org/freedesktop/timedate1");
const QString kInterface = QStringLiteral("org.freedesktop.timedate1");
// An authorisation prompt is never asked for, so the service answers at once.
constexpr int kCallTimeoutMs = 5000;

}  // namespace

TimedatedClockSetter::TimedatedClockSetter(QDBusConnection bus) : bus_(std::move(bus)) {}

bool TimedatedClockSetter::isAvailable() const { return nameHasOwner(bus_, kService, kCallTimeoutMs); }

bool TimedatedClockSetter::setDateTime(const QDateTime& localTime) {
  if (!localTime.isValid() || !isAvailable()) return false;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("SetTime"));
  // Microseconds since the epoch (UTC), absolute, without an interactive prompt.
  call << static_cast<qlonglong>(localTime.toMSecsSinceEpoch() * 1000) << false << false;
  return bus_.call(call, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace korvian
