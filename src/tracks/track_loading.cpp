// Listing the point tables, loading points and the per-track summaries.
#include "common/run/step_runner.h"
#include "common/vb/vb_val.h"
#include "platform/dao/handles/dao.h"
#include "tracks/missing_values.h"
#include "tracks/stored_values.h"
#include "tracks/track_failure.h"
#include "tracks/track_functions.h"
#include "tracks/track_point.h"
#include "tracks/track_sql.h"

namespace korvian {

namespace {

constexpr int kTableColumns = 5;
// One more than the twelve columns TrackInfo reads, so the last text stays empty.
constexpr int kTrackInfoTexts = 13;

}  // namespace

// A failure while opening or sorting gives an empty list and a text in LastError; one met later,
// while rows are read, keeps the rows listed so far.
QList<QStringList> TrackPoint::GiveDBTable(const QString& SortByTable) {
  if (!ensureOpen()) return {};
  dao::Recordset rows;
  try {
    QString order = QStringLiteral("TrackTable DESC");
    if (!SortByTable.isEmpty()) {
      // The column name becomes part of the SQL text, so only a name found among the fields of
      // Tracks is let through; any other ends in the error path below.
      if (!db().TableDefs(QStringLiteral("Tracks")).Fields().Contains(SortByTable)) {
        throw dao::jetError(dao::errTooFewParameters);
      }
      order = QLatin1Char('[') + SortByTable + QLatin1Char(']');
    }
    rows = db().OpenRecordset(QStringLiteral("SELECT * FROM [Tracks] ORDER BY ") + order, dao::dbOpenForwardOnly);
  } catch (const VbError& error) {
    lastError_ = QStringLiteral("Error by Read Database / ") + error.description();
    return {};
  }
  // Row 0 is reserved before reading, because the count it holds is known only at the end: two
  // days make three rows and "2" in row 0.
  QList<QStringList> list{QStringList(kTableColumns)};
  StepRunner runner;
  runner.run([&] {
    for (; !rows.Eof(); rows.MoveNext()) {
      QStringList row(kTableColumns);
      row[0] = rows.Fields(QStringLiteral("TrackTable")).toString();
      row[1] = storedValueText(rows.Fields(QStringLiteral("Titel")));
      row[2] = storedValueText(rows.Fields(QStringLiteral("Bemerkung")));
      row[3] = storedValueText(rows.Fields(QStringLiteral("WayPoints")));
      row[4] = storedValueText(rows.Fields(QStringLiteral("TimeZone")));
      list.append(row);
    }
  });
  list[0][0] = QString::number(list.size() - 1);
  return list;
}

// Points are added behind those already held, while the box and the track list start afresh and
// describe this load alone. A failure midway returns false but leaves the points added before it
// in the list.
bool TrackPoint::LoadTrackPoints(const QString& TrackTable, qint16 TrackNr, qint32 Anzahl) {
  if (dbStatus_ == Closed) TrackDatabase(true);
  if (dbStatus_ == Failed) return false;
  resetBox();
  // Row 0, with number "0", stands for "no track yet", and row 1 stays blank until the first track
  // is met. The grouping below compares with row 0 first, so it must exist before the loop.
  trackListe_.assign(2, TrackListRow{});
  trackListe_[0].number = QStringLiteral("0");
  trackAnzahl_ = 0;
  try {
    const QString points = bracketedPointTable(TrackTable);
    QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(points);
    QVariantList params;
    // Loading the whole table needs its Tracks row, which supplies the time zone, and fails
    // without one. Loading a single track skips that row and leaves zeitZone_ as it was.
    if (TrackNr == 0) {
      const dao::Recordset summary = db().OpenRecordset(
          QStringLiteral("SELECT * FROM [Tracks] WHERE TrackTable = ?"), dao::dbOpenForwardOnly, 0, {TrackTable});
      if (summary.Eof()) throw dao::jetError(dao::errNoCurrentRecord);
      // Reset first, so that a Null zone means 0 and not the zone of an earlier load.
      zeitZone_ = 0;
      const QVariant zone = summary.Fields(QStringLiteral("TimeZone")).Value();
      if (!zone.isNull()) zeitZone_ = static_cast<qint16>(zone.toInt());
    } else {
      sql = QStringLiteral("SELECT * FROM %1 WHERE TrackNr = ? ORDER BY ID").arg(points);
      params.append(QString::number(TrackNr));
    }
    dao::Recordset rows = db().OpenRecordset(sql, dao::dbOpenForwardOnly, 0, params);
    const bool withMissing = hasMissingColumn(db(), TrackTable, false);
    qint32 counted = 0;
    // The end is tested inside the body too, so a query without rows is reported as a failure and
    // not as an empty success.
    do {
      if (rows.Eof()) throw dao::jetError(dao::errNoCurrentRecord);
      ++counted;
      auto point = std::make_shared<col_TrackPoints>();
      point->setX(static_cast<float>(requiredValue(rows.Fields(QStringLiteral("Longitude"))).toDouble()));
      point->setY(static_cast<float>(requiredValue(rows.Fields(QStringLiteral("Latitude"))).toDouble()));
      point->setKmh(static_cast<qint16>(requiredValue(rows.Fields(QStringLiteral("Speed"))).toInt()));
      point->setZeit(calendarTime(requiredValue(rows.Fields(QStringLiteral("TDate"))).toDateTime()));
      point->setHoehe(static_cast<qint16>(requiredValue(rows.Fields(QStringLiteral("Height"))).toInt()));
      point->setSats(static_cast<quint8>(requiredValue(rows.Fields(QStringLiteral("Sats"))).toInt()));
      point->setTrackNr(static_cast<qint16>(Val(requiredValue(rows.Fields(QStringLiteral("TrackNr"))).toString())));
      point->setRichtung(static_cast<qint16>(requiredValue(rows.Fields(QStringLiteral("Richtung"))).toInt()));
      const QVariant remark = rows.Fields(QStringLiteral("Bemerkung")).Value();
      if (!remark.isNull()) point->setBemerkung(remark.toString());
      if (withMissing) setMissingValues(*point, rows.Fields(kMissingColumn).Value());

      // Compares with the latest list row only, which relies on the points of a track following
      // each other by ID. With 10 points of track 1 and 5 of track 2, point 11 finds "1" in row 1,
      // raises trackAnzahl_ to 2 and fills row 2 with its own time and remark. The end stays unset
      // until a second point of the track arrives.
      if (Val(trackListe_[static_cast<std::size_t>(trackAnzahl_)].number) != point->TrackNr()) {
        ++trackAnzahl_;
        trackListe_.resize(std::max<std::size_t>(trackListe_.size(), static_cast<std::size_t>(trackAnzahl_) + 1));
        trackListe_[static_cast<std::size_t>(trackAnzahl_)] =
            TrackListRow{QString::number(point->TrackNr()), point->Zeit(), {}, point->Bemerkung()};
      } else {
        trackListe_[static_cast<std::size_t>(trackAnzahl_)].end = point->Zeit();
      }
      widenBox(*point);
      Add(point);
      // Moves on before the loop condition looks for the end. An Anzahl of 12 stops after the
      // twelfth point of this load, whatever was held before; 0 or below sets no limit.
      rows.MoveNext();
    } while (!rows.Eof() && !(Anzahl > 0 && counted >= Anzahl));
  } catch (const VbError& error) {
    lastError_ = QStringLiteral("Error by Load TrackPoints ") + TrackTable + QStringLiteral(" / ") + error.description();
    return false;
  }
  lastError_.clear();
  return true;
}

QStringList TrackPoint::StoredTrackNumbers(const QString& TrackTable) {
  QStringList numbers;
  if (!ensureOpen()) return numbers;
  StepRunner runner;
  runner.run([&] {
    // Track numbers are stored as text, so they are sorted by value: as text, "10" would come
    // before "2".
    dao::Recordset rows = db().OpenRecordset(
        QStringLiteral("SELECT TrackNr FROM [Trackdetail] WHERE TrackTable = ? ORDER BY Val(TrackNr)"),
        dao::dbOpenForwardOnly, 0, {TrackTable});
    for (; !rows.Eof(); rows.MoveNext()) numbers.append(storedValueText(rows.Fields(QStringLiteral("TrackNr")).Value()));
  });
  if (runner.lastError() != 0) lastError_ = failureText(QStringLiteral("TrackInfo Error: "), runner);
  return numbers;
}

// Looks for the stored row first and falls back to the track list of the last load, from which it
// also writes the row that was lacking.
QStringList TrackPoint::TrackInfo(const QString& TrackTable, const QString& Index) {
  QStringList info(kTrackInfoTexts);
  // "A2" has no leading number, so Val gives 0 and the rest, "2", selects row 2 of the last load.
  // A plain "9" is itself the track number and is paired with list row 0.
  const bool plainNumber = Val(Index) != 0;
  const int listRow = plainNumber ? 0 : static_cast<int>(Val(Index.mid(1)));
  // A position outside the last load yields a blank list row, hence an empty number and no start.
  const bool rowKnown = listRow >= 0 && static_cast<std::size_t>(listRow) < trackListe_.size();
  const TrackListRow fromLoad = rowKnown ? trackListe_[static_cast<std::size_t>(listRow)] : TrackListRow{};
  const QString number = plainNumber ? Index : fromLoad.number;

  StepRunner runner;
  bool found = false;
  runner.run([&] {
    const dao::Recordset row =
        db().OpenRecordset(QStringLiteral("SELECT * FROM [Trackdetail] WHERE TrackTable = ? AND TrackNr = ?"),
                           dao::dbOpenForwardOnly, 0, {TrackTable, number});
    if (row.Eof()) return;
    found = true;
    const char* columns[] = {"TrackNr", "Start",   "Ende",   "Titel",  "Fahrtzeit", "Distanz",
                             "Bemerkung", "DatumSave", "TopLat", "TopLon", "BotLat",    "BotLon"};
    for (int i = 0; i < static_cast<int>(std::size(columns)); ++i) {
      // Each column is read in a run of its own, so one that fails leaves its text empty and the
      // others are still read.
      runner.run([&] { info[i] = storedValueText(row.Fields(QLatin1String(columns[i])).Value()); });
    }
    if (info[2].isEmpty()) info[2] = info[1];
  });
  if (found) return info;

  // The texts are filled before the insert, so the caller gets them even when the row cannot be
  // stored.
  info[0] = fromLoad.number;
  info[1] = localDateTimeText(fromLoad.start);
  info[2] = localDateTimeText(fromLoad.end);
  info[3] = fromLoad.remark;
  runner.run([&] {
    // Without a start time or number there is no track to store; raising here skips the insert and
    // puts the reason into LastError.
    if (!fromLoad.start.isValid() || fromLoad.number.isEmpty()) throw dao::jetError(dao::errTypeConversion);
    // The remark of the first point becomes the title, with a space added: "Pause" is stored as
    // "Pause " but returned without it. A track of one point has no end and stores Null, for which
    // later calls give the start. DatumSave is the start's date at midnight.
    db().Execute(QStringLiteral("INSERT INTO [Trackdetail] (TrackTable,TrackNr,Start,Ende,Titel,DatumSave) "
                                "VALUES (?,?,?,?,?,?)"),
                 {TrackTable, fromLoad.number, calendarTime(fromLoad.start),
                  fromLoad.end.isValid() ? QVariant(calendarTime(fromLoad.end)) : QVariant(),
                  fromLoad.remark + QLatin1Char(' '), QDateTime(fromLoad.start.date(), QTime(0, 0), Qt::UTC)});
  });
  if (runner.lastError() != 0) lastError_ = failureText(QStringLiteral("TrackInfo Error: "), runner);
  return info;
}

}  // namespace korvian
