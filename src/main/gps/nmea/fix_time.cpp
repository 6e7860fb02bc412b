/*
 * Sets the PC clock from a fix time, which has no date: the shift is added first, then the date
 * nearest to the PC's is chosen.
 */
#include "main/gps/nmea/fix_time.h"

#include "main/shell/gps_values/clock_shift.h"

#include <QString>

#include <cstdlib>

namespace korvian {

QDateTime naechsteZeitMitUhrzeit(QTime uhrzeit, const QDateTime& bezug) {
  QDateTime beste = bezug;
  beste.setTime(uhrzeit);
  // For 0:00:30 read at 23:59:50 the same day is 86360 seconds away, the next day 40.
  for (const int tage : {-1, 1}) {
    QDateTime kandidat = beste;
    kandidat.setDate(bezug.date().addDays(tage));
    if (std::llabs(kandidat.secsTo(bezug)) < std::llabs(beste.secsTo(bezug))) {
      beste = kandidat;
    }
  }
  return beste;
}

QTime fixUhrzeit(QByteArrayView fixZeitText) {
  return QTime::fromString(QString::fromLatin1(fixZeitText), QStringLiteral("h:mm:ss"));
}

bool pcUhrNachFix(QTime fixZeit, const QDateTime& pcJetzt, const ClockShift& verschiebung,
                  SystemClockSetter& setter) {
  if (!fixZeit.isValid()) return false;
  // No shift gives 0; UhrVersetzt 1 with UhrVersatzStunden 1 gives 2 hours.
  const int stunden =
      verschiebung.UhrVersetzt * verschiebung.UhrVersatzStunden + verschiebung.UhrVersetzt;
  // addSecs wraps at midnight.
  const QTime pcZeit = fixZeit.addSecs(stunden * 3600);
  return setter.setDateTime(naechsteZeitMitUhrzeit(pcZeit, pcJetzt));
}

}  // namespace korvian
