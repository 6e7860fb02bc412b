#pragma once

#include "main/mapwindow/kartenfenster.h"
#include "main/mapwindow/track_seite.h"
#include "main/shell/notice_sink.h"

namespace korvian {

class GPSWindow;
class GpsConnectionParts;
class MeldungsListe;
struct GpsFix;

// The map window in the program: made on the session bus over the main window's notices,
// boxes, Extras menu and warning table, held by the main window.
class MapWindowParts final : private NoticeSink, private TrackingSchalter, private WegpunktTabelle {
 public:
  MapWindowParts(GPSWindow& window, GpsConnectionParts& gps, MeldungsListe& meldungen, const GpsFix& fix);

  Kartenfenster& kartenfenster() { return karte_; }
  const Kartenfenster& kartenfenster() const { return karte_; }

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

  GPSWindow& window_;
  GpsConnectionParts& gps_;
  MeldungsListe& meldungen_;
  const GpsFix& fix_;
  Kartenfenster karte_;
};

}  // namespace korvian
