/*
 * Puts decoded subdivisions into the cache tables and answers whether a subdivision is already
 * there. store writes the object rows first and the SubLevelCache row last, inside one
 * transaction, and that last row is what isCached looks up. Any database error other than a
 * duplicate key travels from insertRow up to store, which rolls back and keeps the text in
 * lastError_.
 */
#include "garmin/server/cache_store.h"

#include "common/vb/vb_error.h"
#include "garmin/server/garmin_schema.h"

#include <cmath>

namespace korvian::garmin {

namespace {

// Rounds instead of cutting off, since a float rarely holds the decimal exactly: 9.53f is about
// 9.5299997, which must become 953000 and not 952999.
qint32 stored(float degrees) { return static_cast<qint32>(std::lround(static_cast<double>(degrees) * 100000.0)); }

const char* shapePrefix(ShapeTable table) {
  switch (table) {
    case ShapeTable::Paths:
      return "Paths_";
    case ShapeTable::Buildings:
      return "Buildings_";
    case ShapeTable::Streets:
      break;
  }
  return "Streets_";
}

}  // namespace

// Without search names the label stays bare; "28" with the further label "Landstrasse" gives
// "28|Landstrasse".
QString storedShapeName(const GarminShape& shape) {
  QString name = shape.Name;
  for (const QString& further : shape.searchNames) name += QLatin1Char('|') + further;
  return name;
}

// The clock is kept by reference and must outlive the store.
CacheStore::CacheStore(dao::Database cache, QString mapFile, const Clock& clock, std::function<bool()> stop)
    : cache_(std::move(cache)), mapFile_(std::move(mapFile)), clock_(clock), stop_(std::move(stop)) {}

// A missing row and a row whose Cache is false both count as not cached. The offset is passed as a
// double, in the same form as store writes it.
bool CacheStore::isCached(const Garmin_RGNSubDiv& subDiv) const {
  dao::Recordset found = cache_.OpenRecordset(
      QStringLiteral("SELECT [Cache] FROM [SubLevelCache] WHERE [File] = ? AND [Name] = ? AND [Offset] = ?"),
      dao::dbOpenForwardOnly, 0, {mapFile_, subDiv.SubFileName, static_cast<double>(subDiv.OffsetRGN)});
  return !found.Eof() && found.Fields(0).toBool();
}

bool CacheStore::store(const Garmin_RGNSubDiv& subDiv, const DecodedSubdivision& objects) {
  dao::Workspace workspace = dao::DBEngine::instance().Workspaces(0);
  lastError_.clear();
  workspace.BeginTrans();
  try {
    writeObjects(subDiv, objects);
    insertRow(QStringLiteral("INSERT INTO [SubLevelCache] ([File], [Name], [Offset], [Level], [TopLon], [TopLat], "
                             "[BotLon], [BotLat], [Datum], [Cache]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {mapFile_, subDiv.SubFileName, static_cast<double>(subDiv.OffsetRGN), int{subDiv.Level},
               stored(subDiv.MaxLon), stored(subDiv.MaxLat), stored(subDiv.MinLon), stored(subDiv.MinLat),
               clock_.now(), true});
    workspace.CommitTrans();
    // Counted only after the commit, so a failed store leaves the number unchanged; Garmin_IMG
    // compares it with the count from before a run.
    ++stored_;
    return true;
  } catch (const VbError& e) {
    workspace.Rollback();
    lastError_ = QStringLiteral("GarminMap: Error %1 / %2 store subdivision").arg(e.description(), subDiv.SubFileName);
    return false;
  }
}

// Relies on the transaction opened by store: an error halfway through leaves by exception. The
// subdivision's level picks the table, while the Level column takes each object's own level.
void CacheStore::writeObjects(const Garmin_RGNSubDiv& subDiv, const DecodedSubdivision& objects) {
  const int level = subDiv.Level;
  const QString nodes = QStringLiteral("INSERT INTO [%1] ([NodeID], [Name], [Lon], [Lat], [Level], [POP], [TypID], "
                                       "[Buffered]) VALUES (?, ?, ?, ?, ?, 0, ?, 0)")
                            .arg(levelTableName("Nodes_", level));
  for (const GarminNode& node : objects.nodes) {
    insertRow(nodes, {static_cast<double>(node.NodeID), node.Name, node.Lon, node.Lat, node.Level, node.TypID});
  }
  const QString pois = QStringLiteral("INSERT INTO [%1] ([NodeID], [POIID], [POIName], [POIInfo], [Level], [Lon], "
                                      "[Lat], [Buffered]) VALUES (?, ?, ?, ?, ?, ?, ?, 0)")
                           .arg(levelTableName("POIData_", level));
  for (const GarminPoi& poi : objects.pois) {
    insertRow(pois, {static_cast<double>(poi.NodeID), poi.POIID, poi.POIName, poi.POIInfo, poi.Level, poi.Lon, poi.Lat});
  }
  for (const GarminShape& shape : objects.shapes) {
    // Only the street tables have a Level column. It comes last in the statement, so its value can
    // simply be appended.
    const bool withLevel = shape.table == ShapeTable::Streets;
    const QString table = levelTableName(shapePrefix(shape.table), level);
    const QString sql =
        withLevel ? QStringLiteral("INSERT INTO [%1] ([WayID], [TypID], [PointNr], [Name], [Lon], [Lat], [LonIndex], "
                                   "[LatIndex], [Buffered], [Level]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)")
                        .arg(table)
                  : QStringLiteral("INSERT INTO [%1] ([WayID], [TypID], [PointNr], [Name], [Lon], [Lat], [LonIndex], "
                                   "[LatIndex], [Buffered]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)")
                        .arg(table);
    const QString name = storedShapeName(shape);
    int pointNr = 0;
    // Each point becomes a row numbered from 1, and only row 1 carries the name. A shape without
    // points writes nothing.
    for (const GarminShapePoint& point : shape.points) {
      ++pointNr;
      QVariantList values{static_cast<double>(shape.WayID), shape.TypID, pointNr,
                          pointNr == 1 ? QVariant(name) : QVariant(),
                          point.Lon, point.Lat, shape.LonIndex, shape.LatIndex};
      if (withLevel) values.append(shape.Level);
      insertRow(sql, values);
    }
  }
}

void CacheStore::insertRow(const QString& sql, const QVariantList& values) {
  try {
    cache_.Execute(sql, values);
  } catch (const VbError& e) {
    // Swallowing this one error lets the remaining rows go in; any other is thrown on and undoes
    // the whole subdivision.
    if (e.number() != dao::errDuplicateKey) throw;
  }
}

}  // namespace korvian::garmin
