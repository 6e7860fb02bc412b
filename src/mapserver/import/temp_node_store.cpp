#include "mapserver/import/temp_node_store.h"

#include "common/vb_error.h"
#include "mapserver/core/make_table.h"
#include "mapserver/core/map_tables.h"
#include "platform/dao/discard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace korvian::mapserver {
namespace {

const QString kTable = QStringLiteral("NodeTmp");
const QString kIndex = QStringLiteral("NodeID");

}  // namespace

int TempNodeStore::shardOf(double nodeId) {
  if (nodeId < 0 || !std::isfinite(nodeId)) return -1;
  return 0;
}

QString TempNodeStore::shardFile(const QString& mapFolder, int shard) {
  return QDir(mapFolder).filePath(QStringLiteral("NodesTmp%1.mdb").arg(shard));
}

TempNodeStore::TempNodeStore(QString mapFolder, SchemaContext& context)
    : mapFolder_(std::move(mapFolder)), context_(context) {}

// Its owner closes the store; a store left open keeps its files, and a failure to write them is
// no reason to end the process.
TempNodeStore::~TempNodeStore() {
  try {
    close(true);
  } catch (const VbError&) {
  }
}

dao::Recordset* TempNodeStore::table(int shard, bool create) {
  if (shard < 0) return nullptr;
  dao::Recordset& recordset = tables_[static_cast<std::size_t>(shard)];
  if (recordset.IsOpen()) return &recordset;
  const QString file = shardFile(mapFolder_, shard);
  if (!create && !QFileInfo::exists(file)) return nullptr;
  dao::Database& db = databases_[static_cast<std::size_t>(shard)];
  if (!db.IsOpen()) MakeTable(kModeNodeTmp, db, file, context_);
  if (!db.IsOpen()) throw VbError(3024, QStringLiteral("could not open %1").arg(file));
  recordset = db.OpenRecordset(kTable);
  recordset.setIndex(kIndex);
  return &recordset;
}

void TempNodeStore::write(const col_IDPoint& node, bool lookUpFirst) {
  dao::Recordset* rows = table(shardOf(node.ID), true);
  if (!rows) throw VbError(3021, QStringLiteral("node %1 has no temporary database").arg(node.ID, 0, 'f', 0));
  bool found = false;
  if (lookUpFirst || lookUpFirst_) {
    rows->Seek(QStringLiteral("="), {node.ID});
    found = !rows->NoMatch();
  }
  if (found) rows->Edit();
  else rows->AddNew();
  rows->Fields(QStringLiteral("NodeID")) = node.ID;
  rows->Fields(QStringLiteral("Lon")) = static_cast<qint32>(node.X);
  rows->Fields(QStringLiteral("Lat")) = static_cast<qint32>(node.Y);
  rows->Fields(QStringLiteral("NodeTyp")) = static_cast<qint32>(node.NodeTyp);
  rows->Fields(QStringLiteral("Edited")) = 0;
  rows->Fields(QStringLiteral("Level")) = QStringLiteral("");  // its roles are found anew
  try {
    rows->Update();
  } catch (const VbError& error) {
    rows->CancelUpdate();
    if (error.number() != dao::errDuplicateKey) throw;
    lookUpFirst_ = true;  // a kept store: from now on rows are edited in place
    write(node, true);
  }
}

std::optional<TempNodeStore::StoredNode> TempNodeStore::find(double nodeId) {
  dao::Recordset* rows = table(shardOf(nodeId), false);
  if (!rows) return std::nullopt;
  rows->Seek(QStringLiteral("="), {nodeId});
  if (rows->NoMatch()) return std::nullopt;
  return StoredNode{rows->Fields(QStringLiteral("Lon")).toInt(), rows->Fields(QStringLiteral("Lat")).toInt(),
                    rows->Fields(QStringLiteral("NodeTyp")).toInt()};
}

std::unordered_map<double, TempNodeStore::StoredNode> TempNodeStore::findAll(std::vector<double> nodeIds) {
  constexpr std::size_t kChunk = 500;
  std::sort(nodeIds.begin(), nodeIds.end());
  nodeIds.erase(std::unique(nodeIds.begin(), nodeIds.end()), nodeIds.end());
  std::unordered_map<double, StoredNode> found;
  found.reserve(nodeIds.size());
  for (std::size_t first = 0; first < nodeIds.size();) {
    const int shard = shardOf(nodeIds[first]);
    std::size_t last = first;
    while (last < nodeIds.size() && last - first < kChunk && shardOf(nodeIds[last]) == shard) ++last;
    if (table(shard, false)) {
      QVariantList ids;
      for (std::size_t i = first; i < last; ++i) ids << nodeIds[i];
      const QString marks = QStringLiteral("?,").repeated(ids.size()).chopped(1);
      dao::Recordset rows = databases_[static_cast<std::size_t>(shard)].OpenRecordset(
          QStringLiteral("SELECT NodeID, Lon, Lat, NodeTyp FROM NodeTmp WHERE NodeID IN (%1)").arg(marks),
          dao::dbOpenForwardOnly, 0, ids);
      for (; !rows.Eof(); rows.MoveNext()) {
        found.emplace(rows.Fields(0).toDouble(),
                      StoredNode{rows.Fields(1).toInt(), rows.Fields(2).toInt(), rows.Fields(3).toInt()});
      }
    }
    first = last;
  }
  return found;
}

std::vector<dao::Database*> TempNodeStore::existingDatabases() {
  std::vector<dao::Database*> open;
  for (int shard = 0; shard < kShards; ++shard) {
    if (table(shard, false)) open.push_back(&databases_[static_cast<std::size_t>(shard)]);
  }
  return open;
}

void TempNodeStore::close(bool keepFiles) {
  std::optional<VbError> failure;
  for (int shard = 0; shard < kShards; ++shard) {
    const auto at = static_cast<std::size_t>(shard);
    try {
      if (tables_[at].IsOpen()) tables_[at].Close();
      if (databases_[at].IsOpen()) {
        // deleted below: nothing of it needs writing
        if (!keepFiles) dao::DiscardPendingWrites(shardFile(mapFolder_, shard));
        databases_[at].Close();
      }
    } catch (const VbError& error) {
      if (!failure) failure = error;
      dao::DiscardPendingWrites(shardFile(mapFolder_, shard));
      databases_[at].Close();
    }
    tables_[at] = dao::Recordset();
    databases_[at] = dao::Database();
    if (!keepFiles) {
      const QString file = shardFile(mapFolder_, shard);
      QFile::remove(file);
      for (const char* side : {"-wal", "-shm"}) QFile::remove(file + QLatin1String(side));
    }
  }
  lookUpFirst_ = false;
  if (failure) throw *failure;
}

}  // namespace korvian::mapserver
