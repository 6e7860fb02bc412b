/*
 * Turns a duration code, with its nature and duration type, into a German sentence and an end
 * time. The two strings select a column, the duration selects a row, and the table cell found
 * there holds a phrase and an end rule. The rule is applied to the clock's UTC time, and the shift
 * to local time comes last, so day, week and month borders are those of UTC.
 */
#include "main/traffic/decoding/tmc_dauer.h"

#include <array>

namespace korvian {

namespace {

enum class Ende {
  Minuten,          // + wert minutes
  Mitternacht,      // the next midnight of the RDS day
  FolgetagStunden,  // + (wert - hour) hours and (60 - minute) minutes
  Monatsende,       // day 31 of the RDS month (+ wert months), at the RDS time of day
  Wochenende,       // end of the RDS date's week (+ wert weeks), Sunday 24:00
};

struct Zelle {
  const char* phrase;
  Ende ende;
  // The unit depends on ende: minutes, hours counted from 00:00 of the current day, months or
  // weeks. Mitternacht ignores it.
  int wert;
};

// Rows: duration 1..7; columns: N "" with T dynamic, N "F" with T dynamic, N "" with T longer
// lasting, N "F" with T longer lasting.
constexpr std::array<std::array<Zelle, 4>, 7> kTabelle{{
    {{{"15 Minuten", Ende::Minuten, 15}, {"15 Minuten", Ende::Minuten, 15},
      {"für die nächsten paar Stunden", Ende::Minuten, 120}, {"in den nächsten Stunden", Ende::Minuten, 300}}},
    {{{"30 Minuten", Ende::Minuten, 30}, {"30 Minuten", Ende::Minuten, 30},
      {"für den Rest des Tages", Ende::Mitternacht, 0}, {"im Laufe des Tages", Ende::Mitternacht, 0}}},
    {{{"1 Stunde", Ende::Minuten, 60}, {"1 Stunde", Ende::Minuten, 60},
      {"bis morgen Abend", Ende::FolgetagStunden, 42}, {"Morgen", Ende::FolgetagStunden, 40}}},
    {{{"2 Stunden", Ende::Minuten, 120}, {"2 Stunden", Ende::Minuten, 120},
      {"für den Rest der Woche", Ende::Wochenende, 0}, {"Übermorgen", Ende::FolgetagStunden, 64}}},
    {{{"3 Stunden", Ende::Minuten, 180}, {"3 Stunden", Ende::Minuten, 180},
      {"bis Ende nächster Woche", Ende::Wochenende, 1}, {"dieses Wochenende", Ende::Wochenende, 0}}},
    {{{"4 Stunden", Ende::Minuten, 240}, {"4 Stunden", Ende::Minuten, 240},
      {"bis Ende des Monats", Ende::Monatsende, 0}, {"später in dieser Woche", Ende::Wochenende, 0}}},
    {{{"für den Rest des Tages", Ende::Mitternacht, 0}, {"im Laufe des Tages", Ende::Mitternacht, 0},
      {"für lange Zeit", Ende::Monatsende, 1}, {"nächste Woche", Ende::Wochenende, 1}}},
}};

// Indexed by the result of spalte, so the order has to match the columns of kTabelle.
constexpr std::array<const char*, 4> kSatzende{" andauern.", " eintreten.", " anhalten.", " eintreten."};

int spalte(const QString& nature, const QString& durationType) {
  const bool dynamisch = durationType == QLatin1String("D") || durationType == QLatin1String("(D)");
  const bool laenger = durationType == QLatin1String("L") || durationType == QLatin1String("(L)");
  const bool prognose = nature == QLatin1String("F");
  // The caller must test for -1 before it uses the result as an index.
  if ((!nature.isEmpty() && !prognose) || (!dynamisch && !laenger)) return -1;
  // "F" with "(L)" gives 2 + 1 = 3, the last column.
  return (laenger ? 2 : 0) + (prognose ? 1 : 0);
}

QDateTime endeUtc(const Zelle& zelle, const QDateTime& utc) {
  const QDate tag = utc.date();
  switch (zelle.ende) {
    case Ende::Minuten:
      return utc.addSecs(static_cast<qint64>(zelle.wert) * 60);
    case Ende::Mitternacht:
      return QDateTime(tag.addDays(1), QTime(0, 0), Qt::UTC);
    case Ende::FolgetagStunden:
      // The hour and minute of the clock cancel out, so the end is wert + 1 hours after 00:00 of
      // the current day. At 10:30 with 42 this adds 32 h and 30 min, which gives 19:00 on the next
      // day.
      return utc.addSecs(static_cast<qint64>(zelle.wert - utc.time().hour()) * 3600 +
                         static_cast<qint64>(60 - utc.time().minute()) * 60);
    case Ende::Monatsende:
      // Starting from day 1 keeps addMonths from clamping the day. Adding 30 days overruns shorter
      // months: June gives 1 July.
      return QDateTime(QDate(tag.year(), tag.month(), 1).addMonths(zelle.wert).addDays(30), utc.time(), Qt::UTC);
    case Ende::Wochenende:
      // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so the result is a Monday at 00:00. A
      // Wednesday adds 8 - 3 = 5 days, a Sunday adds 1.
      return QDateTime(tag.addDays(8 - tag.dayOfWeek() + 7 * zelle.wert), QTime(0, 0), Qt::UTC);
  }
  return utc;
}

}  // namespace

std::optional<TmcDauer> tmcDauer(int duration, const QString& nature, const QString& durationType, const RDSUhr& uhr) {
  const int s = spalte(nature, durationType);
  // Has to come before the table access, since duration - 1 and s are used as unchecked array
  // indexes.
  if (duration < 1 || duration > 7 || s < 0) return std::nullopt;
  const Zelle& zelle = kTabelle[static_cast<std::size_t>(duration - 1)][static_cast<std::size_t>(s)];
  return TmcDauer{QStringLiteral("Die Situation wird voraussichtlich ") + QString::fromUtf8(zelle.phrase) +
                      QString::fromLatin1(kSatzende[static_cast<std::size_t>(s)]),
                  uhr.lokal(endeUtc(zelle, uhr.utc.toUTC()))};
}

}  // namespace korvian
