#pragma once

// Writes a batch of buffered relations: turn restrictions into NavRestrictions of the via node's
// tile, destination signs into NavSigns of the first to-way's tile, one row per pair of from and
// to way; each written relation's tile goes to the relation index (TL1Relations.mdb).

#include "mapserver/import/import_context.h"
#include "mapserver/import/open_tables.h"

#include <vector>

namespace korvian::mapserver {


class RelationWriter {
 public:
  // relationIndex: the open TL1Relations.mdb, or nullptr.
  RelationWriter(ImportContext& context, dao::Database* relationIndex)
      : context_(context), relationIndex_(relationIndex) {}

  void write(const std::vector<col_Relation>& relations);

 private:
  void writeRelation(const col_Relation& relation);
  void replaceRows(dao::Database& tile, const QString& table, const col_Relation& relation, bool restriction);
  void writePairs(dao::Recordset& table, const col_Relation& relation, bool restriction);
  void recordTile(const col_Relation& relation, const QString& tileName);

  ImportContext& context_;
  dao::Database* relationIndex_;
  OpenTables tables_;
};

// The tiles the way index records for a way (codes as "00947"), checked to be tile codes; empty
// when the way is not recorded.
QStringList wayTiles(dao::Database& wayIndex, std::int32_t wayId);

}  // namespace korvian::mapserver
