/*
 * Resolves POI nodes against the POIValues table of a database that stays open for the object's
 * lifetime. SearchPOIData() has two paths: a node with a value and level -1 is looked up by that
 * value among the ids of its group, any other by its own id. An unknown value sets the id to 0,
 * while an unknown id leaves the node as it was.
 */
#include "mapserver/import/poi_definitions.h"

#include "common/files/file_functions.h"
#include "common/vb/vb_format.h"

#include <QDir>

namespace korvian::mapserver {

PoiDefinitions::PoiDefinitions(const QString& programFolder)
    : programFolder_(programFolder),
      file_(QDir(programFolder).filePath(QStringLiteral("POI/OSM/POIData.mdb"))) {
  if (!DateiExistiert(file_)) return;
  // Opened shared (false) and read-only (true).
  db_ = dao::DBEngine::instance().Workspaces(0).OpenDatabase(file_, false, true);
}

PoiDefinitions::~PoiDefinitions() {
  if (db_.IsOpen()) db_.Close();
}

void PoiDefinitions::SearchPOIData(col_IDPoint& node) {
  if (node.TypID <= 0 || !db_.IsOpen()) return;
  if (!node.Value.isEmpty() && node.Level == -1) {
    // The integer division finds the block: 120345 gives 120000, and the query then accepts 120001
    // to 129999, both limits being exclusive.
    const std::int32_t lower = node.TypID / 10000 * 10000;
    dao::Recordset row = db_.OpenRecordset(
        QStringLiteral("SELECT POIID, POIIcon FROM POIValues WHERE POIID>? AND POIID<? AND POIValue=?"),
        dao::dbOpenForwardOnly, 0, {lower, lower + 10000, QString(node.Value).replace(u'"', u'\'')});
    node.TypID = row.Eof() ? 0 : row.Fields(QStringLiteral("POIID")).toInt();
    if (!report_) return;
    if (node.TypID == 0) return reportNew(node);
    const QString icon = row.Fields(QStringLiteral("POIIcon")).toString();
    // The marker is cut from the file name only: "bank#1" is looked for as POI/OSM/bank.png, while
    // the report shows the icon as stored.
    const QString iconFile = QStringLiteral("POI/OSM/%1.png").arg(QString(icon).remove(QStringLiteral("#1")));
    if (!DateiExistiert(QDir(programFolder_).filePath(iconFile))) {
      report_(QStringLiteral("FailedPOIIcon.txt"), {node.Value, icon, QString::number(node.ID, 'f', 0),
                                                    QString::number(node.TypID), CStr(node.X), CStr(node.Y)});
    }
    return;
  }
  dao::Recordset row = db_.OpenRecordset(QStringLiteral("SELECT * FROM POIValues WHERE POIID=?"),
                                         dao::dbOpenForwardOnly, 0, {node.TypID});
  if (row.Eof()) {
    if (report_) reportNew(node);
    return;
  }
  // The node's fields are reused here: Name carries the id as text and Value the icon.
  node.Name = row.Fields(QStringLiteral("POIID")).toString();
  node.Value = row.Fields(QStringLiteral("POIIcon")).toString();
  node.Capital = row.Fields(QStringLiteral("POIShow")).toBool();
  node.NodeTyp = static_cast<std::uint8_t>(row.Fields(QStringLiteral("POIWarn")).toInt());
}

// Callers check report_ first, since calling an empty std::function throws.
void PoiDefinitions::reportNew(const col_IDPoint& node) const {
  report_(QStringLiteral("NewPOIValues.txt"), {QString::number(node.ID, 'f', 0), QString::number(node.TypID), node.Value,
                                               CStr(node.X), CStr(node.Y)});
}

}  // namespace korvian::mapserver
