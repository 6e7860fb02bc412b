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

// What the import asks of the display cache at its end; the display cache fills it in. The
// default is idle and does nothing.
class DisplayCacheControl {
 public:
  virtual ~DisplayCacheControl() = default;
  // Whether a cache load is running (the cache loader's own flag).
  virtual bool CacheBusy() const { return false; }
  // Re-arms the cache timer; 0 keeps its interval.
  virtual void StartCache(int zeit) { (void)zeit; }
};

}  // namespace korvian::mapserver
