// Way points: the held points written to and read from the way-point table.
#include "common/run/step_runner.h"
#include "common/vb/vb_val.h"
#include "platform/dao/handles/dao.h"
#include "tracks/missing_values.h"
#include "tracks/stored_values.h"
#include "tracks/track_failure.h"
#include "tracks/track_functions.h"
#include "tracks/track_point.h"
#include "tracks/track_sql.h"

#include <algorithm>

namespace korvian {

namespace {

// Stands in when a caller passes an empty table name, for saving and loading alike.
const QString kWayPointTable = QStringLiteral("WayPoints");

// Writes one point as a new row. The withMissing flag has to agree with the table, since the extra
// column is addressed by name only when it is set.
void appendWayPoint(dao::Recordset& rows, const QString& trackTable, const col_TrackPoints& point, bool withMissing) {
  rows.AddNew();
  try {
    rows.Fields(QStringLiteral("TrackTable")) = trackTable;
    // The track number is stored as text; LoadWayPoints therefore filters with text and turns it
    // back with Val.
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
    // Drops the half-filled new row before the error travels on, so the recordset is not left in
    // the middle of an AddNew.
    rows.CancelUpdate();
    throw;
  }
}

// Way points written by one INSERT statement, and the statement writing rows of them.
constexpr std::size_t kWayPointsPerInsert = 80;
// Repeats the placeholder group once per row, so two rows give "VALUES (?,...),(?,...)". The row
// count must be at least 1, as an empty VALUES list is not valid SQL. The column order here and
// the value order in appendWayPointValues have to change together.
QString wayPointInsertSql(const QString& table, std::size_t rows, bool withMissing) {
  static const QString columns =
      QStringLiteral("TrackTable,TrackNr,Longitude,Latitude,TDate,Height,Name,Bemerkung,Symbol,Link");
  const QString tuple = withMissing ? QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?)") : QStringLiteral("(?,?,?,?,?,?,?,?,?,?)");
  QStringList tuples;
  for (std::size_t row = 0; row < rows; ++row) tuples.append(tuple);
  // A single arg call fills the three markers in one pass, so a percent sign in the table name is
  // not taken for another marker.
  return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
      .arg(bracketedTable(table), columns + (withMissing ? QLatin1Char(',') + kMissingColumn : QString()),
           tuples.join(QLatin1Char(',')));
}

// The values of appendWayPoint as parameters of that statement; whole numbers as qlonglong,
// the type the database binds them as.
void appendWayPointValues(QVariantList& params, const QString& trackTable, const col_TrackPoints& point,
                          bool withMissing) {
  // Ten values in the column order of wayPointInsertSql; parameters are matched by position, so a
  // swap would land in the wrong column.
  params << trackTable << QString::number(point.TrackNr()) << static_cast<double>(point.X())
         << static_cast<double>(point.Y()) << calendarTime(point.Zeit()) << qlonglong{point.hoehe()}
         << fittingText(point.Name()) << fittingText(point.Bemerkung()) << fittingText(point.Symbol())
         << fittingText(point.Link());
  // The eleventh value belongs to the eleventh placeholder, so one statement needs the same flag
  // for its SQL and all its points.
  if (withMissing) params << qlonglong{missingValues(point)};
}

}  // namespace

// Turns a failure into text in lastError_ instead of letting it reach the caller. Points not yet
// written are still held afterwards.
void TrackPoint::SaveWayPoints(const QString& TrackTable, const QString& SaveTable) {
  StepRunner runner;
  if (!runner.run([&] { saveWayPoints(TrackTable, SaveTable); })) {
    lastError_ = failureText(QStringLiteral("SaveWayPoints Error: "), runner);
  }
}

// Checks for leftover points as well as errors, because saveWayPoints returns quietly when the
// database cannot be opened. The error text is not recorded here.
bool TrackPoint::saveWayPointPiece(const QString& trackTable) {
  StepRunner piece;
  return piece.run([&] { saveWayPoints(trackTable, {}); }) && punkte_.empty();
}

