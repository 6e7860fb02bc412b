/*
 * Keeps node rows in one database file that is opened or made on first need. The methods that read
 * or write rows go through table(), which opens the file and the recordset once and hands out the
 * same recordset afterwards. Rows are added blindly until a duplicate key turns up, after which
 * write seeks first; single look-ups seek on the index, while batches run a query on the same
 * database. Calling close resets the handles and the duplicate state, so a later call can open the
 * store again.
 */
#include "mapserver/import/temp_node_store.h"

#include "common/vb/vb_error.h"
#include "mapserver/core/databases/make_table.h"
#include "mapserver/core/databases/map_tables.h"
#include "platform/dao/connection/discard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace korvian::mapserver {
namespace {

// The query in findAll spells this table name out itself, so a renamed table must be changed there
// too.
const QString kTable = QStringLiteral("NodeTmp");
const QString kIndex = QStringLiteral("NodeID");

}  // namespace

QString TempNodeStore::file(const QString& mapFolder) {
  return QDir(mapFolder).filePath(QStringLiteral("NodesTmp0.mdb"));
}

// Only the path is worked out here; no file is touched yet. The context is held by reference and
// must outlive the store.
TempNodeStore::TempNodeStore(const QString& mapFolder, SchemaContext& context)
    : file_(file(mapFolder)), context_(context) {}

// Its owner closes the store; a store left open keeps its file, and a failure to write it is no
// reason to end the process.
TempNodeStore::~TempNodeStore() {
  try {
    // After an earlier close both handles are shut, so this call finds nothing to do.
    close(true);
  } catch (const VbError&) {
  }
}

dao::Recordset* TempNodeStore::table(bool create) {
  if (table_.IsOpen()) return &table_;
  // Has to come before MakeTable, which would make the missing file; a plain look-up must not
  // leave one behind.
  if (!create && !QFileInfo::exists(file_)) return nullptr;
  if (!database_.IsOpen()) MakeTable(kModeNodeTmp, database_, file_, context_);
  // Success is read from the handle, so a database that did not open is reported here, before
  // OpenRecordset uses it.
  if (!database_.IsOpen()) throw VbError(3024, QStringLiteral("could not open %1").arg(file_));
  table_ = database_.OpenRecordset(kTable);
  // Seek searches the current index, so this must be set before the recordset is handed out.
  table_.setIndex(kIndex);
  return &table_;
}

void TempNodeStore::write(const col_IDPoint& node, bool lookUpFirst) {
  dao::Recordset* rows = table(true);
  bool found = false;
  if (lookUpFirst || lookUpFirst_) {
    rows->Seek(QStringLiteral("="), {node.ID});
    found = !rows->NoMatch();
  }
  // Edit works on the row that Seek has just made current, so nothing may move the recordset in
  // between.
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
    // Drops the half-made row first, because the repeated write below starts a new edit on the
    // same recordset.
    rows->CancelUpdate();
    if (error.number() != dao::errDuplicateKey) throw;
    lookUpFirst_ = true;  // a kept store, or a node written twice: from now on rows are looked up first
    // The repeat seeks before it writes, so it edits the existing row instead of adding it a
    // second time.
    write(node, true);
  }
}

std::optional<TempNodeStore::StoredNode> TempNodeStore::find(double nodeId) {
  dao::Recordset* rows = table(false);
  if (!rows) return std::nullopt;
  rows->Seek(QStringLiteral("="), {nodeId});
  if (rows->NoMatch()) return std::nullopt;
  return StoredNode{rows->Fields(QStringLiteral("Lon")).toInt(), rows->Fields(QStringLiteral("Lat")).toInt(),
                    rows->Fields(QStringLiteral("NodeTyp")).toInt()};
}

std::unordered_map<double, TempNodeStore::StoredNode> TempNodeStore::findAll(std::vector<double> nodeIds) {
  // Limits the bound values per query: 1,200 different ids run as chunks of 500, 500 and 200.
  constexpr std::size_t kChunk = 500;
  std::unordered_map<double, StoredNode> found;
  // Besides checking for the file, this opens database_, which the queries below use directly.
  if (!table(false)) return found;
  // Sorting brings equal ids together for unique to remove; the vector is a copy, so the caller's
  // order is untouched.
  std::sort(nodeIds.begin(), nodeIds.end());
  nodeIds.erase(std::unique(nodeIds.begin(), nodeIds.end()), nodeIds.end());
  found.reserve(nodeIds.size());
  for (std::size_t first = 0; first < nodeIds.size(); first += kChunk) {
    const std::size_t last = std::min(first + kChunk, nodeIds.size());
    QVariantList ids;
    for (std::size_t i = first; i < last; ++i) ids << nodeIds[i];
    // One mark per id without the last comma: three ids give "?,?,?". The ids themselves are
    // bound, not written into the text.
    const QString marks = QStringLiteral("?,").repeated(ids.size()).chopped(1);
    dao::Recordset rows = database_.OpenRecordset(
        QStringLiteral("SELECT NodeID, Lon, Lat, NodeTyp FROM NodeTmp WHERE NodeID IN (%1)").arg(marks),
        dao::dbOpenForwardOnly, 0, ids);
    for (; !rows.Eof(); rows.MoveNext()) {
      found.emplace(rows.Fields(0).toDouble(),
                    StoredNode{rows.Fields(1).toInt(), rows.Fields(2).toInt(), rows.Fields(3).toInt()});
    }
  }
  return found;
}

std::vector<dao::Database*> TempNodeStore::existingDatabases() {
  if (!table(false)) return {};
  // Points to the store's own member, so it is of use only while the store lives and stays open.
  return {&database_};
}

void TempNodeStore::close(bool keepFiles) {
  std::optional<VbError> failure;
  try {
    if (table_.IsOpen()) table_.Close();
    if (database_.IsOpen()) {
      // deleted below: nothing of it needs writing
      if (!keepFiles) dao::DiscardPendingWrites(file_);
      database_.Close();
    }
  } catch (const VbError& error) {
    // The failure is kept until the clean-up is done. Dropping the pending writes lets the second
    // Close go ahead without writing them again.
    failure = error;
    dao::DiscardPendingWrites(file_);
    database_.Close();
  }
  table_ = dao::Recordset();
  database_ = dao::Database();
  if (!keepFiles) {
    QFile::remove(file_);
    // SQLite keeps its write-ahead log and shared-memory file beside the database under these
    // endings, so they go with it.
    for (const char* side : {"-wal", "-shm"}) QFile::remove(file_ + QLatin1String(side));
  }
  lookUpFirst_ = false;
  if (failure) throw *failure;
}

}  // namespace korvian::mapserver
