#pragma once

#include "main/mapwindow/akt_strasse.h"
#include "main/mapwindow/ebenen_bilder.h"
#include "main/mapwindow/karten_ebenen.h"
#include "main/mapwindow/vektor_lage.h"

namespace korvian {

class Clock;
class DebugLog;
class NoticeSink;

// What the OSM renderer needs of the map server and the window's refresh timer.
class OsmKartenServer {
 public:
  virtual ~OsmKartenServer() = default;
  virtual bool OSMOK() const = 0;
  virtual int OSMCacheOpen() const = 0;
  virtual void OSMDBCache(bool oeffnen) = 0;
  // Arms Timer_LoadOSMCache; schnell sets its tag to "Fast", else the tag stays.
  virtual void cacheAnfordern(bool schnell) = 0;
};

// `ZeichneOSM`: the vector map from the map server's display cache "Maps/OSM/OSMCache.tmp",
// opened read-only for each drawing. Draws places, ways with their labels, the debug route
// points and the POIs onto layer bitmaps, finds the road under the reference position
// (`AktStrasse`) and widens DatenBox by every point read.
class OsmKarte final : public KartenEbene {
 public:
  struct Dienste {
    OsmKartenServer& server;
    const PoiFilter& pois;
    NoticeSink& hinweise;
    const DebugLog& log;
    const Clock& uhr;
  };

  OsmKarte(const VektorLage& lage, AktuelleStrasse& strasse, Dienste dienste)
      : lage_(lage), strasse_(strasse), d_(dienste) {}

  // True when ways were read; false on an empty cache, on an error that ends the drawing and
  // when fewer than 5 way records were read while a Garmin map file exists.
  bool zeichne(KartenMalKontext& kontext) override;
  static QString cachePfad(const QString& programmPfad);

 private:
  const VektorLage& lage_;
  AktuelleStrasse& strasse_;
  Dienste d_;
  EbenenBilder ebenen_;  // kept between drawings
};

}  // namespace korvian
