#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace korvian::mapserver {

class OSMData;

// One import run of an OSM file as a job in bounded steps (built in mapserver/import; the process
// sets the factory, so the core does not depend on the importer).
class ImportJob {
 public:
  virtual ~ImportJob() = default;
  // Does one slice of the run; true when the run has ended.
  virtual bool step() = 0;
  // After the end: true when LastError is empty.
  virtual bool succeeded() const = 0;
};

using ImportJobFactory = std::function<std::unique_ptr<ImportJob>(OSMData& server, const QString& file)>;

// The display cache of a server object (built in mapserver/cache; the process sets the factory):
// what its client and the import's end ask of it. The default is idle and does nothing.
class DisplayCacheControl {
 public:
  virtual ~DisplayCacheControl() = default;
  // Whether a cache step or a street load is running (the cache loader's own flag).
  virtual bool CacheBusy() const { return false; }
  // Re-arms the cache timer; 0 keeps its interval.
  virtual void StartCache(int zeit) { (void)zeit; }
  // The box (1/100000 degree, west, north, east, south) and level the cache shall hold.
  virtual void SetZielBild(double topLon, double topLat, double botLon, double botLat, int level) {
    (void)topLon, (void)topLat, (void)botLon, (void)botLat, (void)level;
  }
  // Arms the street-name job.
  virtual void StartLoadStreets() {}
};

using DisplayCacheFactory = std::function<std::unique_ptr<DisplayCacheControl>(OSMData& server)>;

}  // namespace korvian::mapserver
