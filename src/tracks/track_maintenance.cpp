// Deleting tracks and point tables, and compacting the track database.
#include "common/run/step_runner.h"
#include "platform/dao/handles/dao.h"
#include "tracks/track_failure.h"
#include "tracks/track_point.h"
#include "tracks/track_settings.h"
#include "tracks/track_sql.h"

#include <QDir>
#include <QFileInfo>

namespace korvian {

// Steps go on after a failure, so as much as possible is deleted; the result is true only when
// every step went through, and LastError keeps the last failure.
bool TrackPoint::DeleteDB(const QString& TrackTable, qint16 TrackNr) {
  if (!ensureOpen()) return false;
  // Called only for its check of the name; the text it returns is not used.
  if (!deleteStep([&] { bracketedPointTable(TrackTable); })) return false;
  if (TrackNr == 0) return deleteTable(TrackTable);

  bool complete = true;
  // The statement stands before "&& complete", otherwise one failure would skip all later steps.
  const auto step = [&](const std::function<void()>& statement) { complete = deleteStep(statement) && complete; };
  const QString number = QString::number(TrackNr);
  // Two different impossible values: when both steps fail they stay unequal, and the table is not
  // dropped by mistake.
  long long rowCount = -1;
  long long deleted = -2;
  step([&] { rowCount = db().TableDefs(TrackTable).RecordCount(); });
  step([&] {
    db().Execute(QStringLiteral("DELETE * FROM %1 WHERE TrackNr = ?").arg(bracketedPointTable(TrackTable)), {number});
    deleted = db().RecordsAffected();
  });
  // When the track was all the table held, say 4 of 4 rows, the table goes too; with 5 of 15 only
  // the track's own summary row does.
  if (deleted == rowCount) return deleteTable(TrackTable) && complete;
  step([&] {
    db().Execute(QStringLiteral("DELETE * FROM [Trackdetail] WHERE TrackTable = ? AND TrackNr = ?"),
                 {TrackTable, number});
  });
  return complete;
}

bool TrackPoint::deleteTable(const QString& table) {
  bool complete = deleteStep([&] { db().Execute(QStringLiteral("DELETE * FROM [Tracks] WHERE TrackTable = ?"), {table}); });
  complete = deleteStep([&] {
    db().Execute(QStringLiteral("DELETE * FROM [Trackdetail] WHERE TrackTable = ?"), {table});
  }) && complete;
  complete = deleteStep([&] {
    bracketedPointTable(table);
    db().TableDefs().Delete(table);
  }) && complete;
  return complete;
}

bool TrackPoint::deleteStep(const std::function<void()>& statement) {
  StepRunner runner;
  if (runner.run(statement)) return true;
  lastError_ = QStringLiteral("Error by Delete Database / ") + runner.lastErrorDescription();
  return false;
}

// Another database gets its backup beside it under its own name, Track_Import.res giving
// Track_Import.sav, so backups do not overwrite each other.
QString TrackPoint::backupPath() const {
  const QFileInfo database(dbFile_);
  if (database == QFileInfo(defaultDatabasePath())) return trackingFile(QStringLiteral("Track_DB.sav"));
  return database.absoluteDir().filePath(database.completeBaseName() + QStringLiteral(".sav"));
}

void TrackPoint::DBCompact() {
  pumpEvents();
  // The file must be closed before it is compacted; the next call that needs it opens it again.
  TrackDatabase(false);
  // A fresh install has neither the database nor its folder yet: nothing to compact.
  if (!QFileInfo::exists(dbFile_)) return;
  StepRunner runner;
  runner.run([&] {
    dao::DBEngine::instance().CompactInPlace(dbFile_, QStringLiteral(";PWD=") + trackDatabasePassword(), backupPath());
  });
  pumpEvents();
  if (runner.lastError() != 0) lastError_ = failureText(QStringLiteral("Compact Error: "), runner);
}

}  // namespace korvian
