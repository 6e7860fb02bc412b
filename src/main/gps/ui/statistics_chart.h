#pragma once

#include "main/gps/statistics/statistics_table.h"

#include <QImage>
#include <QLocale>
#include <QString>

namespace korvian {

// The period the chart shows (the window's option buttons).
enum class StatZeitraum { Tage7, Tage14, Tage30, Monate12 };

// Which records the chart shows and the tops of its two scales.
struct StatSpalten {
  int letzter = 0;  // index of the last shown record (s)
  int anzahl = 0;   // columns N; 0: nothing to show
  double maxKm = 0;    // rounded top of the distance scale, as labelled
  double maxZeit = 0;  // rounded top of the time scale, seconds

  int erster() const { return letzter - anzahl + 1; }
  // The box height stands for 1.1 times the rounded tops.
  double kmOben() const { return 1.1 * maxKm; }
  double zeitOben() const { return 1.1 * maxZeit; }
};

StatSpalten statSpalten(const Statistiktabelle& tabelle, StatZeitraum zeitraum);

// Texts of the chart: unit words and the locale numbers and times are written in.
struct StatTexte {
  QString strecke = QStringLiteral("km");
  QString tempo = QStringLiteral("km/h");
  QLocale locale;
};

// `Statistik.StatGrafik`: bars or lines of distance, driving and standstill time per column with
// the grid, the two scale labels and date labels, into an image of the box (sizes in twips).
QImage statGrafik(const Statistiktabelle& tabelle, const StatSpalten& spalten, StatZeitraum zeitraum,
                  bool balken, int breite, int hoehe, const StatTexte& texte,
                  const QImage& hintergrund = {});

// The tool tip for the pointer at (x, y) twips over a box of that size.
QString statZeigerText(const Statistiktabelle& tabelle, const StatSpalten& spalten, double x, double y,
                       int breite, int hoehe, const StatTexte& texte);

}  // namespace korvian
