// Way points: the held points written to and read from the way-point table.
#include "common/step_runner.h"
#include "common/vb_val.h"
#include "platform/dao/dao.h"
#include "tracks/missing_values.h"
#include "tracks/stored_values.h"
#include "tracks/track_failure.h"
#include "tracks/track_functions.h"
#include "tracks/track_point.h"
#include "tracks/track_sql.h"

#include <algorithm>

namespace korvian {

namespace {

const QString kWayPointTable = QStringLiteral("WayPoints");

void appendWayPoint(dao::Recordset& rows, const QString& trackTable, const col_TrackPoints& point, bool withMissing) {
  rows.AddNew();
  try {
    rows.Fields(QStringLiteral("TrackTable")) = trackTable;
    rows.Fields(QStringLiteral("TrackNr")) = QString::number(point.TrackNr());
    rows.Fields(QStringLiteral("Longitude")) = static_cast<double>(point.X());
    rows.Fields(QStringLiteral("Latitude")) = static_cast<double>(point.Y());
    rows.Fields(QStringLiteral("TDate")) = calendarTime(point.Zeit());
    rows.Fields(QStringLiteral("Height")) = point.hoehe();
    rows.Fields(QStringLiteral("Name")) = fittingText(point.Name());
    rows.Fields(QStringLiteral("Bemerkung")) = fittingText(point.Bemerkung());
    rows.Fields(QStringLiteral("Symbol")) = fittingText(point.Symbol());
    rows.Fields(QStringLiteral("Link")) = fittingText(point.Link());
    if (withMissing) rows.Fields(kMissingColumn) = missingValues(point);
    rows.Update();
  } catch (const VbError&) {
    rows.CancelUpdate();
    throw;
  }
}

}  // namespace

void TrackPoint::SaveWayPoints(const QString& TrackTable, const QString& SaveTable) {
  StepRunner runner;
  if (!runner.run([&] { saveWayPoints(TrackTable, SaveTable); })) {
    lastError_ = failureText(QStringLiteral("SaveWayPoints Error: "), runner);
  }
}

void TrackPoint::saveWayPoints(const QString& trackTable, const QString& saveTable) {
  if (punkte_.empty()) return;
  if (!ensureOpen()) return;
  const QString table = saveTable.isEmpty() ? kWayPointTable : saveTable;
  for (bool recovered = false;; recovered = true) {
    try {
      if (!db().TableDefs().Contains(table)) throw dao::jetError(dao::errTableMissing, table);
      const bool lacking = std::any_of(punkte_.cbegin(), punkte_.cend(),
                                       [](const HeldPoint& held) { return missingValues(*held.point) != 0; });
      const bool withMissing = hasMissingColumn(db(), table, lacking);
      dao::Recordset rows = db().OpenRecordset(table, dao::dbOpenTable);
      while (!punkte_.empty()) {
        appendWayPoint(rows, trackTable, *punkte_.front().point, withMissing);
        punkte_.pop_front();
      }
      return;
    } catch (const VbError&) {
      if (recovered) throw;
      MakeTable(4, table);
    }
  }
}

bool TrackPoint::LoadWayPoints(const QString& TrackTable, qint16 TrackNr, qint32 Anzahl, const QString& LoadTable) {
  if (dbStatus_ == Closed) TrackDatabase(true);
  if (dbStatus_ == Failed) return false;
  resetBox();
  const QString table = LoadTable.isEmpty() ? kWayPointTable : LoadTable;
  try {
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE TrackTable = ?").arg(bracketedTable(table));
    QVariantList params{TrackTable};
    if (TrackNr != 0) {
      sql += QStringLiteral(" AND TrackNr = ?");
      params.append(QString::number(TrackNr));
    }
    dao::Recordset rows = db().OpenRecordset(sql, dao::dbOpenForwardOnly, 0, params);
    const bool withMissing = hasMissingColumn(db(), table, false);
    for (qint32 taken = 0; !rows.Eof() && taken < Anzahl; rows.MoveNext(), ++taken) {
      auto point = std::make_shared<col_TrackPoints>();
      point->setX(static_cast<float>(requiredValue(rows.Fields(QStringLiteral("Longitude"))).toDouble()));
      point->setY(static_cast<float>(requiredValue(rows.Fields(QStringLiteral("Latitude"))).toDouble()));
      point->setName(requiredValue(rows.Fields(QStringLiteral("Name"))).toString());
      point->setBemerkung(requiredValue(rows.Fields(QStringLiteral("Bemerkung"))).toString());
      point->setSymbol(requiredValue(rows.Fields(QStringLiteral("Symbol"))).toString());
      point->setLink(requiredValue(rows.Fields(QStringLiteral("Link"))).toString());
      point->setZeit(calendarTime(requiredValue(rows.Fields(QStringLiteral("TDate"))).toDateTime()));
      point->setHoehe(static_cast<qint16>(requiredValue(rows.Fields(QStringLiteral("Height"))).toInt()));
      point->setTrackNr(static_cast<qint16>(Val(requiredValue(rows.Fields(QStringLiteral("TrackNr"))).toString())));
      if (withMissing) setMissingValues(*point, rows.Fields(kMissingColumn).Value());
      widenBox(*point);
      Add(point);
    }
  } catch (const VbError& error) {
    lastError_ = QStringLiteral("Error by Load WayPoints from ") + table + QStringLiteral("/") + TrackTable +
                 QStringLiteral("/") + QString::number(TrackNr) + QStringLiteral(" / ") + error.description();
    return false;
  }
  lastError_.clear();
  return true;
}

}  // namespace korvian