// Empties punkte_ from the front as rows reach the table, so the points still held are the ones
// not yet written.
void TrackPoint::saveWayPoints(const QString& trackTable, const QString& saveTable) {
  // Comes before ensureOpen so that saving nothing does not create a database file.
  if (punkte_.empty()) return;
  if (!ensureOpen()) return;
  const QString table = saveTable.isEmpty() ? kWayPointTable : saveTable;
  // Two rounds at most: the first failure leads to MakeTable and a second try, the second failure
  // goes to the caller. Written points have already left punkte_, so the second round carries on
  // with the rest and does not repeat them.
  for (bool recovered = false;; recovered = true) {
    try {
      // Raised as an error so that a missing table takes the same path to MakeTable as other
      // failures.
      if (!db().TableDefs().Contains(table)) throw dao::jetError(dao::errTableMissing, table);
      // One point with a missing value is enough, since the column choice holds for the whole
      // save.
      const bool lacking = std::any_of(punkte_.cbegin(), punkte_.cend(),
                                       [](const HeldPoint& held) { return missingValues(*held.point) != 0; });
      const bool withMissing = hasMissingColumn(db(), table, lacking);
      // Many rows per statement; a batch the table refuses goes row by row, so that the row
      // that fails is the one reported and the points from it on stay held.
      QString fullBatchSql;
      // Kept outside the loop so that it is opened on the first refused batch and reused by later
      // ones.
      dao::Recordset rows;
      while (!punkte_.empty()) {
        // With 251 held points the batches are 80, 80, 80 and 11. Only the full size reuses its
        // SQL text; the shorter last batch builds its own.
        const std::size_t count = std::min(kWayPointsPerInsert, punkte_.size());
        if (count == kWayPointsPerInsert && fullBatchSql.isEmpty()) {
          fullBatchSql = wayPointInsertSql(table, count, withMissing);
        }
        QVariantList params;
        params.reserve(static_cast<qsizetype>(count * 11));
        for (std::size_t i = 0; i < count; ++i) appendWayPointValues(params, trackTable, *punkte_[i].point, withMissing);
        StepRunner batch;
        // The runner holds back the error of a refused batch so that the rows can be tried singly.
        // This relies on a refused statement having written none of its rows, or they would be
        // stored twice.
        if (batch.run([&] {
              db().Execute(count == kWayPointsPerInsert ? fullBatchSql : wayPointInsertSql(table, count, withMissing),
                           params);
            })) {
          punkte_.erase(punkte_.begin(), punkte_.begin() + static_cast<std::ptrdiff_t>(count));
          continue;
        }
        if (!rows.IsOpen()) rows = db().OpenRecordset(table, dao::dbOpenTable);
        for (std::size_t i = 0; i < count; ++i) {
          // The point is released only after its row is stored. If the third row of a batch fails,
          // two points are gone and the third is at the front for the next round.
          appendWayPoint(rows, trackTable, *punkte_.front().point, withMissing);
          punkte_.pop_front();
        }
      }
      return;
    } catch (const VbError&) {
      if (recovered) throw;
      MakeTable(4, table);
    }
  }
}

// Appends to the points already held instead of replacing them. Track number 0 means no filter,
// while -1 is an ordinary value to match. Finding no rows still counts as success; after an error
// the points read so far stay held.
bool TrackPoint::LoadWayPoints(const QString& TrackTable, qint16 TrackNr, qint32 Anzahl, const QString& LoadTable) {
  if (dbStatus_ == Closed) TrackDatabase(true);
  if (dbStatus_ == Failed) return false;
  // Starts the box afresh, so it spans the loaded way points and not those held before.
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
    // The limit is tested before a row is read, so an Anzahl of 0 or less loads nothing.
    for (qint32 taken = 0; !rows.Eof() && taken < Anzahl; rows.MoveNext(), ++taken) {
      auto point = std::make_shared<col_TrackPoints>();
      // Saving widened the float to double, which is exact, so this cast gives back the saved
      // coordinate.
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
    // Names table, track table and number, as in "WayPoints/Alpen/0 / " followed by the database's
    // own description.
    lastError_ = QStringLiteral("Error by Load WayPoints from ") + table + QStringLiteral("/") + TrackTable +
                 QStringLiteral("/") + QString::number(TrackNr) + QStringLiteral(" / ") + error.description();
    return false;
  }
  lastError_.clear();
  return true;
}

}  // namespace korvian
