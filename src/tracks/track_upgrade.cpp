// Upgrades of older track database layouts and the version log in InfoDB.
#include "common/run/step_runner.h"
#include "platform/dao/handles/dao.h"
#include "tracks/stored_values.h"
#include "tracks/track_failure.h"
#include "tracks/track_functions.h"
#include "tracks/track_point.h"

#include <QLocale>

namespace korvian {

namespace {

// Floats like AltVersion, so a version of exactly 1.03f is not below the limit and skips the
// conversion. A double constant could compare differently.
constexpr float kTextTableVersion = 1.03f;  // Tracks.TrackTable became text
constexpr float kTimeZoneVersion = 1.04f;   // Tracks.TimeZone was added

// These errors mean that the old column is already gone or the new one already there, so a step
// repeated on an upgraded table does not count as failed.
bool isTolerated(int error) {
  return error == dao::errNoSuchField || error == dao::errFieldExists || error == dao::errFieldDefinedTwice;
}

// The calendar date a converted Tracks.TrackTable text names.
QDate dateOfTableText(const QString& text) {
  // The fixed formats go first because they read the same on every machine; the system locale's
  // short format is only the fallback. "2024-05-03" fails the first format, yields an invalid date
  // and matches the second.
  const QString trimmed = text.trimmed();
  for (const QString& format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd")}) {
    const QDate date = QDateTime::fromString(trimmed, format).date();
    if (date.isValid()) return date;
  }
  const QLocale locale = QLocale::system();
  QDate date = locale.toDate(trimmed, QLocale::ShortFormat);
  if (!date.isValid()) date = locale.toDateTime(trimmed, QLocale::ShortFormat).date();
  if (!date.isValid()) throw VbError(13, QStringLiteral("Type mismatch"));
  return date;
}

}  // namespace

// Checks both names before renaming, so that a repeated or inapplicable rename ends in one of the
// errors isTolerated accepts.
void TrackPoint::renameTracksColumn(const QString& from, const QString& to) {
  dao::FieldCollection fields = db().TableDefs(QStringLiteral("Tracks")).Fields();
  if (!fields.Contains(from)) throw dao::jetError(dao::errNoSuchField, from, QStringLiteral("Tracks"));
  if (fields.Contains(to)) throw dao::jetError(dao::errFieldDefinedTwice, to);
  fields(from).setName(to);
}

void TrackPoint::convertDateTableNames(StepRunner& runner) {
  // Only a column still of date type is converted, which makes the call harmless on a table that
  // already holds text.
  if (db().TableDefs(QStringLiteral("Tracks")).Fields()(QStringLiteral("TrackTable")).Type() != dao::dbDate) return;
  if (!runner.run([&] { db().Execute(QStringLiteral("ALTER TABLE Tracks ALTER COLUMN TrackTable TEXT")); })) return;
  dao::Recordset rows = db().OpenRecordset(QStringLiteral("SELECT * FROM [Tracks]"), dao::dbOpenDynaset);
  for (; !rows.Eof(); rows.MoveNext()) {
    const bool converted = runner.run([&] {
      // Rewrites the text left by the type change in one form: "2024-05-03 00:00:00" becomes
      // "2024-05-03". Text that names no date raises error 13, which ends the loop.
      const QDate date = dateOfTableText(rows.Fields(QStringLiteral("TrackTable")).toString());
      rows.Edit();
      rows.Fields(QStringLiteral("TrackTable")) = date.toString(QStringLiteral("yyyy-MM-dd"));
      rows.Update();
    });
    if (!converted) break;
  }
  rows.Close();
}

// The steps build on each other, from the oldest layout up: version 0 runs them all, 1.03 only
// adds TimeZone, and 1.04 goes straight to the log row and the index. A negative version makes the
// tables but skips the column renames.
void TrackPoint::UpdateDataBase(float AltVersion) {
  StepRunner runner;
  const auto toleranceCheck = [&] {
    if (isTolerated(runner.lastError())) runner.clearError();
    if (runner.lastError() != 0) {
      lastError_ += QStringLiteral("*") + failureText(QString(), runner);
    }
  };

  if (AltVersion <= 0) {
    // Makes InfoDB, Trackdetail and WayPoints. Tracks is not made here; the steps below alter it
    // in place.
    makeTable(2, {}, runner);
    makeTable(3, {}, runner);
    makeTable(4, {}, runner);
    if (runner.lastError() == dao::errTableExists) runner.clearError();
  }
  if (AltVersion == 0) {
    runner.run([&] { renameTracksColumn(QStringLiteral("TDate"), QStringLiteral("TrackTable")); });
    // Must come before the next step: the old Bemerkung moves to Titel, which frees the name for
    // the new column.
    runner.run([&] { renameTracksColumn(QStringLiteral("Bemerkung"), QStringLiteral("Titel")); });
    runner.run([&] { db().Execute(QStringLiteral("ALTER TABLE Tracks ADD COLUMN Bemerkung TEXT")); });
    runner.run([&] { db().Execute(QStringLiteral("ALTER TABLE Tracks ADD COLUMN WayPoints TEXT")); });
    runner.run([&] { db().Execute(QStringLiteral("ALTER TABLE Tracks DROP COLUMN Info")); });
    toleranceCheck();
  }
  if (AltVersion < kTextTableVersion) {
    // The outer run catches what the conversion raises outside its own steps, such as a failure to
    // open the rows.
    runner.run([&] { convertDateTableNames(runner); });
    toleranceCheck();
  }
  if (AltVersion < kTimeZoneVersion) {
    runner.run([&] { db().Execute(QStringLiteral("ALTER TABLE Tracks ADD COLUMN TimeZone LONG")); });
    toleranceCheck();
  }

  // Taken before the runner is cleared, because the same runner then reports on the log insert
  // alone.
  const bool failed = runner.lastError() != 0;
  // Drops messages of tolerated failures, such as a table that already existed, so that they do
  // not end up in the log remark.
  if (!failed) lastError_.clear();
  runner.clearError();
  // The remark keeps what fits the column, so that the row can always be written.
  const QVariantList row{ProgVersion(), localDateTimeText(clock_->now()),
                         failed ? QStringLiteral("Error") : QStringLiteral("OK"), fittingText(lastError_)};
  if (!runner.run([&] { db().Execute(QStringLiteral("INSERT INTO [InfoDB] VALUES (?,?,?,?)"), row); })) {
    lastError_ = failureText(QStringLiteral("Error by set database: "), runner);
  }
  // A track detail table made again above gets its index as well.
  indexTrackRows();
}

}  // namespace korvian
