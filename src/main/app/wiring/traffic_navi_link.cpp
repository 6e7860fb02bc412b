/*
 * Gives the traffic side access to the navigation program. Status is read and written directly in
 * the window's shared values, commands go to the link, and texts go to the hosting window.
 */
#include "main/app/wiring/traffic_navi_link.h"

#include "main/app/connections/navi_link_parts.h"
#include "main/app/windows/navi_window_parts.h"
#include "main/navlink/hosting_window/navi_window.h"
#include "main/shell/main_window/gps_window.h"

namespace korvian {

TrafficNaviLink::TrafficNaviLink(GPSWindow& window, NaviLinkParts& link, NaviWindowParts& fenster)
    : werte_(window.values()), link_(link), fenster_(fenster) {}

int TrafficNaviLink::Verbindung() const { return werte_.NaviStatus.Verbindung; }

void TrafficNaviLink::setFuehrung(int state) { werte_.NaviStatus.Fuehrung = static_cast<quint8>(state); }

void TrafficNaviLink::setZielText(const QString& text) { werte_.NaviStatus.ZielText = text; }

void TrafficNaviLink::zielFuerKarteGesetzt() {
  NaviStatusRec& status = werte_.NaviStatus;
  // Marks the status with -1 and drops the old address and remaining time and distance, so they
  // cannot be taken for the new destination's. `ZielText` is left alone.
  status.NeueDaten = -1;
  status.Land.clear();
  status.PLZ.clear();
  status.Ort.clear();
  status.Strasse.clear();
  status.Hausnummer.clear();
  status.RestZeit = 0;
  status.RestKm = 0;
}

int TrafficNaviLink::NaviTyp() const { return werte_.NaviTyp; }

void TrafficNaviLink::NaviSenden(int command, double lat, double lon) { link_.NaviSenden(command, lat, lon); }

QString TrafficNaviLink::Send(int info, const QString& text) {
  // Without a hosting window the text is dropped; the result is empty either way, so callers
  // cannot tell.
  if (NaviWindow* fenster = fenster_.fenster()) fenster->Send(info, text, true);
  return {};
}

}  // namespace korvian
