// Opening, creating, closing and repairing the track database of a store.
#include "common/files/durable_replace.h"
#include "common/run/step_runner.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_val.h"
#include "platform/dao/handles/dao.h"
#include "platform/settings/program_folder.h"
#include "tracks/shared_track_database.h"
#include "tracks/track_functions.h"
#include "tracks/track_point.h"
#include "tracks/track_failure.h"
#include "tracks/track_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <iterator>

namespace korvian {

namespace {

const QString kDefaultDatabase = QStringLiteral("Track_DB.res");
const QString kDamagedDatabase = QStringLiteral("Track_DB.mdb");
const QString kBackupDatabase = QStringLiteral("Track_DB.sav");
// The tables that make a track database whole.
const QString kStoreTables[] = {QStringLiteral("Tracks"), QStringLiteral("InfoDB"), QStringLiteral("Trackdetail"),
                                QStringLiteral("WayPoints")};

// The index of the track details by point table and track number (stored per table).
const QString kTrackRowIndex = QStringLiteral("TrackRow");

// Whether a table holds track points: it has their columns.
bool isPointTable(dao::TableDef table) {
  const dao::FieldCollection fields = table.Fields();
  for (const char* column : {"TDate", "Latitude", "Longitude", "TrackNr"}) {
    if (!fields.Contains(QString::fromLatin1(column))) return false;
  }
  return true;
}

}  // namespace

QString TrackPoint::trackingFile(const QString& name) const {
  return programPath(aktDir_, QStringLiteral("Log\\Tracking\\") + name);
}

QString TrackPoint::defaultDatabasePath() const { return trackingFile(kDefaultDatabase); }

dao::Database& TrackPoint::db() {
  if (newDb_) return *newDb_;
  if (!trackDb_) throw dao::jetError(dao::errObjectNotSet);
  return trackDb_->db();
}

bool TrackPoint::ensureOpen() {
  if (dbStatus_ == Closed) TrackDatabase(true);
  return dbStatus_ == Open;
}

void TrackPoint::TrackDatabase(bool OpenClose) {
  if (dbFile_.isEmpty()) dbFile_ = defaultDatabasePath();  // stays empty without a program folder
  if (OpenClose && dbStatus_ != Open) {
    openDatabase();
  } else if (dbStatus_ == Open) {
    closeDatabase();
  }
}

void TrackPoint::openDatabase() {
  if (dbFile_.isEmpty()) {
    handleOpenFailure(dao::errInvalidPath, {});
    return;
  }
  const QString password = trackDatabasePassword();
  try {
    // An empty file is what a creation cut off by an earlier version left: it is made anew.
    if (!DateiExistiert(dbFile_, false)) {
      const QFileInfo file(dbFile_);
      // The whole folder path: a program folder without "Log" must not stop recording.
      QDir().mkpath(file.absolutePath());
      trackDb_ = SharedTrackDatabase::create(dbFile_, password, [this](dao::Database& built) { makeNewStore(built); });
      dbStatus_ = Open;
      return;
    }
    trackDb_ = SharedTrackDatabase::open(dbFile_, password);
  } catch (const VbError& error) {
    trackDb_.reset();
    handleOpenFailure(error.number(), error.description());
    return;
  }
  if (db().TableDefs().Contains(QStringLiteral("Tracks"))) {
    checkVersion();
  } else {
    makeStoreWhole();
  }
  indexTrackRows();
  dbStatus_ = Open;
}

void TrackPoint::makeNewStore(dao::Database& built) {
  newDb_ = &built;
  const auto done = qScopeGuard([this] { newDb_ = nullptr; });
  MakeTable(1);
  UpdateDataBase(-1);
  for (const QString& table : kStoreTables) {
    if (!built.TableDefs().Contains(table)) throw dao::jetError(dao::errTableMissing, table);
  }
}

void TrackPoint::makeStoreWhole() {
  MakeTable(1);
  UpdateDataBase(-1);
  // Point tables written meanwhile (an import met no Tracks table) are listed again.
  StepRunner runner;
  runner.run([&] {
    const dao::TableDefCollection tables = db().TableDefs();
    for (int i = 0; i < tables.Count(); ++i) {
      const QString name = tables.Item(i).Name();
      const bool own = std::find(std::begin(kStoreTables), std::end(kStoreTables), name) != std::end(kStoreTables);
      if (own || !isPointTable(tables.Item(i))) continue;
      db().Execute(QStringLiteral("INSERT INTO [Tracks] (TrackTable,TimeZone) VALUES (?,?)"), {name, 0});
    }
  });
  if (runner.lastError() != 0) lastError_ += failureText(QStringLiteral("*MakeTable Error: "), runner);
}

// Saving, titling, listing and deleting look a track's row up for every track: without the
// index each lookup reads every row, and a file of thousands of tracks took the square of their
// number. A file made without it gets it when opened; the tables, their rows and the recorded
// version stay as they are, so a reader of any version sees what it knows. Without the index
// (a file that cannot take it) the lookups only take longer.
void TrackPoint::indexTrackRows() {
  try {
    dao::TableDef details = db().TableDefs(QStringLiteral("Trackdetail"));
    if (!details.Indexes().Contains(kTrackRowIndex)) {
      details.AppendIndex(kTrackRowIndex, {QStringLiteral("TrackTable"), QStringLiteral("TrackNr")});
    }
  } catch (const VbError&) {
  }
}

void TrackPoint::checkVersion() {
  StepRunner runner;
  long long rows = 0;
  runner.run([&] { rows = db().TableDefs(QStringLiteral("InfoDB")).RecordCount(); });
  if (runner.lastError() != 0 || rows == 0) {
    UpdateDataBase(0);
    return;
  }
  QString version, datum, status, bemerkung;
  runner.run([&] {
    for (dao::Recordset rs = db().OpenRecordset(QStringLiteral("SELECT * FROM [InfoDB]"), dao::dbOpenForwardOnly);
         !rs.Eof(); rs.MoveNext()) {
      version = rs.Fields(QStringLiteral("Version")).toString();
      datum = rs.Fields(QStringLiteral("Datum")).toString();
      status = rs.Fields(QStringLiteral("Status")).toString();
      bemerkung = rs.Fields(QStringLiteral("Bemerkung")).toString();
    }
  });
  if (status == QLatin1String("Error")) {
    lastError_ = QStringLiteral("Error while Update. Version: ") + version + QStringLiteral("/") + datum +
                 QStringLiteral("/") + bemerkung;
  }
  const double current = Val(ProgVersion());
  const double recorded = Val(version);
  if (current > recorded) UpdateDataBase(static_cast<float>(recorded));
  if (current < recorded) {
    lastError_ += QStringLiteral("Tracking Database newer then program: Please install new ") + version +
                  QStringLiteral(" Version!");
  }
}

void TrackPoint::closeDatabase() {
  try {
    if (trackDb_ && trackDb_.use_count() == 1 && trackDb_->db().IsOpen()) trackDb_->db().Close();
    trackDb_.reset();
    dbStatus_ = Closed;
  } catch (const VbError& error) {
    trackDb_.reset();
    handleOpenFailure(error.number(), error.description());
  }
}

void TrackPoint::handleOpenFailure(int number, const QString& description) {
  switch (number) {
    case dao::errEngineMissing:
      lastError_ = QStringLiteral("Please install MDAC. Download Link on https://www.sqlite.org/download.html");
      dbStatus_ = Failed;
      break;
    case dao::errUnrecognizedFormat:
      if (QFileInfo(dbFile_) == QFileInfo(defaultDatabasePath())) {
        repairDefaultDatabase();
        dbStatus_ = Closed;
        break;
      }
      [[fallthrough]];  // another file is never replaced by the default database's backup
    default:
      lastError_ = QStringLiteral("Tracking-Database Error: ") + QString::number(number) + QStringLiteral("/") +
                   description + QStringLiteral(" / ");
      dbStatus_ = Failed;
      break;
    case dao::errFileNotFound:
    case dao::errInvalidPath:
      lastError_ = QStringLiteral("Error by create the tracking-database.");
      dbStatus_ = Failed;
      break;
  }
}

void TrackPoint::repairDefaultDatabase() {
  const QString damaged = trackingFile(kDamagedDatabase);
  const QString database = defaultDatabasePath();
  const QString backup = trackingFile(kBackupDatabase);
  if (QFileInfo::exists(damaged)) QFile::remove(damaged);
  QFile::rename(database, damaged);
  if (DateiExistiert(backup, false)) {
    // Never over a damaged database that could not be set aside.
    if (!QFileInfo::exists(database)) replaceFileDurably(backup, database);
    lastError_ = QStringLiteral("Error by read the tracking-database. Restore backup file.");
  } else {
    lastError_ = QStringLiteral("Error by read the tracking-database. Database reset.");
  }
}

}  // namespace korvian
