#pragma once

#include "main/mapwindow/view/karten_ansicht.h"
#include "main/mapwindow/view/zoom_steuerung.h"
#include "main/shell/program_values/navigation_state.h"

#include <QString>

namespace korvian {

struct GpsFix;

// What a follow tick asks of the window.
class FolgeFenster {
 public:
  virtual ~FolgeFenster() = default;
  // Refreshes the destination texts and redraws around the position while following.
  virtual void ShowDaten(double lon, double lat) = 0;
  // Redraws around the centre of the view (SichtBox pair 3).
  virtual void zeichneUmMitte() = 0;
  // Presses "Navigation" (a new route request, or the end of guidance).
  virtual void navigationDruecken() = 0;
  // Whether a street query of the destination search is due.
  virtual bool strassenAbfrageFaellig() const = 0;
  // The map server's status text; empty without a server or job.
  virtual QString osmServerStatus() const = 0;
};

// Most route requests the follow tick makes after a failed route before guidance ends.
inline constexpr int kMaxNeueRoutenVersuche = 30;

// The follow mode of the map window (Timer_ShowMap): each tick zooms by the speed, refreshes the
// texts, redraws, chooses the next interval and, after a failed route, requests a new one.
class FolgeModus {
 public:
  FolgeModus(KartenAnsicht& ansicht, FolgeSchalter& schalter, NaviStatusRec& naviStatus,
             FolgeFenster& fenster)
      : ansicht_(ansicht), schalter_(schalter), navi_(naviStatus), fenster_(fenster) {}

  void tick(const GpsFix& fix, int systemMode);

  // Status texts of the two servers waiting to be shown on the map.
  QString OSMStatus;
  QString GarminStatus;
  // Route requests made since the last failed route (the Tag of "Navigation").
  int routenVersuche() const { return routenVersuche_; }
  // A route was found: the count starts again.
  void routenVersucheLeeren() { routenVersuche_ = 0; }

 private:
  void neueRouteAnfordern(int kmh);

  KartenAnsicht& ansicht_;
  FolgeSchalter& schalter_;
  NaviStatusRec& navi_;
  FolgeFenster& fenster_;
  int routenVersuche_ = 0;
};

}  // namespace korvian
