#pragma once

#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "main/traffic/reception/rds_uhr.h"

#include <QLocale>
#include <QString>

#include <functional>

namespace korvian {

class MeldungsListe;
class SoundPlayer;
class TemplateEnvironment;
class TmcDatenbank;
struct SettingsArrays;

// What the message decoding works with; the main window owns all of it.
struct TmcDatenUmgebung {
  MeldungsListe& liste;
  TmcDatenbank& datenbank;
  const TmcEmpfangsZustand& empfang;     // RDS clock and internet replay index
  const TemplateEnvironment& vorlagen;   // language texts and templates
  const SettingsArrays& einstellungen;
  const GpsFix& fix;
  const ClockShift& pcZeit;              // PC time without the program's clock shift
  const Clock& uhr;                      // the start tick and the time budgets
  SoundPlayer& ton;
  HinweisFunktion hinweis;
  std::function<void(const QString&)> fensterTitel;  // caption of the traffic window
  QString programmOrdner;
  QLocale locale = QLocale::system();    // short dates of time codes 232 and above
};

// `GPSWindow.TMC_Daten`: turns one ALERT-C message into an entry of the message table, with
// the German event text, the optional content of a multi-group message, the duration, the
// places, title and spoken text, the coordinates and the icon class, and announces it when it
// is near.
class TmcDecoder {
 public:
  explicit TmcDecoder(TmcDatenUmgebung umgebung) : u_(std::move(umgebung)) {}

  // LTNCode: country code (unused); Location: primary location code; EventCode: event as
  // decimal text; Diversion: diversion bit, or the first-group flag of a multi-group message;
  // Direction 0/1; Extent 0..7; Duration: duration, or the continuity index of a multi-group
  // message; MGroup: 1 single-group, 0 multi-group; PISender: programme reference, two hex
  // digits. Returns the notice text (title and distance) when the message is to be announced,
  // else "". Database errors give one notice and drop a new message.
  QString TMC_Daten(quint8 LTNCode, qint32 Location, const QString& EventCode, qint32 Diversion, quint8 Direction,
                    quint8 Extent, quint8 Duration, quint8 MGroup, const QString& PISender);

 private:
  struct Aufruf;
  QString dekodieren(Aufruf& aufruf);
  void datenbankFehler(int nummer, const QString& beschreibung);
  QString soundDatei() const;

  TmcDatenUmgebung u_;
};

}  // namespace korvian
