/*
 * Removes or moves the stored rows of map objects that a change file deletes or modifies. Nodes
 * are found through the tile of their position, ways and relations through index databases that
 * record their tiles; the main database is treated separately, with fewer level tables. Databases
 * come in through callbacks and pointers that may be empty, and a part whose database is absent is
 * skipped. Before a way's tile rows go, its nodes are brought up to date in the node store,
 * because those rows are the source for them.
 */
#include "mapserver/update/change_writer.h"

#include "common/geo/tile_name.h"
#include "mapserver/core/databases/map_tables.h"

namespace korvian::mapserver {
namespace {

// A tile has level tables 1 to 15, the main database just 1 to 5, so loops over the main database
// must use the smaller bound.
constexpr int kLevels = 15;
constexpr int kMainLevels = 5;
// A composite street number: "1", five digits of the street, four flag digits (the seventh
// digit of all is the point's node kind).
constexpr qint64 kCompositeStreet = 1000000000;

QString levelTable(const char* prefix, int level) { return LevelTableName(QString::fromLatin1(prefix), level); }

// The key is bound as a parameter, but table and column go into the statement as text and so must
// be names the code builds or has checked. A key without rows deletes nothing.
void deleteFrom(dao::Database& db, const QString& table, const char* column, const QVariant& key) {
  db.Execute(QStringLiteral("DELETE * FROM [%1] WHERE %2=?").arg(table, QString::fromLatin1(column)), {key});
}

}  // namespace

// The tile is worked out from node.X and node.Y, so the caller has to pass the position under
// which the node's rows were stored.
void ChangeWriter::removeNode(const col_IDPoint& node) {
  if (db_.nodeLedger && db_.nodeRows) {
    if (dao::Recordset* rows = db_.nodeRows(node.ID)) {
      rows->Seek(QStringLiteral("="), {node.ID});
      if (rows->NoMatch()) {
        db_.log(QStringLiteral("Change Delete not found NodeID: %1").arg(node.ID, 0, 'f', 0));
      } else {
        // With the ledger the row stays and is marked with Edited 2. A node missing from it is
        // logged, and its map rows below are deleted all the same.
        rows->Edit();
        rows->Fields(QStringLiteral("Edited")) = 2;
        rows->Update();
      }
    }
  }
  if (dao::Database* tile = db_.existingTile(TileNameAt(node.X, node.Y))) {
    for (int level = 1; level <= kLevels; ++level) deleteFrom(*tile, levelTable("Nodes_", level), "NodeID", node.ID);
    deleteFrom(*tile, QStringLiteral("POIData"), "NodeID", node.ID);
  }
  if (dao::Database* main = db_.main(); isOpen(main)) {
    for (int level = 1; level <= kMainLevels; ++level) deleteFrom(*main, levelTable("Nodes_", level), "NodeID", node.ID);
  }
  if (isOpen(db_.cities)) deleteFrom(*db_.cities, QStringLiteral("Cities"), "NodeID", node.ID);
}

void ChangeWriter::moveNode(const col_IDPoint& node) {
  const auto move = [&](dao::Database& db, const QString& table) {
    // A dynaset, since the rows are edited while the loop walks over them.
    dao::Recordset rows = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1] WHERE NodeID=?").arg(table),
                                           dao::dbOpenDynaset, 0, {node.ID});
    for (; !rows.Eof(); rows.MoveNext()) {
      rows.Edit();
      rows.Fields(QStringLiteral("Lon")) = static_cast<qint32>(node.X);
      rows.Fields(QStringLiteral("Lat")) = static_cast<qint32>(node.Y);
      const qint64 street = rows.Fields(QStringLiteral("StreetID")).Value().toLongLong();
      if (street >= kCompositeStreet) {
        // Replaces one digit by adding the difference. For 1123453210 the kind is 1123453 % 10 =
        // 3; a node of kind 5 adds (5 - 3) * 1000 and gives 1123455210. Street and other flags
        // stay as they were, and the largest composite, 1999999999, still fits 32 bits.
        const qint64 kind = street / 1000 % 10;
        rows.Fields(QStringLiteral("StreetID")) = static_cast<qint32>(street + (node.NodeTyp % 10 - kind) * 1000);
      }
      rows.Update();
    }
  };
  if (dao::Database* tile = db_.existingTile(TileNameAt(node.X, node.Y))) {
    for (int level = 1; level <= kLevels; ++level) move(*tile, levelTable("Level_", level));
    move(*tile, QStringLiteral("NavData"));
  }
  if (dao::Database* main = db_.main(); isOpen(main)) {
    for (int level = 1; level <= kMainLevels; ++level) move(*main, levelTable("Level_", level));
  }
}

// Has to run before the way's rows are deleted, as it reads them. A node that stands in several
// level tables is handed on several times, which keepNode tolerates.
void ChangeWriter::keepNodesOf(dao::Database& tile, std::int32_t wayId) {
  for (int level = 1; level <= kLevels; ++level) {
    dao::Recordset rows = tile.OpenRecordset(
        QStringLiteral("SELECT NodeID, Lon, Lat, StreetID FROM [%1] WHERE WayID=?").arg(levelTable("Level_", level)),
        dao::dbOpenForwardOnly, 0, {wayId});
    for (; !rows.Eof(); rows.MoveNext()) {
      // Fields are read by position, so these indexes must follow the column order of the SELECT
      // above.
      keepNode(wayId, rows.Fields(0).toDouble(), rows.Fields(1).Value(), rows.Fields(2).Value(),
               rows.Fields(3).Value());
    }
  }
}

