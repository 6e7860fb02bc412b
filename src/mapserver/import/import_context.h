#pragma once

// What the writers of one import run share: the server object (its main database, table maker
// and compaction queue), the tile databases, the node store, the counters and the error report.

#include "mapserver/import/building_entrances.h"
#include "mapserver/import/osm_element_handler.h"
#include "platform/dao/handles/dao.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvian::mapserver {

// Display levels 1 to 15; the main database holds the levels 1 to 5.
inline constexpr int kLevels = 15;
inline constexpr int kMainLevels = 5;

class OSMData;
class TempNodeStore;
class TileFiles;

// The run's errors: a text reaches LastError once per run (repeats only go to the error log);
// data faults go to the error log alone.
class ImportErrors {
 public:
  explicit ImportErrors(OSMData& server) : server_(server) {}
  void report(const QString& text);
  void log(const QString& text);
  // `errors` with every text reported so far that it lacks: another user of the server's
  // object (a display cache pass ending meanwhile) may have emptied LastError.
  QString withReported(QString errors) const;

 private:
  OSMData& server_;
  QStringList reported_;  // in the order reported
};

// Way points whose node neither the file nor the node store holds: left out of their ways.
struct MissingNodes {
  static constexpr int kListed = 10;
  qint64 count = 0;
  QList<double> first;  // the first ids, for the error log
  void add(double nodeId) {
    if (++count <= kListed) first.append(nodeId);
  }
};

struct ImportContext {
  OSMData& server;
  TileFiles& tiles;
  TempNodeStore& nodeStore;
  ImportCounters& counters;
  ImportErrors& errors;
  MissingNodes& missingNodes;
  dao::Database* wayIndex = nullptr;  // OSMWayID.mdb: the tiles of each way
  bool updateRun = false;
  BuildingEntrances entrances;  // the run's entrance nodes, for the addresses of buildings
};

}  // namespace korvian::mapserver
