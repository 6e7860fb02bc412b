#pragma once

#include "main/shell/gps_values/gps_fix.h"
#include "main/gps/nmea/nmea_evaluation.h"

#include <QString>

#include <functional>

namespace korvian {

class SoundPlayer;
class TemplateEnvironment;
struct Meldung;
struct SettingsArrays;

// What the announcement of a traffic message uses.
struct TmcAnsageUmgebung {
  const TemplateEnvironment& vorlagen;
  const SettingsArrays& einstellungen;  // value 244 radius (km), check 204 miles, 225 spoken notices
  const GpsFix& fix;
  SoundPlayer& ton;
  const HinweisFunktion& hinweis;
  std::function<QString()> soundDatei;  // [Traffic] "Sound" of POI_Settings.ini, read when needed
  std::function<bool()> ersetzenAbgelaufen;  // the 200 ms budget of the text replacements
};

// Announces the entry when it is still due and nearer than the radius: the result text is the
// title with the distance, and a complete message is spoken (" AS " as spoken text 30, " - " as
// a full stop) with the traffic sound. Returns the result text, or "" when not near or done.
QString tmcAnsage(Meldung& eintrag, const QString& gesprochen, bool vollstaendig, const TmcAnsageUmgebung& umgebung);

}  // namespace korvian
