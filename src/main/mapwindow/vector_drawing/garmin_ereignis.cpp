/*
 * Turns one event code into calls on the map window. garminEreignis() runs the whole switch as a
 * single step, so an error in one call skips the calls after it and is logged with its number and
 * the event code.
 */
#include "main/mapwindow/vector_drawing/garmin_ereignis.h"

#include "common/run/debug_log.h"
#include "common/run/step_runner.h"

namespace korvian {

namespace {

constexpr int kShowMapNachVerdichtenMs = 3000;

void behandle(GarminEreignisFenster& f, int ergebnis, const QString& text) {
  switch (ergebnis) {
    case 1:
      if (f.garminBevorzugt()) f.setzeKartenQuelle(0);
      f.basiskarteVerwerfen();
      // A mouse action holds back only the redraw: the base map is already discarded by then, and
      // a waiting search still starts below.
      if (!f.mausAktiv()) {
        if (f.kartenScrollen()) {
          f.starteShowMap();
        } else {
          f.zeichneKarte();
        }
      }
      if (f.sucheWartet()) f.starteSuche();
      break;
    case 2:
      // imgLevels() can fail; the table in the window then stays as it was, because the setter is
      // not reached.
      f.setzeGarminStufen(garminStufenAusLevels(f.imgLevels(), f.systemMode()));
      break;
    case 4:
      f.setzeKartenQuelle(2);
      break;
    case 5:
      f.hinweis(text);
      break;
    case 6:
      f.setzeGarminStatus(text);
      f.starteShowMap();
      break;
    case 7:
      f.serverFreigeben();
      break;
    case 8:
      f.showMapNeuStarten(kShowMapNachVerdichtenMs);
      break;
    case 9:
      f.setzeGarminStatus(text);
      f.statesNeuLaden();
      break;
    default:
      break;
  }
}

}  // namespace

void garminEreignis(GarminEreignisFenster& fenster, int ergebnis, const QString& text, const DebugLog& log) {
  StepRunner runner;
  if (!runner.run([&] { behandle(fenster, ergebnis, text); })) {
    log.DebugAusgabe(QString(), QStringLiteral("Err: %1 / Garmin Event %2").arg(runner.lastError()).arg(ergebnis));
  }
}

}  // namespace korvian
