#pragma once

#include "main/navlink/program_settings/navi_target_port.h"

#include <QString>

#include <functional>
#include <optional>

class QLabel;

namespace korvian {

class SystemCheck;
struct SystemCheckWerte;

// A virtual pair, or a splitter port with check setting 215, serves.
bool naviVerteilt(const SystemCheckWerte& werte);

// What the target-port rule looks at for a program now on `aktuellerPort`; the check's
// splitter flag is set for that port first when pair or splitter serve.
ZielPortLage naviZielLage(SystemCheck& dialog, bool verteilt, int aktuellerPort, bool tempoGleich);

// The warning checks' row "WarnImage": OK when the program's warning is off and it is quiet.
// Else the error picture and the question [Messages] 77; true when the user agrees.
bool warnungAbschalten(SystemCheck& dialog, bool schonRichtig);

// A writer's row: its caption and its picture.
struct NaviZeile {
  QLabel* label = nullptr;
  QLabel* bild = nullptr;
};

// A writer's port step runs when its program's settings were found and the data can reach the
// program (pair or splitter serve, or the GPS port is usable): the row then shows the error
// picture until the step ends and the report names the program. Else the row turns grey and
// there is no row to work on.
std::optional<NaviZeile> portSchrittBeginnen(SystemCheck& dialog, const QString& label, const QString& bild,
                                             bool gefunden, const QString& pfad, const QString& version);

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

// A program's port as its row and the question show it: port, speed and TMC word (empty parts
// are left out).
struct PortAngabe {
  int port = 0;
  QString tempo;
  QString wort;
};

// The usual proposal: `titel` before the states in the question's title and in the row; after No
// the row shows the target with the current TMC word. The caller says whether it is unchanged.
PortVorschlag portVorschlag(const QString& titel, const PortAngabe& ist, const PortAngabe& ziel, bool splitterFall,
                            const QString& zeilenTrenner = QStringLiteral(" / "));

// The common end of a writer's port step: an unchanged program gets the OK picture; else the
// user is asked, and on Yes `schreiben` runs as a step (its error shown), the written ports are
// published in the prefix and the change is reported. True when it was written.
bool portVorschlagen(SystemCheck& dialog, QLabel* label, QLabel* bild, const PortVorschlag& vorschlag,
                     const std::function<void()>& schreiben);

}  // namespace korvian
