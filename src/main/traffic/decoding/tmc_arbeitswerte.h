#pragma once

#include "main/traffic/decoding/tmc_zeitcodes.h"

#include <QChar>
#include <QString>

namespace korvian {

// Stands where the length of the affected route goes ("(L)" and the character after it).
inline constexpr QChar kLaengenMarke(0xA0);

// The working values of one decoding: the event and its columns, and what the optional content
// of a multi-group message adds to them.
struct TmcArbeitswerte {
  QString ereignisText;
  int C = 0;        // update class
  int D = 0;        // directionality
  QString N;        // nature
  QString T;        // duration type
  QString U;        // urgency
  int duration = 0;
  int diversion = 0;

  QString zusatzEreignisse;      // additional events, ", " joined
  TmcZeitangabe zeit;            // start and stop times, end time of a stop time
  QString zusatzText;            // supplementary information
  QString tempoText;             // speed limit
  QString ursacheText;           // source of the problem
  QString umleitungsEmpfehlung;  // detailed diversion advice
  QString zielText;              // destination
  int extentZusatz = 0;          // added to the walk extent by control codes 6 and 7
  bool richtungWechsel = false;  // control code 2
};

// Replaces the first "(L)" and the character after it by the length marker.
inline QString mitLaengenMarke(QString text) {
  const qsizetype stelle = text.indexOf(QLatin1String("(L)"));
  if (stelle >= 0) text.replace(stelle, 4, kLaengenMarke);
  return text;
}

}  // namespace korvian
