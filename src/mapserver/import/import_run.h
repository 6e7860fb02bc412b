#pragma once

// The import of one OSM XML file as a job in steps
// ================================================
// Stages: Start (main database) -> Prepare (node store, side databases, error log) -> Parse (one
// read buffer of the file per step; the buffer hands batches to the node, way and relation
// writers, in a change file first to the change writer, which write them a part per step before
// the next read, each batch ending with a commit; then the tiles closed a step each) -> Routing
// (a bounded number of a tile's road points per step) -> Finish (node store removed, side
// databases closed, a step each) -> Compact (one written file per step, then the main database
// closed in its log's mode and the final status, all before the end is reported). A failure that no stage takes ends the run at once. A run that fails after it began
// to write marks the map incomplete (import_marker.h), and its object drops its databases.
// Memory stays bounded: the batches bound the objects held, node coordinates live in the node
// store on disk, at most TileFiles::kMaxOpen tile databases are open.
// The run owns its database handles: the node store, the cities, way and relation indexes and
// the tile databases it writes; the main database is the server object's.

#include "mapserver/core/object/compaction_run.h"
#include "mapserver/core/jobs/import_job.h"
#include "mapserver/core/databases/import_marker.h"
#include "mapserver/core/databases/make_table.h"
#include "mapserver/import/import_buffer.h"
#include "mapserver/import/delete_data.h"
#include "mapserver/import/import_context.h"
#include "mapserver/import/node_writer.h"
#include "mapserver/import/osm_element_handler.h"
#include "mapserver/import/osm_xml_reader.h"
#include "mapserver/import/poi_definitions.h"
#include "mapserver/import/relation_writer.h"
#include "mapserver/import/temp_node_store.h"
#include "mapserver/import/tile_files.h"
#include "mapserver/import/way_writer.h"
#include "mapserver/update/change_writer.h"
#include "mapserver/update/nav_data_builder.h"

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace korvian::mapserver {

class OSMData;

class ImportRun final : public ImportJob {
 public:
  // Parts of a writer batch written per step: nodes, way points (a way counts with its points,
  // a longer one makes a part of its own), relations.
  static constexpr std::size_t kNodeChunk = 150;
  static constexpr std::size_t kWayPointChunk = 300;
  static constexpr std::size_t kRelationChunk = 50;

  ImportRun(OSMData& server, QString file);
  ~ImportRun() override;

  bool step() override;
  bool succeeded() const override { return succeeded_; }

  const ImportCounters& counters() const { return counters_; }

 private:
  enum class Stage { Start, Prepare, Parse, Routing, Finish, Compact, Done };

  void runStage();
  void closeRunDatabases();
  bool wroteIntoMap() const;
  QStringList writtenFiles() const;
  // The tiles among them, by name.
  QStringList writtenTiles() const;
  void switchMainDatabaseToItsLog();
  void start();
  void prepare();
  void applyChanges(const QString& action, const std::vector<col_IDPoint>& nodes, const std::vector<BufferedWay>& ways,
                    const std::vector<col_Relation>& relations);
  static void endBatch();
  void logFlush(const QString& object, double line);
  void queue(std::function<void()> work);
  template <class Item, class Write>
  void queueBatch(const std::vector<Item>& batch, std::size_t partWeight, Write write,
                  std::type_identity_t<std::function<QStringList(const std::vector<Item>&)>> tilesOf = {});
  void writePending();
  void writeReport(const QString& file, const QStringList& fields);
  void parse();
  void finish();
  void end();
  void openSideDatabases();
  std::array<dao::Database*, 3> sideDatabases();
  void closeSideDatabase(dao::Database& db);
  void closeSideDatabases();
  void parseFailed(const XmlParseError& error);
  bool updateRun() const { return !handler_.ChangeAction().isEmpty(); }
  QString finalStatus() const;

  OSMData& server_;
  QString file_;
  bool keepNodeStore_;
  Stage stage_ = Stage::Start;
  std::size_t sidesMade_ = 0;
  std::size_t finishPart_ = 0;
  bool succeeded_ = false;
  std::optional<ImportMarker> marker_;

  ImportCounters counters_;
  QString schemaErrors_;
  SchemaContext schema_;
  ImportErrors errors_;
  MissingNodes missingNodes_;
  TempNodeStore nodeStore_;
  TileFiles tiles_;
  PoiDefinitions pois_;
  dao::Database cities_;
  dao::Database wayIndex_;
  dao::Database relationIndex_;
  ImportContext context_;
  NodeWriter nodeWriter_;
  WayWriter wayWriter_;
  RelationWriter relationWriter_;
  ImportBuffer buffer_;
  ChangeWriter changes_;
  OsmImportHandler handler_;
  OsmXmlReader reader_;
  // The writers' work the parse handed over, in its order; each piece returns true when done.
  std::deque<std::function<bool()>> pending_;
  std::optional<OsmXmlReader::Step> parseEnd_;
  std::optional<XmlParseError> writeFailure_;
  std::optional<NavDataBuilder> routing_;
  QString runErrors_;
  std::optional<CompactionRun> compaction_;
};

// The factory the server process sets (OSMData::setImportJobFactory).
std::unique_ptr<ImportJob> makeImportRun(OSMData& server, const QString& file);

}  // namespace korvian::mapserver
