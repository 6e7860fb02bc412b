#pragma once

#include "main/mapwindow/vector_drawing/vektor_daten.h"
#include "main/mapwindow/vector_drawing/vektor_lage.h"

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

// The map server's display cache "Maps/OSM/OSMCache.tmp" as the vector renderer's source. A
// missing cache, and a drawing that read no way within 150 ms while the Garmin map is not
// preferred, ask for a refill. A drawing counts as drawn when ways were read, unless fewer than 5
// records were while a Garmin map file exists.
class OsmKarte final : public VektorDaten {
 public:
  struct Dienste {
    OsmKartenServer& server;
    const PoiFilter& pois;
    NoticeSink& hinweise;
    const DebugLog& log;
    const Clock& uhr;
  };

  explicit OsmKarte(Dienste dienste) : d_(dienste) {}

  static QString cachePfad(const QString& programmPfad);

  QString art() const override { return QStringLiteral("OSM"); }
  QString cacheDatei(const QString& programmPfad) const override { return cachePfad(programmPfad); }
  void ohneCache() override { d_.server.cacheAnfordern(true); }
  dao::Database oeffne(const QString& pfad) override;
  bool weiterNachOeffnen(const VbError& e, bool offen, const VektorLage& lage) override;
  std::unique_ptr<VektorLesung> lesung(const VektorLauf& lauf) override;

 private:
  Dienste d_;
  qint64 geoeffnetMs_ = 0;  // when the cache was last opened
};

}  // namespace korvian
