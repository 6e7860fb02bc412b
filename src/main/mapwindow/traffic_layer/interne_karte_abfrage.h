#pragma once

#include "main/mapwindow/view/karten_ansicht.h"

#include <QString>
#include <QVariantList>

namespace korvian {

// The query of the built-in road map at a symbol scale: its text with '?' for the bounds of the
// view box, and those bounds; and the query of the same rows' location codes and positions, which
// takes the same bounds.
struct InterneKartenAbfrage {
  QString sql;
  QVariantList grenzen;
  QString positionenSql;
};

// Above 15 every road in the view box widened by 2 %; above 4 roads "A" and "B", above 1 roads
// "A", both in the box widened by 0.5 %; at 1 and below every road "A" without a box. Each bound
// is widened outwards whatever its sign, and rounded to a whole number.
InterneKartenAbfrage interneKartenAbfrage(float s, const SichtBoxRec& sicht);

enum class StrassenKlasse { A, B, Andere };

// How a road of the built-in map is drawn at a symbol scale, by the first character of its road
// text.
struct StrassenStil {
  StrassenKlasse klasse = StrassenKlasse::Andere;
  qint32 farbe = 0;  // Windows colour value
  int breite = 1;
  bool gezeichnet = false;
  bool beschriften = false;  // sets the label flag
};
StrassenStil strassenStil(const QString& strassenText, float s);

}  // namespace korvian
