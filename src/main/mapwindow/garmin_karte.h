#pragma once

#include "main/mapwindow/akt_strasse.h"
#include "main/mapwindow/garmin_stufen.h"
#include "main/mapwindow/ebenen_bilder.h"
#include "main/mapwindow/karten_ebenen.h"
#include "main/mapwindow/vektor_lage.h"

namespace korvian {

class DebugLog;
class NoticeSink;

// What the Garmin renderer needs of the Garmin map reader.
class GarminKartenServer {
 public:
  virtual ~GarminKartenServer() = default;
  virtual bool GarminOK() const = 0;
  virtual int FileReady() const = 0;
  virtual void setFileReady(int wert) = 0;
};

// `ZeichneGarmin`: the vector map from the Garmin reader's cache "Maps/Garmin/GarminCache.tmp",
// opened read-only with the Garmin databases' password for each drawing. Draws the finest
// cached level at or above the zoom's Garmin level that holds the view centre (else the finest
// one below it): places, streets, paths and buildings (each only with its setting and zoom),
// labels, the debug route points and the POIs, with the OSM renderer's rules.
class GarminKarte final : public KartenEbene {
 public:
  struct Dienste {
    GarminKartenServer& server;
    const GarminStufenTabelle& stufen;
    const PoiFilter& pois;
    NoticeSink& hinweise;
    const DebugLog& log;
  };

  GarminKarte(const VektorLage& lage, AktuelleStrasse& strasse, Dienste dienste)
      : lage_(lage), strasse_(strasse), d_(dienste) {}

  // True when a place node or a record of a shown way was read.
  bool zeichne(KartenMalKontext& kontext) override;
  static QString cachePfad(const QString& programmPfad);

 private:
  const VektorLage& lage_;
  AktuelleStrasse& strasse_;
  Dienste d_;
  EbenenBilder ebenen_;  // kept between drawings
};

}  // namespace korvian