// Works in two ways: with the ledger it takes the way out of the node's list, without it it
// restores a missing node from the point's data.
void ChangeWriter::keepNode(std::int32_t wayId, double nodeId, const QVariant& lon, const QVariant& lat,
                            const QVariant& streetId) {
  dao::Recordset* rows = db_.nodeRows(nodeId);
  if (!rows) return;
  rows->Seek(QStringLiteral("="), {nodeId});
  const bool found = !rows->NoMatch();
  if (db_.nodeLedger) {
    if (!found) {
      db_.log(QStringLiteral("Change Delete for Way not found WayID: %1 NodeID: %2").arg(wayId).arg(nodeId, 0, 'f', 0));
      return;
    }
    const QString ways = rows->Fields(QStringLiteral("Ways")).toString();
    // A node with no ways listed is left untouched, its Edited mark included.
    if (ways.isEmpty()) return;
    QStringList kept;
    for (const QString& piece : ways.split(u' ', Qt::SkipEmptyParts)) {
      // Whole entries are compared, so taking 12 out of "12 123" leaves "123".
      if (piece != QString::number(wayId)) kept << piece;
    }
    rows->Edit();
    rows->Fields(QStringLiteral("Ways")) = kept.join(u' ');
    rows->Fields(QStringLiteral("Edited")) = 0;
    rows->Update();
    return;
  }
  // A node already in the store keeps its data; the position from the old tile row must not
  // replace it.
  if (found) return;
  // The node kind is the seventh digit of a composite street number; other numbers carry none.
  const QString street = QString::number(streetId.toLongLong());
  rows->AddNew();
  rows->Fields(QStringLiteral("NodeID")) = nodeId;
  rows->Fields(QStringLiteral("Lon")) = lon;
  rows->Fields(QStringLiteral("Lat")) = lat;
  // For example 1123453210 gives kind 3, and a plain street number such as 42 gives 0.
  rows->Fields(QStringLiteral("NodeTyp")) = street.size() >= 7 ? street.mid(6, 1).toInt() : 0;
  rows->Fields(QStringLiteral("Edited")) = 0;
  rows->Fields(QStringLiteral("Level")) = QStringLiteral("");
  rows->Update();
}

void ChangeWriter::removeWay(std::int32_t wayId, bool forget) {
  if (isOpen(db_.wayIndex)) {
    dao::Recordset row = db_.wayIndex->OpenRecordset(QStringLiteral("SELECT * FROM WayID_Tab WHERE WayID=?"),
                                                     dao::dbOpenSnapshot, 0, {wayId});
    QStringList codes;
    if (!row.Eof()) {
      // The space between the two fields keeps the last code of one from running into the first
      // code of the other; empty parts are dropped, so an empty field does no harm.
      codes = (row.Fields(QStringLiteral("TLTab")).toString() + u' ' + row.Fields(QStringLiteral("TLTab2")).toString())
                  .split(u' ', Qt::SkipEmptyParts);
    }
    row.Close();
    for (const QString& code : codes) {
      const QString tileName = QStringLiteral("TL1") + code;
      if (!IsTileName(tileName)) continue;  // a code read from a file names no other file
      dao::Database* tile = db_.existingTile(tileName);
      if (!tile) continue;
      // Must come before the deletes, which take away the rows it reads.
      if (db_.nodeRows) keepNodesOf(*tile, wayId);
      for (int level = 1; level <= kLevels; ++level) deleteFrom(*tile, levelTable("Level_", level), "WayID", wayId);
      deleteFrom(*tile, QStringLiteral("NavData"), "WayID", wayId);
    }
    // Comes after the tiles, because this row is what tells which tiles hold the way. Without
    // forget it stays for a way that is written anew.
    if (forget) deleteFrom(*db_.wayIndex, QStringLiteral("WayID_Tab"), "WayID", wayId);
  }
  if (dao::Database* main = db_.main(); isOpen(main)) {
    for (int level = 1; level <= kMainLevels; ++level) deleteFrom(*main, levelTable("Level_", level), "WayID", wayId);
  }
}

void ChangeWriter::removeRelation(std::int32_t relId, bool forget) {
  if (!isOpen(db_.relationIndex)) return;
  dao::Recordset row = db_.relationIndex->OpenRecordset(QStringLiteral("SELECT TLTab FROM Relations WHERE RelID=?"),
                                                        dao::dbOpenSnapshot, 0, {relId});
  // The name is copied out before the row set is closed. It is empty when the index has no row for
  // the relation, and the index row is deleted last if asked for.
  const QString tileName = row.Eof() ? QString() : QStringLiteral("TL1") + row.Fields(QStringLiteral("TLTab")).toString();
  row.Close();
  if (IsTileName(tileName)) {
    if (dao::Database* tile = db_.existingTile(tileName)) {
      deleteFrom(*tile, QStringLiteral("NavRestrictions"), "RelID", relId);
      deleteFrom(*tile, QStringLiteral("NavSigns"), "RelID", relId);
    }
  }
  if (forget) deleteFrom(*db_.relationIndex, QStringLiteral("Relations"), "RelID", relId);
}

}  // namespace korvian::mapserver
