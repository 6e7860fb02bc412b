#include "main/mapwindow/view/folge_modus.h"

#include "main/shell/gps_values/gps_fix.h"

namespace korvian {
namespace {

constexpr int kStatusWarteMs = 3000;

// The map server's texts of a route job begin with "#1", where the loading caption goes.
bool istRoutenStatus(const QString& status) { return status.startsWith(QLatin1String("#1")); }

// The request was accepted and no final route has come yet.
bool routeWirdGesucht(const NaviStatusRec& navi) { return navi.Fuehrung == 1 || navi.Fuehrung == 2; }

}  // namespace

void FolgeModus::tick(const GpsFix& fix, int systemMode) {
  FensterTimer& timer = schalter_.Timer_ShowMap;
  timer.an = false;
  bool naehertSich = false;
  if (schalter_.ZoomAuto) naehertSich = autoZoomSchritt(ansicht_, fix.Geschwindigkeit);

  fenster_.ShowDaten(fix.Laenge, fix.Breite);
  if (!schalter_.SKarte || fenster_.strassenAbfrageFaellig()) fenster_.zeichneUmMitte();
  timer.intervallMs = folgeIntervall(naehertSich, systemMode);

  // Progress of a server job shows in both views; a route's text only while the route is being
  // searched. The read lets events run: a route found meanwhile leaves its last text behind.
  const QString osm = fenster_.osmServerStatus();
  if (!osm.isEmpty() && (!istRoutenStatus(osm) || routeWirdGesucht(navi_))) OSMStatus = osm;

  if (schalter_.Vollansicht) {
    timer.an = true;
    if (navi_.Neuberechnung == 2 && navi_.Fuehrung == 0) neueRouteAnfordern(fix.Geschwindigkeit);
  } else if (!OSMStatus.isEmpty() || !GarminStatus.isEmpty()) {
    timer.starte(kStatusWarteMs);
  }
}

void FolgeModus::neueRouteAnfordern(int kmh) {
  if (kmh <= 2) {
    OSMStatus.clear();
    GarminStatus.clear();
    routenVersuche_ = 0;
  } else if (routenVersuche_ < kMaxNeueRoutenVersuche) {
    fenster_.navigationDruecken();
    ++routenVersuche_;
  } else {
    navi_.Fuehrung = 3;
    navi_.Neuberechnung = 0;
    OSMStatus.clear();
    GarminStatus.clear();
    fenster_.navigationDruecken();
  }
}

}  // namespace korvian
