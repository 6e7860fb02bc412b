#pragma once

#include "main/mapwindow/view/fenster_timer.h"
#include "main/mapwindow/view/karten_ansicht.h"

#include <QString>

namespace korvian {

// The check boxes and timers of the follow mode ("Karte scrollen", "Autozoom", "drehen") and
// the state of the "Standard" button.
struct FolgeSchalter {
  bool SKarte = true;     // follow the GPS position
  bool ZoomAuto = true;   // zoom by the speed
  bool SDrehen = false;   // rotate the map by the course
  QString SDrehenTag;     // "AUS" once the user switched rotation off
  QString ZoomNormalTag;  // "OK" after a manual zoom or the whole map
  bool Vollansicht = false;
  FensterTimer Timer_ShowMap{false, 3000};
  FensterTimer Timer_Fokus{true, 12000};
  FensterTimer Timer_Zoom{false, 17000};
};

// What a zoom button asks of the window after changing the scale.
enum class ZoomFolge {
  Timer,        // Timer_ShowMap was restarted (250 ms)
  NeueKarte,    // redraw at once with a new map choice (SelectMap with neueKarte)
  Neuzeichnen,  // redraw at once
  Folgen,       // back to automatic zoom and following; nothing to draw now
};

// The level of a speed (km/h) for the automatic zoom.
int autoZoomStufe(double kmh);

// One automatic zoom step towards the level of the speed: zooming in grows the scale threefold
// per step, zooming out reaches the target at once. Answers whether the target is still being
// approached.
bool autoZoomSchritt(KartenAnsicht& ansicht, double kmh);

// The follow interval (ms) after a tick.
int folgeIntervall(bool naehertSich, int systemMode);

// "Zoom +", "Zoom -" and "Standard".
ZoomFolge ZoomIn(KartenAnsicht& ansicht, FolgeSchalter& schalter);
ZoomFolge ZoomOut(KartenAnsicht& ansicht, FolgeSchalter& schalter);
ZoomFolge ZoomNormal(KartenAnsicht& ansicht, FolgeSchalter& schalter);

// Manual zoom and a position shown from another window suspend the automatic zoom and the
// following; the restore timers tick them again.
void unterbrecheAutomatik(FolgeSchalter& schalter);

// The restore timers: they act only in the full view.
void TimerZoomTick(FolgeSchalter& schalter);
void TimerFokusTick(FolgeSchalter& schalter);

}  // namespace korvian
