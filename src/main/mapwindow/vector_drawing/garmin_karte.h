#pragma once

#include "main/mapwindow/vector_drawing/garmin_stufen.h"
#include "main/mapwindow/vector_drawing/vektor_daten.h"
#include "main/mapwindow/vector_drawing/vektor_lage.h"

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

// The Garmin reader's cache "Maps/Garmin/GarminCache.tmp" as the vector renderer's source,
// opened with the Garmin databases' password. A drawing draws the finest cached level at or above
// the zoom's Garmin level that holds the view centre (else the finest one below it): places,
// streets, paths and buildings (each only with its setting and zoom), labels, the debug route
// points and the POIs, with the OSM map's rules. It counts as drawn when a place node or a record
// of a shown way was read.
class GarminKarte final : public VektorDaten {
 public:
  struct Dienste {
    GarminKartenServer& server;
    const GarminStufenTabelle& stufen;
    const PoiFilter& pois;
    NoticeSink& hinweise;
    const DebugLog& log;
  };

  explicit GarminKarte(Dienste dienste) : d_(dienste) {}

  static QString cachePfad(const QString& programmPfad);

  QString art() const override { return QStringLiteral("Garmin"); }
  QString cacheDatei(const QString& programmPfad) const override { return cachePfad(programmPfad); }
  dao::Database oeffne(const QString& pfad) override;
  bool weiterNachOeffnen(const VbError& e, bool offen, const VektorLage& lage) override;
  std::unique_ptr<VektorLesung> lesung(const VektorLauf& lauf) override;

 private:
  Dienste d_;
};

}  // namespace korvian
