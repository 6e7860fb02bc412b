/*
 * Date, number and text helpers for track values, which give a moment the zone-less UTC form of
 * calendarTime before hours are added or it is written as text.
 */
#include "tracks/track_functions.h"

#include "common/text/number_text.h"
#include "common/vb/vb_format.h"

namespace korvian {

QDateTime calendarTime(const QDateTime& moment) {
  // A value held in UTC is one already.
  if (moment.timeSpec() == Qt::UTC) return moment;
  // Relabels the clock reading instead of converting the instant: 17:05 local time becomes 17:05
  // UTC.
  return QDateTime(moment.date(), moment.time(), Qt::UTC);
}

QDateTime addHours(const QDateTime& moment, int hours) {
  return calendarTime(moment).addSecs(static_cast<qint64>(hours) * 3600);
}

double ValLocale(const QVariant& value) { return SystemAPI::ZahlAusText(value); }

QString GPXZeit(const QDateTime& moment) {
  return calendarTime(moment).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString localDateTimeText(const QDateTime& moment) {
  if (!moment.isValid()) return {};
  return Format(calendarTime(moment), QStringLiteral("General Date"), QLocale::system());
}

}  // namespace korvian
