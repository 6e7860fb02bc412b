#pragma once

#include "main/gps/statistics/statistics_values.h"

#include <QDate>
#include <QString>

#include <vector>

namespace korvian {

// One record of the statistics window's table: a day, or a month's daily average.
struct StatTag {
  QDate Datum;
  double Km = 0;
  qint64 Fahrzeit = 0;   // seconds
  qint64 Standzeit = 0;  // seconds
  double Hoehe = 0;
  qint32 Anzahl = 0;
  bool operator==(const StatTag&) const = default;
};

// `Statistik.StatLesen`: the month files `Stat_MMYY.txt` back from the current month until three
// months in a row are missing, read into one table: the day records from index 1 in date order
// (today's live record last) and the summaries of the last 12 month files at the top indices,
// the newest at the upper bound.
struct Statistiktabelle {
  std::vector<StatTag> StatTabelle{1};  // index 0 unused
  int StatTageAnzahl = 0;               // index of the last day record
  int StatMonatsdateien = 0;
  int StatMonatswerte = 0;
  int tageImZeitraum = 0;  // the averages' day count; 0: no record, no averages
  QString fehler;          // the description of the last unreadable line

  // Totals of all day records.
  double summeKm = 0;
  double summeFahrzeit = 0;    // seconds
  double summeStandzeit = 0;   // seconds
  double summeHoehe = 0;       // sum of the days' mean altitudes

  int obereGrenze() const { return static_cast<int>(StatTabelle.size()) - 1; }
};

// Reads the table. `gesamtzeit` (the window's "whole period" check) counts the days from the
// first to the last record instead of the records. The live record comes from the slots of the
// day (2, 19, 20, 21, 34, 35) when today has altitude samples.
Statistiktabelle statistikLesen(const QString& programmPfad, const QDate& heute, bool gesamtzeit,
                                const StatistikWerte& werte);

// Writes the averages into their slots: distance per day, month and year (6, 7, 8), driving and
// standstill time per day, month and year as date values (16-18, 22-24), the average speed (25)
// and the mean altitude (32). Nothing without records.
void statistikMittelSchreiben(const Statistiktabelle& tabelle, StatistikWerte& werte);

}  // namespace korvian
