// Writing held points into the point tables, and the title and remark texts.
#include "common/run/step_runner.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_val.h"
#include "platform/dao/handles/dao.h"
#include "tracks/missing_values.h"
#include "tracks/stored_values.h"
#include "tracks/track_failure.h"
#include "tracks/track_functions.h"
#include "tracks/track_point.h"
#include "tracks/track_sql.h"

#include <algorithm>
#include <limits>

namespace korvian {

namespace {

// A batch save writes the oldest points until this many are held.
constexpr std::size_t kKeptAfterBatch = 100;
// Points written by one INSERT statement.
constexpr std::size_t kRowsPerInsert = 80;

// The columns a point row is written with, and the statement writing rows of them; the values a
// point lacks go into their column only where the table has it.
constexpr std::size_t kPointColumns = 10;
QString pointInsertSql(const QString& table, std::size_t rows, bool withMissing) {
  static const QString columns =
      QStringLiteral("Longitude,Latitude,TDate,Height,Bemerkung,Symbol,TrackNr,Speed,Sats,Richtung");
  static const QString values = QStringLiteral("?,?,?,?,?,?,?,?,?,?");
  const QString tuple = QLatin1Char('(') + values + (withMissing ? QStringLiteral(",?)") : QStringLiteral(")"));
  QStringList tuples;
  for (std::size_t row = 0; row < rows; ++row) tuples.append(tuple);
  return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
      .arg(bracketedPointTable(table), columns + (withMissing ? QLatin1Char(',') + kMissingColumn : QString()),
           tuples.join(QLatin1Char(',')));
}

const QString kTrackRowQuery =
    QStringLiteral("SELECT * FROM [Trackdetail] WHERE TrackTable = ? AND TrackNr = ?");

// The number the track after this one takes; 0 past the last number, so that the next save looks
// the table's last number up again and finds none left.
qint16 followingTrackNumber(qint16 number) {
  return number < TrackPoint::kLastTrackNumber ? static_cast<qint16>(number + 1) : qint16{0};
}

}  // namespace

void TrackPoint::SaveTrackPoints(bool All, const QString& SaveTable) {
  if (punkte_.empty()) return;
  if (!ensureOpen()) return;
  const QString table =
      SaveTable.isEmpty() ? calendarTime(punkte_.front().point->Zeit()).toString(QStringLiteral("yyyy-MM-dd")) : SaveTable;

  StepRunner runner;
  if (!ensurePointTable(runner, table)) {
    // No point table of that name can be written: the points stay held.
    lastError_ = failureText(QStringLiteral("SaveTrack Error: "), runner);
    return;
  }

  // The column of values the points lack comes before the table is opened for writing.
  const bool lacking = std::any_of(punkte_.cbegin(), punkte_.cend(),
                                   [](const HeldPoint& held) { return missingValues(*held.point) != 0; });
  bool withMissing = false;
  runner.run([&] { withMissing = hasMissingColumn(db(), table, lacking); });
  dao::Recordset points;
  const bool opened = runner.run([&] { points = db().OpenRecordset(table, dao::dbOpenTable); });
  // A table whose last track has the last number takes no further one: numbering on would wrap
  // into its first tracks.
  const bool numbered = opened && (trackAnzahl_ != 0 || runner.run([&] {
                                   double next = 1;
                                   if (points.RecordCount() > 0) {
                                     points.MoveLast();
                                     next = Val(points.Fields(QStringLiteral("TrackNr")).toString()) + 1;
                                   }
                                   if (next > kLastTrackNumber) throw VbError(6, QStringLiteral("Overflow"));
                                   trackAnzahl_ = static_cast<qint16>(next);
                                 }));
  const QString number = QString::number(trackAnzahl_);
  if (numbered) createTrackRowIfMissing(runner, table, number);
  if (runner.lastError() != 0) {
    lastError_ = failureText(QStringLiteral("SaveTrack Error: "), runner);
    runner.clearError();
  }
  // Points stay held when their table cannot be written at all or takes no further track.
  if (!numbered) return;

  const QDateTime end = punkte_.back().point->Zeit();
  writeHeldPoints(runner, table, points, All, withMissing);
  if (runner.lastError() == dao::errItemNotFound) runner.clearError();
  if (All) {
    closeTrackRow(runner, table, number, end);
    trackAnzahl_ = followingTrackNumber(trackAnzahl_);
  }
  // Written points reach the file now, not at the next event pump.
  runner.run([] { dao::DBEngine::instance().Idle(); });
  if (runner.lastError() != 0) lastError_ += QStringLiteral("*") + failureText(QStringLiteral("SaveTrack Error: "), runner);
}

bool TrackPoint::saveTrackPiece(const QString& table) {
  const QString reported = lastError_;
  const std::size_t held = punkte_.size();
  SaveTrackPoints(false, table);
  return lastError_ == reported && punkte_.size() == std::min(held, kKeptAfterBatch);
}

std::optional<TrackPoint::ShortTrackWay> TrackPoint::shortTrackWayInto(const QString& table,
                                                                       const std::optional<ShortTrackWay>& known) {
  try {
    ShortTrackWay way;
    way.withMissing = hasMissingColumn(db(), table, false);
    if (known) {
      way.highestRow = known->highestRow;
      way.titleWidth = known->titleWidth;
      way.remarkWidth = known->remarkWidth;
      return way;
    }
    way.titleWidth = textWidth(QStringLiteral("Trackdetail"), QStringLiteral("Titel"));
    way.remarkWidth = textWidth(QStringLiteral("Trackdetail"), QStringLiteral("Bemerkung"));
    const dao::Recordset highest =
        db().OpenRecordset(QStringLiteral("SELECT Max(Val(TrackNr)) AS Highest FROM [Trackdetail] WHERE TrackTable = ?"),
                           dao::dbOpenForwardOnly, 0, {table});
    if (!highest.Eof()) way.highestRow = highest.Fields(QStringLiteral("Highest")).Value().toDouble();
    return way;
  } catch (const VbError&) {
    return std::nullopt;
  }
}

bool TrackPoint::saveShortImportedTrack(const QString& table, ShortTrackWay& way, const QString& title,
                                        const QString& remark, const QDate& today) {
  const std::size_t rows = punkte_.size();
  // A number at or below the highest with a row may have its row already: the careful way
  // leaves that row's start as it is.
  if (rows == 0 || rows > kRowsPerInsert || trackAnzahl_ <= way.highestRow) return false;
  if (!way.withMissing && std::any_of(punkte_.cbegin(), punkte_.cend(),
                                      [](const HeldPoint& held) { return missingValues(*held.point) != 0; })) {
    return false;
  }
  const QString number = QString::number(trackAnzahl_);
  try {
    // One statement: its points are all written or none.
    QString& sql = way.insertSqlByRows[rows];
    if (sql.isEmpty()) sql = pointInsertSql(table, rows, way.withMissing);
    insertHeldPoints(sql, number, rows, way.withMissing);
  } catch (const VbError&) {
    return false;
  }
  StepRunner runner;
  runner.run([&] {
    db().Execute(QStringLiteral("INSERT INTO [Trackdetail] (TrackTable,TrackNr,Start,Ende,Titel,Bemerkung,DatumSave,"
                                "TopLat,TopLon,BotLat,BotLon) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                 {table, number, calendarTime(punkte_.front().point->Zeit()),
                  calendarTime(punkte_.back().point->Zeit()), fittingText(title, way.titleWidth),
                  fittingText(remark, way.remarkWidth),
                  QDateTime(today, QTime(0, 0), Qt::UTC), static_cast<double>(topLat_),
                  static_cast<double>(leftLon_), static_cast<double>(botLat_), static_cast<double>(rightLon_)});
  });
  if (runner.lastError() != 0) lastError_ = failureText(QStringLiteral("SaveTrack Error: "), runner);
  punkte_.clear();
  trackAnzahl_ = followingTrackNumber(trackAnzahl_);
  return true;
}

qint16 TrackPoint::lastSavedTrackNumber() const {
  return trackAnzahl_ == 0 ? kLastTrackNumber : static_cast<qint16>(trackAnzahl_ - 1);
}

bool TrackPoint::ensurePointTable(StepRunner& runner, const QString& table) {
  bool exists = false;
  if (!runner.run([&] {
        bracketedPointTable(table);
        exists = db().TableDefs().Contains(table);
      })) {
    return false;
  }
  if (!exists) {
    makeTable(5, table, runner);
    runner.run([&] {
      db().Execute(QStringLiteral("INSERT INTO [Tracks] (TrackTable,TimeZone) VALUES (?,?)"), {table, zeitZone_});
    });
  }
  return true;
}

void TrackPoint::createTrackRowIfMissing(StepRunner& runner, const QString& table, const QString& number) {
  runner.run([&] {
    const dao::Recordset existing =
        db().OpenRecordset(kTrackRowQuery, dao::dbOpenForwardOnly, 0, {table, number});
    if (!existing.Eof()) return;
    db().Execute(
        QStringLiteral("INSERT INTO [Trackdetail] (TrackTable,TrackNr,Start,Ende,DatumSave) VALUES (?,?,?,?,?)"),
        {table, number, calendarTime(punkte_.front().point->Zeit()), calendarTime(punkte_.back().point->Zeit()),
         QDateTime(clock_->now().date(), QTime(0, 0), Qt::UTC)});
  });
}

void TrackPoint::writeHeldPoints(StepRunner& runner, const QString& table, dao::Recordset& points, bool all,
                                 bool withMissing) {
  const std::size_t count =
      all || punkte_.size() <= kKeptAfterBatch ? punkte_.size() : punkte_.size() - kKeptAfterBatch;
  const QString number = QString::number(trackAnzahl_);
  // Every full batch runs the same statement: its text is made once.
  QString fullBatchSql;
  const auto insertSql = [&](std::size_t rows) {
    if (rows != kRowsPerInsert) return pointInsertSql(table, rows, withMissing);
    if (fullBatchSql.isEmpty()) fullBatchSql = pointInsertSql(table, rows, withMissing);
    return fullBatchSql;
  };
  // Points whose row the table refused stay held, in their order, for a later save.
  std::deque<HeldPoint> refused;
  for (std::size_t written = 0; written < count;) {
    const std::size_t rows = std::min(kRowsPerInsert, count - written);
    StepRunner together;
    if (!together.run([&] { insertHeldPoints(insertSql(rows), number, rows, withMissing); })) {
      for (std::size_t row = 0; row < rows; ++row) {
        if (!appendHeldPoint(runner, points, *punkte_[row].point, number, withMissing)) {
          refused.push_back(punkte_[row]);
        }
      }
    }
    punkte_.erase(punkte_.begin(), punkte_.begin() + static_cast<std::ptrdiff_t>(rows));
    written += rows;
  }
  punkte_.insert(punkte_.begin(), refused.cbegin(), refused.cend());
}

void TrackPoint::insertHeldPoints(const QString& sql, const QString& number, std::size_t rows, bool withMissing) {
  QVariantList params;
  params.reserve(static_cast<qsizetype>(rows * (kPointColumns + 1)));
  for (std::size_t row = 0; row < rows; ++row) {
    const col_TrackPoints& point = *punkte_[row].point;
    // Whole numbers go as qlonglong, the type the database binds them as.
    params << static_cast<double>(point.X()) << static_cast<double>(point.Y()) << point.Zeit()
           << qlonglong{point.hoehe()} << fittingText(point.Bemerkung()) << fittingText(point.Symbol()) << number
           << qlonglong{point.kmh()} << qlonglong{point.Sats()} << qlonglong{point.Richtung()};
    if (withMissing) params << qlonglong{missingValues(point)};
  }
  db().Execute(sql, params);
}

// The careful way: one row, each column on its own, so that a column that cannot be written
// costs only itself. False when the row could not be stored at all.
bool TrackPoint::appendHeldPoint(StepRunner& runner, dao::Recordset& points, const col_TrackPoints& point,
                                 const QString& number, bool withMissing) {
  if (!runner.run([&] { points.AddNew(); })) return false;
  const auto set = [&](const char* column, const QVariant& value) {
    runner.run([&] { points.Fields(QLatin1String(column)) = value; });
  };
  set("Longitude", static_cast<double>(point.X()));
  set("Latitude", static_cast<double>(point.Y()));
  set("TDate", calendarTime(point.Zeit()));
  set("Height", point.hoehe());
  set("Bemerkung", fittingText(point.Bemerkung()));
  set("Symbol", fittingText(point.Symbol()));
  set("TrackNr", number);
  set("Speed", point.kmh());
  set("Sats", point.Sats());
  set("Richtung", point.Richtung());
  if (withMissing) runner.run([&] { points.Fields(kMissingColumn) = missingValues(point); });
  if (runner.run([&] { points.Update(); })) return true;
  runner.run([&] { points.CancelUpdate(); });
  return false;
}

void TrackPoint::closeTrackRow(StepRunner& runner, const QString& table, const QString& number, const QDateTime& end) {
  runner.run([&] {
    dao::Recordset row = db().OpenRecordset(kTrackRowQuery, dao::dbOpenDynaset, 0, {table, number});
    if (row.Eof()) return;
    row.Edit();
    row.Fields(QStringLiteral("Ende")) = calendarTime(end);
    row.Fields(QStringLiteral("TopLon")) = static_cast<double>(leftLon_);
    row.Fields(QStringLiteral("TopLat")) = static_cast<double>(topLat_);
    row.Fields(QStringLiteral("BotLon")) = static_cast<double>(rightLon_);
    row.Fields(QStringLiteral("BotLat")) = static_cast<double>(botLat_);
    row.Update();
  });
}

int TrackPoint::textWidth(const QString& table, const QString& column) {
  const dao::FieldCollection fields = db().TableDefs(table).Fields();
  // Only a column of the table is named in a statement.
  if (!fields.Contains(column)) throw dao::jetError(dao::errTooFewParameters);
  const int width = fields(column).Size();
  return width > 0 ? width : std::numeric_limits<int>::max();
}

void TrackPoint::SetTrackInfo(const QString& TrackTable, const QString& SearchTxt, const QString& TxtTyp,
                              const QString& Txt) {
  StepRunner runner;
  runner.run([&] {
    // The text is bound, never part of the statement: it is stored as it stands (apostrophes
    // and all), cut to its column's width.
    const double search = Val(SearchTxt);
    if (search == 0) {
      const QString text = fittingText(Txt, textWidth(QStringLiteral("Tracks"), TxtTyp));
      db().Execute(QStringLiteral("UPDATE [Tracks] SET [%1]=? WHERE TrackTable = ?").arg(TxtTyp), {text, TrackTable});
    } else if (TxtTyp != QLatin1String("TrackPoint")) {
      const QString text = fittingText(Txt, textWidth(QStringLiteral("Trackdetail"), TxtTyp));
      db().Execute(QStringLiteral("UPDATE [Trackdetail] SET [%1]=? WHERE TrackTable = ? AND TrackNr = ?").arg(TxtTyp),
                   {text, TrackTable, SearchTxt});
    } else {
      const QString table = bracketedPointTable(TrackTable);
      // A table that is not there fails in the statement, as it always did.
      const QString text =
          db().TableDefs().Contains(TrackTable) ? fittingText(Txt, textWidth(TrackTable, QStringLiteral("Bemerkung"))) : Txt;
      db().Execute(QStringLiteral("UPDATE %1 SET Bemerkung=? WHERE ID = ?").arg(table), {text, search});
    }
  });
  if (runner.lastError() != 0) lastError_ = failureText(QStringLiteral("Change Text: "), runner);
}

}  // namespace korvian
