/*
 * Turns a time code into German text and, for a stop time, into an end time as well. The range of
 * the code picks the branch: codes up to 200 go through utcMoment and are shifted to RDS local
 * time, codes from 232 go through monatsDatum, and 201..231 give fixed wording. A start time
 * overwrites zeitText except for 201..231, so it has to run before the stop time that appends to
 * it.
 */
#include "main/traffic/decoding/tmc_zeitcodes.h"

#include "common/vb/vb_format.h"

#include <array>

namespace korvian {

namespace {

constexpr int kLetzteViertelstunde = 95;
constexpr int kLetzteStunde = 200;
constexpr int kLetzterTagecode = 231;

const std::array<QString, 7> kWochentage{
    QStringLiteral("Montag"),  QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"),
    QStringLiteral("Freitag"), QStringLiteral("Samstag"),  QStringLiteral("Sonntag")};

QDateTime mitternachtUtc(const QDate& tag) { return QDateTime(tag, QTime(0, 0), Qt::UTC); }

// The UTC moment of a code below 201.
QDateTime utcMoment(int code, const RDSUhr& uhr) {
  if (code <= kLetzteViertelstunde) {
    return mitternachtUtc(uhr.utc.date()).addSecs(static_cast<qint64>(code) * 15 * 60);
  }
  // Code 96 is midnight UTC of the following day and 200 lies 104 hours after it: on Wednesday 6
  // May 2026 that is Monday 11 May, 08:00.
  return mitternachtUtc(uhr.utc.date().addDays(1)).addSecs(static_cast<qint64>(code - 96) * 3600);
}

QString uhrzeit(const QDateTime& lokal) { return Format(lokal, QStringLiteral("hh:nn")); }

// Qt counts Monday as 1 and gives 0 for an invalid date, so lokal has to be valid for the index to
// fit the array.
QString wochentag(const QDateTime& lokal) { return kWochentage[static_cast<std::size_t>(lokal.date().dayOfWeek() - 1)]; }

// Codes 232 and above: day 15 x (m mod 2) of month m div 2 (day 0 is the last day of the month
// before), in the RDS year or the next one when that date has passed.
QDate monatsDatum(int code, const RDSUhr& uhr) {
  const int m = code - 232 + 3;
  const QDateTime jetzt = uhr.lokal();
  // Code 232 gives m = 3: 1 January plus 14 days, the 15th. Code 233 gives m = 4: 1 February minus
  // one day, 31 January.
  auto datum = [m](int jahr) { return QDate(jahr, 1, 1).addMonths(m / 2 - 1).addDays(15 * (m % 2) - 1); };
  QDate d = datum(jetzt.date().year());
  if (QDateTime(d, QTime(0, 0)) < jetzt) {
    // Worked out anew, not shifted by a year, so the end of February fits the length of that year.
    d = datum(jetzt.date().year() + 1);
  }
  return d;
}

QString abOderSeit(bool danach) { return danach ? QStringLiteral(" ab ") : QStringLiteral(" seit "); }

}  // namespace

void tmcStartzeit(int code, const RDSUhr& uhr, const QLocale& locale, TmcZeitangabe& zeit) {
  if (code <= kLetzteViertelstunde) {
    const QDateTime moment = utcMoment(code, uhr);
    zeit.zeitText = abOderSeit(moment > uhr.utc) + uhrzeit(uhr.lokal(moment)) + QStringLiteral(" Uhr");
  } else if (code <= kLetzteStunde) {
    const QDateTime moment = utcMoment(code, uhr);
    const QDateTime lokal = uhr.lokal(moment);
    zeit.zeitText = abOderSeit(moment > uhr.utc) + wochentag(lokal) + QLatin1Char(' ') + uhrzeit(lokal) + QStringLiteral(" Uhr");
  } else if (code <= kLetzterTagecode) {
    zeit.zeitText += QStringLiteral(" in einigen Tagen");
  } else {
    const QDate datum = monatsDatum(code, uhr);
    zeit.zeitText = abOderSeit(QDateTime(datum, QTime(0, 0)) > uhr.lokal()) +
                    Format(QDateTime(datum, QTime(0, 0)), QStringLiteral("Short Date"), locale);
  }
}

void tmcStoppzeit(int code, const RDSUhr& uhr, const QLocale& locale, TmcZeitangabe& zeit) {
  if (code <= kLetzteViertelstunde) {
    const QDateTime lokal = uhr.lokal(utcMoment(code, uhr));
    zeit.endZeit = lokal;
    // Both dates are in RDS local time: code 95 at +2 hours is 01:45 of the next day.
    if (lokal.date() > uhr.lokal().date()) {
      zeit.zeitText = QStringLiteral(" bis morgen");
    } else {
      zeit.zeitText += QStringLiteral(" bis ") + uhrzeit(lokal) + QStringLiteral(" Uhr");
    }
  } else if (code <= kLetzteStunde) {
    const QDateTime lokal = uhr.lokal(utcMoment(code, uhr));
    zeit.endZeit = lokal;
    zeit.zeitText += QStringLiteral(" bis ") + wochentag(lokal);
    if (uhrzeit(lokal) != QLatin1String("00:00")) {
      zeit.zeitText += QLatin1Char(' ') + uhrzeit(lokal) + QStringLiteral(" Uhr");
    }
  } else if (code <= kLetzterTagecode) {
    zeit.zeitText += QStringLiteral(" für mehrere Tage");
    // These codes name no date, so the end is set five days after the RDS time.
    zeit.endZeit = uhr.lokal(uhr.utc.addDays(5));
  } else {
    const QDate datum = monatsDatum(code, uhr);
    zeit.zeitText += QStringLiteral(" bis ") + Format(QDateTime(datum, QTime(0, 0)), QStringLiteral("Short Date"), locale);
    zeit.endZeit = QDateTime(datum, uhr.lokal().time());
  }
}

}  // namespace korvian
