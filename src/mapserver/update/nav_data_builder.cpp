/*
 * Rebuilds the NavData table of a list of tile databases in small steps that the caller repeats
 * until step() returns true. The builder opens one tile at a time in its own transaction and lets
 * a NavDataRebuild copy road points from the level tables, mark those on shared nodes and finally
 * drop the rest. A finished tile is committed; an error rolls it back, is recorded on the server
 * object, and the run goes on with the next tile.
 */
#include "mapserver/update/nav_data_builder.h"

#include "common/vb/vb_error.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/object/osm_data.h"

#include <QFileInfo>

#include <cmath>

namespace korvian::mapserver {
namespace {

constexpr int kLevels = 15;
// NodeTyp is left out on purpose: during the rebuild it holds the shared mark that copy() sets.
const QStringList kCopied{QStringLiteral("NodeID"), QStringLiteral("WayID"), QStringLiteral("TypNr"),
                          QStringLiteral("Lon"),    QStringLiteral("Lat"),   QStringLiteral("StreetID")};

}  // namespace

// Deletes at once, so the caller must have begun the transaction already. The index set here is
// what Seek in copy() searches.
NavDataRebuild::NavDataRebuild(dao::Database& tile) : tile_(tile) {
  tile_.Execute(QStringLiteral("DELETE * FROM NavData"));
  nav_ = tile_.OpenRecordset(QStringLiteral("NavData"));
  nav_.setIndex(QStringLiteral("NodeID"));
}

bool NavDataRebuild::step() {
  for (int copied = 0; !done_ && copied < kPointsPerStep;) {
    // Opening the next level does not count as a copied point, so one step can pass through
    // several empty tables.
    if (!rows_ || rows_->Eof()) {
      if (level_ == kLevels) {
        complete();
        break;
      }
      ++level_;
      rows_ = tile_.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE TypNr>349000000 AND TypNr<490000000")
                                      .arg(LevelTableName(QStringLiteral("Level_"), level_)),
                                  dao::dbOpenForwardOnly);
      continue;
    }
    copy(*rows_);
    rows_->MoveNext();
    ++copied;
  }
  return done_;
}

// NodeTyp counts as 0 for a node met once and 1 for a shared one. The first point of a node is
// added with 0; the second finds it, raises it to 1 and is added with 1 itself. From then on the
// node's rows are all 1, so it does not matter which of them a later Seek finds.
void NavDataRebuild::copy(const dao::Recordset& row) {
  nav_.Seek(QStringLiteral("="), {row.Fields(QStringLiteral("NodeID")).Value()});
  const bool shared = !nav_.NoMatch();
  if (shared) {
    nav_.Edit();
    nav_.Fields(QStringLiteral("NodeTyp")) = 1;
    nav_.Update();
  } else {
    ++newNodes_;
  }
  nav_.AddNew();
  for (const QString& field : kCopied) nav_.Fields(field) = row.Fields(field).Value();
  nav_.Fields(QStringLiteral("NodeTyp")) = shared ? 1 : 0;
  try {
    nav_.Update();
  } catch (const VbError& error) {
    // Drops the half-made record, so that the next Edit or AddNew starts afresh. Errors other than
    // a duplicate key go up and end the tile.
    nav_.CancelUpdate();
    if (error.number() != dao::errDuplicateKey) throw;  // the way stands in two level tables
  }
}

void NavDataRebuild::complete() {
  rows_.reset();
  nav_.Close();
  // The delete must come before the marks are cleared, since afterwards single and shared nodes
  // could not be told apart.
  tile_.Execute(QStringLiteral("DELETE * FROM NavData WHERE NodeTyp=0"));
  tile_.Execute(QStringLiteral("UPDATE NavData SET NodeTyp=Null"));
  done_ = true;
}

NavDataBuilder::NavDataBuilder(OSMData& server, QStringList files) : server_(server), files_(std::move(files)) {}

NavDataBuilder::~NavDataBuilder() {
  // An exception leaving a destructor would end the process, so a failing rollback is swallowed.
  try {
    endTile(false);
  } catch (const VbError&) {
    // a run that ends half-way leaves the tile's old table
  }
}

bool NavDataBuilder::step() {
  try {
    if (tile_) {
      if (tile_->rebuild->step()) {
        newNodes_ += tile_->rebuild->newNodes();
        endTile(true);
        showProgress();
      }
    } else if (next_ < files_.size()) {
      // Advanced before the tile is opened, so a tile that fails is passed over and not tried
      // again without end.
      current_ = next_++;
      if (!files_[current_].isEmpty()) startTile(files_[current_]);
    }
  } catch (const VbError& error) {
    failed(error);
  }
  return !tile_ && next_ >= files_.size();
}

void NavDataBuilder::startTile(const QString& file) {
  if (!QFileInfo::exists(file)) throw VbError(3024, QStringLiteral("%1 not found").arg(QFileInfo(file).fileName()));
  dao::Workspace workspace =
      dao::DBEngine::instance().CreateWorkspace(QStringLiteral("NavData"), QStringLiteral("admin"), QString());
  tile_.emplace(Tile{workspace, workspace.OpenDatabase(file), nullptr});
  // One transaction per tile: others see the old or the new table.
  tile_->workspace.BeginTrans();
  // Made last, because its constructor already empties the table and that has to fall inside the
  // transaction.
  tile_->rebuild = std::make_unique<NavDataRebuild>(tile_->db);
}

void NavDataBuilder::endTile(bool commit) {
  if (!tile_) return;
  // Taken out of tile_ first, so that even a failing commit leaves no current tile and the next
  // step can go on.
  Tile tile = std::move(*tile_);
  tile_.reset();
  // Its recordsets have to be gone before the transaction ends and the database closes.
  tile.rebuild.reset();
  const auto close = [&tile] {
    if (tile.db.IsOpen()) tile.db.Close();
    tile.workspace.Close();
  };
  try {
    if (commit) {
      tile.workspace.CommitTrans();
    } else {
      tile.workspace.Rollback();
    }
  } catch (...) {
    close();
    throw;
  }
  close();
}

void NavDataBuilder::failed(const VbError& error) {
  try {
    endTile(false);
  } catch (const VbError&) {
    // the rebuild's own error is the one reported
  }
  const QString text = QStringLiteral("Error by Create Nav / ") + QStringLiteral(" / ") + error.description();
  // Added below an earlier error, so one run can report several failed tiles.
  server_.setLastError(server_.LastError().isEmpty() ? text : server_.LastError() + QStringLiteral("\r\n") + text);
  server_.FehlerLog();
  showProgress();
}

void NavDataBuilder::showProgress() {
  // Slot 0 is not a tile, hence the minus one: with 11 entries, tile 5 gives 5 * (100 / 10) = 50%.
  // A tile is started only when the list has at least two entries, so the divisor is not zero
  // here.
  const double percent = static_cast<double>(current_) * (100.0 / static_cast<double>(files_.size() - 1));
  server_.setStatusTxt(QStringLiteral("Import: Navigationdata Save %1 (%2%)")
                           .arg(newNodes_ > 0 ? QString::number(newNodes_) : QString())
                           .arg(std::round(percent), 0, 'f', 0));
}

}  // namespace korvian::mapserver
