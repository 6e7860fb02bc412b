/*
 * Stores buffered relations in the databases of the map tiles they belong to. write() passes each
 * relation to writeRelation(), which picks the tile by the via node's position or by the first
 * to-way, has replaceRows() write the pairs and then records the tile in the relation index. A
 * VbError ends only the relation it occurs in: write() reports it and takes the next. Tables
 * opened on the way are shared through tables_ and closed after the whole batch.
 */
#include "mapserver/import/relation_writer.h"

#include "common/geo/tile_name.h"
#include "common/vb/vb_error.h"
#include "mapserver/import/temp_node_store.h"
#include "mapserver/import/tile_files.h"

namespace korvian::mapserver {
namespace {

const QString kRestrictionType = QStringLiteral("restriction");
const QString kSignType = QStringLiteral("destination_signXXX");

}  // namespace

// Both text fields are read as one space-separated list. A code is kept only if it makes a valid
// tile name with its prefix, as "00947" does in "TL100947"; anything else is dropped silently.
QStringList wayTiles(dao::Database& wayIndex, std::int32_t wayId) {
  dao::Recordset row = wayIndex.OpenRecordset(QStringLiteral("WayID_Tab"));
  row.setIndex(QStringLiteral("WayID"));
  // Seek searches the current index, so setIndex() has to come first.
  row.Seek(QStringLiteral("="), {wayId});
  if (row.NoMatch()) return {};
  const QString text = row.Fields(QStringLiteral("TLTab")).toString() + u' ' +
                       row.Fields(QStringLiteral("TLTab2")).toString();
  QStringList codes;
  for (const QString& code : text.split(u' ', Qt::SkipEmptyParts)) {
    if (IsTileName(QStringLiteral("TL1") + code)) codes.append(code);
  }
  return codes;
}

void RelationWriter::write(const std::vector<col_Relation>& relations) {
  for (const col_Relation& relation : relations) {
    try {
      writeRelation(relation);
    } catch (const VbError& error) {
      // The via id is a floating-point number; format 'f' without decimals keeps a large id from
      // being printed with an exponent.
      context_.errors.report(QStringLiteral("Error Save RelPoint RelID %1 / %2 (%3)")
                                 .arg(relation.RelID)
                                 .arg(error.description())
                                 .arg(relation.viaID, 0, 'f', 0));
    }
  }
  tables_.closeAll();
}

void RelationWriter::writeRelation(const col_Relation& relation) {
  if (relation.Typ == kRestrictionType && relation.viaID > 0) {
    ++context_.counters.RelationsSaved;
    const auto via = context_.nodeStore.find(relation.viaID);
    // A missing via node is logged and ends the relation without an exception, so write() does not
    // report it a second time.
    if (!via) {
      context_.errors.log(QStringLiteral("Restriction %1: via node %2 is missing; not written")
                              .arg(relation.RelID)
                              .arg(relation.viaID, 0, 'f', 0));
      return;
    }
    const QString tileName = TileFiles::tileNameAt(via->lon, via->lat);
    dao::Database* tile = context_.tiles.open(tileName, true);
    // Caught in write(), which reports it; nothing has been deleted or indexed for this relation
    // yet.
    if (!tile) throw VbError(3044, QStringLiteral("%1 does not exist").arg(tileName));
    replaceRows(*tile, QStringLiteral("NavRestrictions"), relation, true);
    recordTile(relation, tileName);
  } else if (relation.Typ == kSignType && !relation.Name.isEmpty()) {
    ++context_.counters.RelationsSaved;
    // A way index that is absent or closed gives the same empty list as an unrecorded way, and
    // both end in the error below.
    const QStringList codes = context_.wayIndex && context_.wayIndex->IsOpen() ? wayTiles(*context_.wayIndex, relation.Member_to(0)) : QStringList();
    if (codes.isEmpty()) {
      throw VbError(3021, QStringLiteral("way %1 has no tile").arg(relation.Member_to(0)));
    }
    // Only the first tile of the way gets the rows: from "00947" and "00948" the sign goes to
    // TL100947.
    const QString tileName = QStringLiteral("TL1") + codes.front();
    dao::Database* tile = context_.tiles.open(tileName, true);
    if (!tile) throw VbError(3044, QStringLiteral("%1 does not exist").arg(tileName));
    replaceRows(*tile, QStringLiteral("NavSigns"), relation, false);
    recordTile(relation, tileName);
  }
}

// A relation imported again replaces its rows instead of doubling them.
void RelationWriter::replaceRows(dao::Database& tile, const QString& table, const col_Relation& relation,
                                 bool restriction) {
  // A table name cannot be a bound parameter, so it is put into the text; it comes from the
  // literals in writeRelation(). The id is bound.
  tile.Execute(QStringLiteral("DELETE * FROM [%1] WHERE RelID=?").arg(table), {relation.RelID});
  writePairs(tables_.get(tile, table, {}), relation, restriction);
}

void RelationWriter::writePairs(dao::Recordset& table, const col_Relation& relation, bool restriction) {
  // Members_to() and Members_from() are highest indexes, not counts, hence the <=. With 1 and 2 as
  // their values there are 2 * 3 = 6 rows.
  for (std::int32_t to = 0; to <= relation.Members_to(); ++to) {
    for (std::int32_t from = 0; from <= relation.Members_from(); ++from) {
      // Caught for each pair rather than in write(), so one failing row does not end the others of
      // the relation.
      try {
        table.AddNew();
        table.Fields(QStringLiteral("RelID")) = relation.RelID;
        table.Fields(QStringLiteral("viaID")) = relation.viaID;
        table.Fields(QStringLiteral("fromWayID")) = relation.Member_from(from);
        table.Fields(QStringLiteral("toWayID")) = relation.Member_to(to);
        if (restriction) {
          table.Fields(QStringLiteral("Restriction")) = relation.Restriction;
          table.Fields(QStringLiteral("RestrictionTyp")) = fitted(relation.RestrictionTyp, 255);
        } else {
          table.Fields(QStringLiteral("Name")) = relation.Name;
        }
        table.Update();
      } catch (const VbError&) {
        table.CancelUpdate();  // a row that cannot be stored is lost; the next pair follows
      }
    }
  }
}

// Called after the rows are written, so a relation whose tile could not be opened gets no index
// entry from this run. Without an open index it does nothing.
void RelationWriter::recordTile(const col_Relation& relation, const QString& tileName) {
  if (!relationIndex_ || !relationIndex_->IsOpen()) return;
  dao::Recordset& row = tables_.get(*relationIndex_, QStringLiteral("Relations"), QStringLiteral("RelID"));
  editOrAdd(row, relation.RelID);
  row.Fields(QStringLiteral("RelID")) = relation.RelID;
  // Drops the prefix "TL1": "TL100947" is stored as "00947", the form wayTiles() returns.
  row.Fields(QStringLiteral("TLTab")) = tileName.mid(3);
  row.Update();
}

}  // namespace korvian::mapserver
