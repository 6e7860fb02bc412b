#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace korvian {

// One day of the monthly statistics file `Stat_MMYY.txt`.
struct StatistikTag {
  QDate datum;
  double fahrzeit = 0;     // driving time, days
  double stillstand = 0;   // standstill time, days
  double strecke = 0;      // km or miles
  double hoeheMittel = 0;  // m
  qint32 hoeheAnzahl = 0;
  bool operator==(const StatistikTag&) const = default;
};

// A record line without line end: six quoted fields separated by commas, in one fixed format
// whatever the locale: "dd.MM.yyyy","HH:mm:ss","HH:mm:ss","0.00","<number>","<count>", numbers
// with "." as the decimal sign.
QString statistikZeile(const StatistikTag& tag);
// Reads a record line; numbers with "," as the decimal sign are accepted too. A count beyond a
// Long makes the line unreadable.
std::optional<StatistikTag> statistikZeileLesen(const QString& zeile);

// The file of the day's month below the program folder: "LOG/Statistic/Stat_MMYY.txt".
QString statistikDatei(const QString& programmPfad, const QDate& tag);

// Appends the record to its month file, creating the folders; false when it could not be
// written, and then the file is left as it was.
bool statistikTagAnhaengen(const QString& programmPfad, const StatistikTag& tag);

}  // namespace korvian
