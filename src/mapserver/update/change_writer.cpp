#include "mapserver/update/change_writer.h"

#include "common/tile_name.h"
#include "mapserver/core/map_tables.h"

#include <cmath>

namespace korvian::mapserver {
namespace {

constexpr int kLevels = 15;
constexpr int kMainLevels = 5;

QString tileOf(float lon, float lat) {
  return TileName(static_cast<int>(std::floor(lon / 100000)), static_cast<int>(std::floor(lat / 100000)));
}

QString levelTable(const char* prefix, int level) { return LevelTableName(QString::fromLatin1(prefix), level); }

void deleteFrom(dao::Database& db, const QString& table, const char* column, const QVariant& key) {
  db.Execute(QStringLiteral("DELETE * FROM [%1] WHERE %2=?").arg(table, QString::fromLatin1(column)), {key});
}

}  // namespace

void ChangeWriter::removeNode(const col_IDPoint& node) {
  if (dao::Database* tile = db_.existingTile(tileOf(node.X, node.Y))) {
    for (int level = 1; level <= kLevels; ++level) deleteFrom(*tile, levelTable("Nodes_", level), "NodeID", node.ID);
    deleteFrom(*tile, QStringLiteral("POIData"), "NodeID", node.ID);
  }
  if (dao::Database* main = db_.main(); isOpen(main)) {
    for (int level = 1; level <= kMainLevels; ++level) deleteFrom(*main, levelTable("Nodes_", level), "NodeID", node.ID);
  }
  if (isOpen(db_.cities)) deleteFrom(*db_.cities, QStringLiteral("Cities"), "NodeID", node.ID);
}

void ChangeWriter::moveNode(const col_IDPoint& node) {
  dao::Database* tile = db_.existingTile(tileOf(node.X, node.Y));
  if (!tile) return;
  const QVariantList values{static_cast<qint32>(node.X), static_cast<qint32>(node.Y), node.ID};
  for (int level = 1; level <= kLevels; ++level) {
    tile->Execute(QStringLiteral("UPDATE [%1] SET Lon=?, Lat=? WHERE NodeID=?").arg(levelTable("Level_", level)), values);
  }
  tile->Execute(QStringLiteral("UPDATE NavData SET Lon=?, Lat=? WHERE NodeID=?"), values);
}

void ChangeWriter::removeWay(std::int32_t wayId, bool forget) {
  if (isOpen(db_.wayIndex)) {
    dao::Recordset row = db_.wayIndex->OpenRecordset(QStringLiteral("SELECT * FROM WayID_Tab WHERE WayID=?"),
                                                     dao::dbOpenSnapshot, 0, {wayId});
    QStringList codes;
    if (!row.Eof()) {
      codes = (row.Fields(QStringLiteral("TLTab")).toString() + u' ' + row.Fields(QStringLiteral("TLTab2")).toString())
                  .split(u' ', Qt::SkipEmptyParts);
    }
    row.Close();
    for (const QString& code : codes) {
      const QString tileName = QStringLiteral("TL1") + code;
      if (!IsTileName(tileName)) continue;  // a code read from a file names no other file
      dao::Database* tile = db_.existingTile(tileName);
      if (!tile) continue;
      for (int level = 1; level <= kLevels; ++level) deleteFrom(*tile, levelTable("Level_", level), "WayID", wayId);
      deleteFrom(*tile, QStringLiteral("NavData"), "WayID", wayId);
    }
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
