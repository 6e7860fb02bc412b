#pragma once

#include "common/run/clock.h"
#include "common/run/debug_log.h"
#include "main/mapwindow/vector_drawing/garmin_karte.h"
#include "main/mapwindow/vector_drawing/osm_karte.h"
#include "main/mapwindow/vector_drawing/vektor_karte.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "main/mapwindow/testing/weltkarten_kompositor.h"
#include "main/mapwindow/view/zoom_tabelle.h"

#include <QDateTime>
#include <QImage>
#include <QPoint>

#include <cmath>

namespace korvian::testing {

inline constexpr float kVaduzLon = 9.5215F;
inline constexpr float kVaduzLat = 47.1410F;

// Both map servers, recording what the renderers ask of them.
class AufgezeichneteVektorServer final : public OsmKartenServer, public GarminKartenServer {
 public:
  bool OSMOK() const override { return true; }
  int OSMCacheOpen() const override { return osmCacheOpen; }
  void OSMDBCache(bool oeffnen) override { dbCache.append(oeffnen); }
  void cacheAnfordern(bool schnell) override { anforderungen.append(schnell); }
  bool GarminOK() const override { return true; }
  int FileReady() const override { return fileReady; }
  void setFileReady(int wert) override { fileReady = wert; }

  int osmCacheOpen = 1;
  QList<bool> dbCache;
  QList<bool> anforderungen;
  int fileReady = 1;
};

// The two vector renderers in their compositor places on the world map, drawing 1024 x 768;
// the Garmin map is drawn while it is preferred.
struct VektorFenster {
  explicit VektorFenster(const QString& programmPfad) {
    lage.programmPfad = programmPfad;
    welt.ansicht.FeldBreite = 1024;
    welt.ansicht.FeldHoehe = 768;
    welt.ebenen.setze(EbenenPlatz::OSM, &osm);
    welt.ebenen.setze(EbenenPlatz::Garmin, &garmin);
    for (int i = 0; i < 16; ++i) stufen[static_cast<size_t>(i)] = static_cast<quint8>(i < 11 ? 10 - i : 0);
  }
  void garminBevorzugt(bool ja) {
    lage.garminBevorzugt = ja;
    welt.kompositor.lage.garminBevorzugt = ja;
  }
  // Draws the view of a zoom level around a point (degrees); the base map.
  const QImage& zeichne(int zoom, float lon = kVaduzLon, float lat = kVaduzLat) {
    welt.ansicht.ZoomStufe = zoom;
    welt.ansicht.ZoomWert = SelectZoom(zoom, false);
    welt.kompositor.basiskarteVerwerfen();
    welt.kompositor.ShowKarte(lon, lat, false, false);
    return welt.kompositor.Basiskarte();
  }
  // The window pixel of a point in 1/100000 degree.
  QPoint pixel(double lon, double lat) {
    const BildPunkt p = welt.ansicht.KoordZuBild(static_cast<float>(lon / 100000), static_cast<float>(lat / 100000),
                                                 BildModus::Fensterpixel);
    return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
  }

  WeltkartenKompositor welt;
  VektorLage lage;
  AktuelleStrasse strasse;
  AufgezeichneteVektorServer server;
  GarminStufenTabelle stufen{};
  AllePois pois;
  AufgezeichneteHinweise hinweise;
  DebugLog log;
  ManualClock uhr{QDateTime(QDate(2026, 1, 1), QTime(12, 0))};
  OsmKarte osmDaten{{server, pois, hinweise, log, uhr}};
  GarminKarte garminDaten{{server, stufen, pois, hinweise, log}};
  VektorKarte osm{lage, strasse, osmDaten, log};
  VektorKarte garmin{lage, strasse, garminDaten, log};
};

// Whether a pixel of the picture within 2 of a point has the colour (a small tolerance).
inline bool farbeNahe(const QImage& bild, QPoint mitte, const QColor& farbe) {
  for (int dx = -2; dx <= 2; ++dx) {
    for (int dy = -2; dy <= 2; ++dy) {
      const QPoint q = mitte + QPoint(dx, dy);
      if (!bild.rect().contains(q)) continue;
      const QColor c = bild.pixelColor(q);
      if (std::abs(c.red() - farbe.red()) + std::abs(c.green() - farbe.green()) + std::abs(c.blue() - farbe.blue()) <= 12)
        return true;
    }
  }
  return false;
}

}  // namespace korvian::testing
