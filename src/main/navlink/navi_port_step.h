#pragma once

#include "main/navlink/navi_target_port.h"

#include <QString>

#include <functional>

class QLabel;

namespace korvian {

class SystemCheck;
struct SystemCheckWerte;

// A virtual pair, or a splitter port with check setting 215, serves.
bool naviVerteilt(const SystemCheckWerte& werte);

// What the target-port rule looks at for a program now on `aktuellerPort`; the check's
// splitter flag is set for that port first when pair or splitter serve.
ZielPortLage naviZielLage(SystemCheck& dialog, bool verteilt, int aktuellerPort, bool tempoGleich);

// A writer's proposal and the captions of its row for each outcome.
struct PortVorschlag {
  QString frageTitel;       // the question's title before [Messages] 60
  QString frageAktuell;     // the current state in the question
  QString frageZiel;        // the target state in the question
  bool splitterFall = false;
  int aktuellerPort = 0;
  int zielPort = 0;
  int tmcZielPort = 0;  // a TMC port written besides, published as well (0 = none)
  bool unveraendert = false;
  QString zeileUnveraendert;  // row captions
  QString zeileAbgelehnt;
  QString zeileGeaendert;
};

// The common end of a writer's port step: an unchanged program gets the OK picture; else the
// user is asked, and on Yes `schreiben` runs as a step (its error shown), the written ports are
// published in the prefix and the change is reported. True when it was written.
bool portVorschlagen(SystemCheck& dialog, QLabel* label, QLabel* bild, const PortVorschlag& vorschlag,
                     const std::function<void()>& schreiben);

}  // namespace korvian
