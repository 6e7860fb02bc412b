#pragma once

#include "main/shell/gps_values/clock_shift.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "main/traffic/reception/verkehrs_zustand.h"

#include <QLocale>
#include <QString>

namespace korvian {

struct SettingsArrays;

// What reading the internet traffic file works with; the main window owns all of it.
struct InternetTmcUmgebung {
  VerkehrsZustand& zustand;
  SettingsArrays& einstellungen;  // checks 254, 256 (forward internet data) and 257
  const ClockShift& pcZeit;       // PC time without the program's clock shift
  HinweisFunktion hinweis;
  QString programmOrdner;
  QLocale locale = QLocale::system();
};

// `SystemAPI.InternetTMCLesen`: rebuilds the internet record queue from Data\TMC\TMCInternet.dat
// and starts its replay.
void InternetTMCLesen(InternetTmcUmgebung& u);

}  // namespace korvian
