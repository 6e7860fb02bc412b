/*
 * Formats a travel time and the clock time at its end, both in whole minutes.
 */
#include "main/mapwindow/guidance/ziel_texte.h"

namespace korvian {

QString fahrzeitText(std::chrono::minutes dauer) {
  const qint64 minuten = dauer.count();
  if (minuten >= 60) {
    // The padding keeps two minute digits: 1505 minutes give "25:05 h".
    return QString::number(minuten / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(minuten % 60, 2, 10, QLatin1Char('0')) + QStringLiteral(" h");
  }
  return QString::number(minuten) + QStringLiteral(" min");
}

QString ankunftsUhr(const QTime& jetzt, std::chrono::minutes dauer) {
  constexpr qint64 kSekundenProTag = 24 * 3600;
  // The modulo wraps past midnight: 22:45:30 plus 90 minutes is 87330 seconds, which leaves 930,
  // shown as 00:15.
  const qint64 sekunden = (jetzt.msecsSinceStartOfDay() / 1000 + dauer.count() * 60) % kSekundenProTag;
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(sekunden * 1000)).toString(QStringLiteral("HH:mm"));
}

}  // namespace korvian
