/*
 * Counts signals by member name and writes the tally as two parallel lists, where the same index
 * in both stands for one name, in name order.
 */
#include "platform/dbus/signal_tally.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace korvian::dbus {

QDBusMessage& SignalTally::appendTo(QDBusMessage& followed) const {
  QStringList names;
  QList<uint> counts;
  for (const auto& [name, count] : taken_) {
    names << name;
    counts << count;
  }
  return followed << names << QVariant::fromValue(counts);
}

void SignalTally::take(const QDBusMessage& signal) { ++taken_[signal.member()]; }

}  // namespace korvian::dbus
