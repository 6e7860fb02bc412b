#include "mapserver/import/import_run.h"

#include "common/geo/tile_name.h"
#include "common/vb/vb_error.h"
#include "mapserver/core/client/import_end_text.h"
#include "mapserver/core/databases/damaged_tiles.h"
#include "mapserver/core/databases/side_databases.h"
#include "mapserver/core/object/master_data.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/core/reports/error_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>

namespace korvian::mapserver {
namespace {

QString updateOr(bool update, const QString& text) {
  return (update ? QStringLiteral("Update: ") : QStringLiteral("Import: ")) + text;
}

// What an object weighs in a part of its writer batch.
std::size_t weightOf(const col_IDPoint&) { return 1; }
std::size_t weightOf(const BufferedWay& way) { return 1 + way.points.size(); }
std::size_t weightOf(const col_Relation&) { return 1; }

}  // namespace

ImportRun::ImportRun(OSMData& server, QString file)
    : server_(server),
      file_(std::move(file)),
      keepNodeStore_(isMasterData(server.SetMaster())),
      schema_{schemaErrors_, ServerVersion(), server.clock().now().date(), std::nullopt},
      errors_(server),
      nodeStore_(server.mapFolder(), schema_),
      tiles_(server),
      pois_(server.AktDir()),
      context_{server, tiles_, nodeStore_, counters_, errors_, missingNodes_, &wayIndex_, false, {}},
      nodeWriter_(context_, pois_, &cities_),
      wayWriter_(context_),
      relationWriter_(context_, &relationIndex_),
      buffer_({[this](const auto& nodes) {
                 queueBatch(nodes, kNodeChunk, [this](const auto& part) { nodeWriter_.write(part); }, &NodeWriter::tilesOf);
               },
               [this](const auto& ways) { queueBatch(ways, kWayPointChunk, [this](const auto& part) { wayWriter_.write(part); }); },
               [this](const auto& relations) {
                 queueBatch(relations, kRelationChunk, [this](const auto& part) { relationWriter_.write(part); });
               },
               [this](const QString& action, const auto& nodes, const auto& ways, const auto& relations) {
                 queue([this, action, nodes, ways, relations] {
                   applyChanges(action, nodes, ways, relations);
                   endBatch();
                 });
               },
               [this](const ImportBox& box) { queue([this, box] { DeleteData(context_, box); }); },
               [this](const QString& text) { queue([this, text] { errors_.log(text); }); },
               [this](const QString& object) {
                 queue([this, object, line = counters_.ImportLine] { logFlush(object, line); });
               }},
              [&server] { return server.ReadOnly(); }, [this] { return handler_.ChangeAction(); }),
      changes_({[this](const QString& tileName) { return tiles_.open(tileName, true); },
                [&server] { return server.MainDB(); }, &cities_, &wayIndex_, &relationIndex_,
                [this](double) { return &nodeStore_.rows(); },
                server.SetMaster() == kMasterDataReports, [this](const QString& text) { errors_.log(text); }}),
      handler_(buffer_, counters_, {server.ImportLang(), isMasterData(server.SetMaster())},
               isMasterData(server.SetMaster()), [&server] { return server.ReadOnly(); }),
      reader_(handler_) {
  if (server.SetMaster() == kMasterDataReports) {
    pois_.setReport([this](const QString& file, const QStringList& fields) { writeReport(file, fields); });
  }
}

// A line of a report file of the map folder: every field in double quotes, a line break inside
// one written as a space.
void ImportRun::writeReport(const QString& file, const QStringList& fields) {
  QStringList quoted;
  for (QString field : fields) {
    field.replace(u'\r', u' ').replace(u'\n', u' ');
    quoted << QLatin1Char('"') + field + QLatin1Char('"');
  }
  try {
    server_.Outfile(QDir(server_.mapFolder()).filePath(file), quoted.join(u',') + QStringLiteral("\r\n"));
  } catch (const VbError& error) {
    errors_.log(error.description());
  }
}

// However a started run ends (a failed step, the close-down of its object), its databases are
// closed and its temporary node databases removed; nothing is raised from here. A run that never
// started leaves the files alone: they may be another run's.
ImportRun::~ImportRun() {
  closeRunDatabases();
  // Ended before its end (the close-down of its object): what it wrote may be partial.
  if (marker_ && wroteIntoMap()) marker_->interrupted();
}

void ImportRun::closeRunDatabases() {
  const auto quietly = [](const std::function<void()>& close) {
    try {
      close();
    } catch (const VbError&) {
      // the failure that ended the run has been reported by its step
    }
  };
  quietly([this] { closeSideDatabases(); });
  quietly([this] { tiles_.closeAll(); });
  quietly([this] { nodeStore_.close(keepNodeStore_ || !marker_); });
}

bool ImportRun::wroteIntoMap() const { return server_.DBChangeList.size() > 1; }

// Each writer batch is one transaction; the page caches then let go of what the batch wrote, so
// the run's memory does not grow with the file.
void ImportRun::endBatch() {
  dao::DBEngine::instance().Idle();
  dao::DBEngine::instance().ReleaseMemory();
}

// Master-data mode logs every batch by size with the object that made it.
void ImportRun::logFlush(const QString& object, double line) {
  if (!isMasterData(server_.SetMaster())) return;
  errors_.log(QStringLiteral("%1 / Line: %2").arg(object).arg(static_cast<qint64>(line)));
}

void ImportRun::queue(std::function<void()> work) {
  pending_.push_back([work = std::move(work)] {
    work();
    return true;
  });
}

// A writer batch goes to its writer a part per step; the batch ends (committed, pages let go)
// with its last part. The tiles a part will open (tilesOf, when given) are first made and opened
// in steps of their own (a new tile takes two); a tile that fails there is left to the writer,
// which meets and reports the failure as it would have without them.
template <class Item, class Write>
void ImportRun::queueBatch(const std::vector<Item>& batch, std::size_t partWeight, Write write,
                           std::type_identity_t<std::function<QStringList(const std::vector<Item>&)>> tilesOf) {
  auto items = std::make_shared<const std::vector<Item>>(batch);
  pending_.push_back([this, items, partWeight, write, tilesOf, written = std::size_t{0}, end = std::size_t{0},
                      tiles = QStringList()]() mutable {
    const auto part = [&] {
      return std::vector<Item>(items->begin() + static_cast<std::ptrdiff_t>(written),
                               items->begin() + static_cast<std::ptrdiff_t>(end));
    };
    if (end == written) {
      for (std::size_t weight = 0;
           end < items->size() && (end == written || weight + weightOf((*items)[end]) <= partWeight); ++end) {
        weight += weightOf((*items)[end]);
      }
      if (tilesOf) tiles = tilesOf(part());
    }
    if (!tiles.isEmpty()) {
      try {
        if (tiles_.openInSteps(tiles.front())) tiles.pop_front();
      } catch (const VbError&) {
        tiles.pop_front();
      }
      return false;
    }
    write(part());
    written = end;
    if (written < items->size()) return false;
    endBatch();
    return true;
  });
}

// The next piece of the work the parse handed over. A failure ends the parse as a failure of a
// handler would: the rest of the work is dropped and the file is read no further.
void ImportRun::writePending() {
  try {
    if (pending_.front()()) pending_.pop_front();
  } catch (const std::exception& error) {
    pending_.clear();
    const auto* vbError = dynamic_cast<const VbError*>(&error);
    writeFailure_ = XmlParseError{vbError ? vbError->description() : QString::fromUtf8(error.what()), 0, 0, 0};
    parseEnd_ = OsmXmlReader::Step::Failed;
  }
}

bool ImportRun::step() {
  try {
    runStage();
  } catch (const VbError& error) {
    // A failure that no stage takes ends the run here, reported as its last stage would.
    errors_.report(QStringLiteral("Error while Import: ") + error.description());
    closeRunDatabases();
    runErrors_ = errors_.withReported(server_.LastError());
    end();
  }
  return stage_ == Stage::Done;
}

void ImportRun::runStage() {
  switch (stage_) {
    case Stage::Start: start(); break;
    case Stage::Prepare: prepare(); break;
    case Stage::Parse:
      if (pending_.empty()) {
        parse();
      } else {
        writePending();
      }
      break;
    case Stage::Routing:
      if (routing_->step()) {
        server_.FehlerLog();
        stage_ = Stage::Finish;
      }
      break;
    case Stage::Finish: finish(); break;
    case Stage::Compact:
      if (compaction_->step()) end();
      break;
    case Stage::Done: break;
  }
}

// A change block: the old rows of what it deletes or modifies go, then what it modifies or
// creates is written like an extract's objects.
void ImportRun::applyChanges(const QString& action, const std::vector<col_IDPoint>& nodes,
                             const std::vector<BufferedWay>& ways, const std::vector<col_Relation>& relations) {
  const bool removing = action == QLatin1String("delete");
  const bool modifying = action == QLatin1String("modify");
  context_.updateRun = true;
  if (removing || modifying) {
    const auto guarded = [this, &action](auto step) {
      try {
        step();
      } catch (const VbError& error) {
        errors_.report(QStringLiteral("Error by SaveChanges / %1 / %2").arg(action, error.description()));
      }
    };
    for (const col_IDPoint& node : nodes) {
      guarded([&] { changes_.removeNode(node); });
      if (modifying) guarded([&] { changes_.moveNode(node); });
    }
    for (const BufferedWay& way : ways) guarded([&] { changes_.removeWay(way.way.WayID, removing); });
    for (const col_Relation& relation : relations) guarded([&] { changes_.removeRelation(relation.RelID, removing); });
    if (modifying) counters_.UpdateWays += static_cast<double>(ways.size());
  }
  if (removing) return;
  // The places and POIs a change writes count as updated, whether it made or replaced them.
  const double citiesBefore = counters_.CitiesSaved;
  const std::int32_t poisBefore = counters_.POIsSaved;
  nodeWriter_.write(nodes);
  counters_.UpdateCities += counters_.CitiesSaved - citiesBefore;
  counters_.UpdatePOIs += counters_.POIsSaved - poisBefore;
  wayWriter_.write(ways);
  relationWriter_.write(relations);
}

// In a new map folder the side databases are made a step each, then the main database is
// opened (made with its tables when missing) in a step of its own; the run's own preparation
// follows in the next step. A side database that cannot be made here is tried again, and
// reported, by the opening of the main database.
void ImportRun::start() {
  if (server_.MainDBState() == 0 && sidesMade_ < SideDatabases().size()) {
    (void)CreateMissingSideDatabase(server_.mapFolder(), SideDatabases()[sidesMade_++]);
    return;
  }
  if (server_.MainDBState() == 0) server_.OSMDBMain(true);
  stage_ = server_.MainDBState() == 1 ? Stage::Prepare : Stage::Done;
}

void ImportRun::prepare() {
  if (server_.MainDBState() == 0) server_.OSMDBMain(true);
  if (server_.MainDBState() != 1) {
    stage_ = Stage::Done;
    return;
  }
  server_.setReadOnly(false);
  server_.Clear();
  server_.setStopCache(true);
  marker_.emplace(server_.mapFolder(), file_, keepNodeStore_);
  openSideDatabases();
  QFile::remove(ErrorLog::path(server_.AktDir()));
  server_.FehlerLog();
  if (!pois_.available()) {
    errors_.log(QStringLiteral("No POI definitions (%1): POIs keep their group codes").arg(pois_.fileName()));
  }
  stage_ = Stage::Parse;
  if (!reader_.open(file_)) parseFailed(reader_.error());
}

// Reads the next buffer of the file; the work it hands over is written before the next read.
// Once the file is read and its work written, the tiles are closed a step each and the parse
// ends.
void ImportRun::parse() {
  if (!parseEnd_) {
    const OsmXmlReader::Step outcome = reader_.step();
    server_.ImportLine = static_cast<qint64>(counters_.ImportLine);
    if (!handler_.status().isEmpty()) server_.setStatusTxt(handler_.status());
    if (outcome != OsmXmlReader::Step::Going) parseEnd_ = outcome;
    return;
  }
  if (*parseEnd_ == OsmXmlReader::Step::Failed) {
    return parseFailed(writeFailure_ ? *writeFailure_ : reader_.error());
  }
  try {
    if (!tiles_.closeNext()) return;
  } catch (const VbError& error) {
    return parseFailed(XmlParseError{error.description(), 0, 0, 0});
  }
  if (missingNodes_.count > 0) {
    QStringList ids;
    for (const double id : missingNodes_.first) ids << QString::number(id, 'f', 0);
    errors_.log(QStringLiteral("%1 way points without their node, left out (first: %2)")
                    .arg(missingNodes_.count)
                    .arg(ids.join(QStringLiteral(", "))));
  }
  server_.FehlerLog();
  server_.setStatusTxt(updateOr(updateRun(), QStringLiteral("Create Navigationdata")));
  routing_.emplace(server_, server_.DBChangeList);
  stage_ = Stage::Routing;
}

void ImportRun::parseFailed(const XmlParseError& error) {
  errors_.report(QStringLiteral("Error while Import: Import Error: %1\r\n (%2/Zeile: %3 /Spalte:%4)")
                     .arg(error.message)
                     .arg(error.code)
                     .arg(error.line)
                     .arg(error.column));
  tiles_.closeAll();
  server_.setStatusTxt(updateOr(updateRun(), QStringLiteral("Create Navigationdata")));
  routing_.emplace(server_, server_.DBChangeList);
  stage_ = Stage::Routing;
}

void ImportRun::openSideDatabases() {
  const QDir folder(server_.mapFolder());
  dao::Workspace workspace = dao::DBEngine::instance().Workspaces(0);
  const auto openIfThere = [&](dao::Database& db, const char* name) {
    const QString file = folder.filePath(QString::fromLatin1(name));
    if (!QFileInfo::exists(file)) return;
    try {
      db = workspace.OpenDatabase(file);
    } catch (const VbError& error) {
      errors_.report(QStringLiteral("Error while Import: %1 / %2").arg(QString::fromLatin1(name), error.description()));
    }
  };
  openIfThere(cities_, "OSMCities.mdb");
  openIfThere(wayIndex_, "OSMWayID.mdb");
  openIfThere(relationIndex_, "TL1Relations.mdb");
  if (cities_.IsOpen()) {
    try {
      cities_.Execute(QStringLiteral("CREATE INDEX NodeID on Cities (NodeID)"));
    } catch (const VbError&) {
      // left from an interrupted run: it serves as it is
    }
  }
}

std::array<dao::Database*, 3> ImportRun::sideDatabases() { return {&cities_, &wayIndex_, &relationIndex_}; }

void ImportRun::closeSideDatabase(dao::Database& db) {
  if (!db.IsOpen()) return;
  if (&db == &cities_) {
    try {
      cities_.Execute(QStringLiteral("DROP INDEX NodeID On Cities"));
    } catch (const VbError&) {
    }
  }
  db.Close();
}

void ImportRun::closeSideDatabases() {
  for (dao::Database* db : sideDatabases()) closeSideDatabase(*db);
}

// The node store, then each side database, is closed in a step of its own (a close writes the
// file's log into it); the last step hands over to the compaction.
void ImportRun::finish() {
  const auto reported = [this](const std::function<void()>& close) {
    try {
      close();
    } catch (const VbError& error) {
      errors_.report(QStringLiteral("Error while Import: ") + error.description());
    }
  };
  const std::size_t part = finishPart_++;
  if (part == 0) {
    server_.setStatusTxt(updateOr(updateRun(), QStringLiteral("Clearing Database")));
    server_.FehlerLog();
    reported([this] { nodeStore_.close(keepNodeStore_); });
    return;
  }
  if (part <= sideDatabases().size()) {
    reported([this, db = sideDatabases()[part - 1]] { closeSideDatabase(*db); });
    return;
  }
  if (!schemaErrors_.isEmpty()) errors_.report(schemaErrors_);
  server_.FehlerLog();
  server_.DBChangeList[0] = QStringLiteral("Go");
  server_.setStopCache(true);
  // The compaction empties LastError when it closes the main database; the run's errors stay.
  runErrors_ = errors_.withReported(server_.LastError());
  compaction_.emplace(server_, QString());
  stage_ = Stage::Compact;
}

// After the compaction, a file per step: the final status and the display cache armed again.
void ImportRun::end() {
  const QStringList notCompacted = compaction_ ? compaction_->failed() : QStringList();
  compaction_.reset();
  switchMainDatabaseToItsLog();
  server_.setLastError(runErrors_);
  // A file another client holds (the map window's main database, a tile it shows) stays as it
  // was, whole; the run's data is complete, so this is a line of the error log, not its failure.
  if (!notCompacted.isEmpty()) errors_.log(QStringLiteral("Not compacted: ") + notCompacted.join(QStringLiteral(", ")));
  server_.setStatusTxt(importEndText(finalStatus(), server_.LastError()));
  server_.FehlerLog();
  succeeded_ = server_.LastError().isEmpty();
  if (marker_ && succeeded_) marker_->completed();
  // A damaged tile that this run set aside and wrote anew is whole again.
  if (succeeded_) TilesRewritten(server_.mapFolder(), writtenTiles());
  if (marker_ && !succeeded_ && wroteIntoMap()) marker_->failed(server_.LastError());
  marker_.reset();
  // The next job of the object starts as a new object's would: nothing of this run's files
  // (a batch a full disk refused, its failure) is left to meet it.
  if (!succeeded_) server_.DropDatabases(writtenFiles());
  server_.setReadOnly(true);
  if (!server_.displayCache().CacheBusy()) server_.setStopCache(false);
  server_.displayCache().StartCache(0);
  stage_ = Stage::Done;
}

// The compaction leaves the main database in the rollback journal; the next opening for writing
// (the display cache's next pass) switches it to the write-ahead log, which rewrites its header.
// That happens here, so that no map file changes once the end is reported.
void ImportRun::switchMainDatabaseToItsLog() {
  if (server_.MainDBState() == 0) {
    server_.OSMDBMain(true);
    if (server_.MainDBState() != 1) errors_.log(server_.LastError());
  }
  server_.OSMDBMain(false);
}

// The files this run wrote into: the main and side databases and the tiles.
QStringList ImportRun::writtenFiles() const {
  QStringList files{server_.DBFile};
  for (const SideDatabase& side : SideDatabases()) files << QDir(server_.mapFolder()).filePath(side.fileName);
  return files + server_.DBChangeList.mid(1);
}

QStringList ImportRun::writtenTiles() const {
  QStringList tiles;
  for (const QString& file : server_.DBChangeList.mid(1)) {
    const QString name = QFileInfo(file).completeBaseName();
    if (IsTileName(name)) tiles << name;
  }
  return tiles;
}

QString ImportRun::finalStatus() const {
  const auto n = [](double value) { return QString::number(value, 'f', 0); };
  if (updateRun()) {
    return QStringLiteral("Update: %1 Cities / %2 POIs / %3 Ways - OK")
        .arg(n(counters_.UpdateCities), n(counters_.UpdatePOIs), n(counters_.UpdateWays));
  }
  return QStringLiteral("Import(Update): %1(%2) Cities / %3(%4) POIs / %5(%6) Ways - OK")
      .arg(n(counters_.CitiesSaved), n(counters_.UpdateCities))
      .arg(counters_.POIsSaved)
      .arg(n(counters_.UpdatePOIs))
      .arg(counters_.WayCount)
      .arg(n(counters_.UpdateWays));
}

std::unique_ptr<ImportJob> makeImportRun(OSMData& server, const QString& file) {
  return std::make_unique<ImportRun>(server, file);
}

}  // namespace korvian::mapserver
