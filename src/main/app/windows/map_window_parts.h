#pragma once

#include "main/mapwindow/track_page/track_seite.h"
#include "main/mapwindow/traffic_layer/verkehrs_quellen.h"
#include "main/mapwindow/window/hauptfenster_teile.h"
#include "main/mapwindow/window/kartenfenster.h"
#include "main/shell/notices/notice_sink.h"
#include "platform/dbus/program_bus.h"

namespace korvian {

class GPSWindow;
class GpsConnectionParts;
class MeldungsListe;
class TrafficParts;
class TrafficWindowParts;
struct GpsFix;

// The map window in the program: made on the session bus over the main window's notices,
// boxes, Extras menu and warning table, held by the main window; its traffic layer and built-in
// road map draw from the traffic window's pictures and the traffic database.
class MapWindowParts final : private NoticeSink,
                             private TrackingSchalter,
                             private WegpunktTabelle,
                             private HauptfensterTeile,
                             private VerkehrsQuellen {
 public:
  // The map window reaches its servers on `sessionBus`, the program's; when that connection is
  // replaced, the window's server objects count as lost and the next ones are made on the new one.
  MapWindowParts(GPSWindow& window, GpsConnectionParts& gps, MeldungsListe& meldungen, const GpsFix& fix,
                 TrafficParts& traffic, TrafficWindowParts& trafficWindow, const dbus::ProgramBus& sessionBus);
  ~MapWindowParts();
  MapWindowParts(const MapWindowParts&) = delete;
  MapWindowParts& operator=(const MapWindowParts&) = delete;

  Kartenfenster& kartenfenster() { return karte_; }
  // What the map window's guidance reaches in the program; set before the window is made.
  void setzeFuehrung(FuehrungsDienste* dienste) { fuehrung_ = dienste; }
  // The program's downloads, for the box download; set before the window is made.
  void setzeTransfers(InternetTransfers* transfers) { transfers_ = transfers; }
  const Kartenfenster& kartenfenster() const { return karte_; }
  // The main window's key handler (virtual key code, shift state) for the map window's keys.
  std::function<void(int keyCode, int shift)> tastendruck;
  // The settings dialog opened on a page.
  std::function<void(int seite)> einstellungen;
  // The row of the group "WayPoints" in the POI group table, which the way points carry.
  std::function<int()> wayPointsZeile;

 private:
  std::unique_ptr<Zielfenster> mache(bool ausMenu);

  // NoticeSink
  void Hinweis(const QString& text, int category, bool withSound, int seconds) override;
  // TrackingSchalter: the Extras menu's "Tracking aktiv"
  bool trackingAktiv() const override;
  void trackingEinschalten() override;
  // WegpunktTabelle
  MeldungsListe& meldungen() override { return meldungen_; }
  void TMC_Meld_aktualisieren(Meldung& eintrag) override;
  int wayPointsGruppe() const override;
  // HauptfensterTeile
  QString gpsStatus() const override;
  QString geschwindigkeit() const override;
  bool positionKommt() const override;
  QString kartenMenu() const override;
  void Form_KeyDown(int taste, Qt::KeyboardModifiers umschalt) override;
  void setzeGpsPosition(double lon, double lat) override;
  void OpenEinstellungen(int seite) override;
  // VerkehrsQuellen
  const MeldungsListe& meldungen() const override { return meldungen_; }
  int WarnMeldung() const override;
  const PicList* picList() const override;
  TempBild* tempBild() override;
  TmcDatenbank& datenbank() override;

  GPSWindow& window_;
  GpsConnectionParts& gps_;
  MeldungsListe& meldungen_;
  const GpsFix& fix_;
  TrafficParts& traffic_;
  TrafficWindowParts& trafficWindow_;
  const dbus::ProgramBus& sessionBus_;
  QMetaObject::Connection busWechsel_;
  Kartenfenster karte_;
  FuehrungsDienste* fuehrung_ = nullptr;
  InternetTransfers* transfers_ = nullptr;
};

}  // namespace korvian
