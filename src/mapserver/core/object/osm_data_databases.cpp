// OSMData::OSMDBMain and OSMDBCache: opening, creating and upgrading the main database and the
// display cache database.
#include "common/files/file_functions.h"
#include "common/files/path_functions.h"
#include "common/run/step_runner.h"
#include "common/text/number_text.h"
#include "mapserver/core/databases/damaged_tiles.h"
#include "mapserver/core/databases/import_marker.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/databases/shared_database.h"
#include "mapserver/core/databases/side_databases.h"
#include "mapserver/core/object/osm_data.h"
#include "platform/dao/handles/whole_creation.h"
#include "platform/dbus/adaptor_properties.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvian::mapserver {
namespace {

// A float on purpose: setDatabase casts the stored version to float before comparing. As a double,
// 1.05 is slightly greater than 1.05f, so without the cast a database of version 1.05 would miss
// the rebuild.
constexpr float kLastVersionWithOldInfo = 1.05f;

// Makes the folder of a database file, one level only, as the engine's folder creation did.
void makeFolderOf(const QString& file) {
  const QFileInfo info(file);
  if (info.dir().exists()) return;
  // Fails when the parent folder is missing as well. The callers catch VbError, and 76 reaches the
  // client as "OSM-Database Error: 76/..." from the main database.
  if (!QDir().mkdir(info.absolutePath())) throw VbError(76, QStringLiteral("Path not found"));
}

// Version of the last InfoDB row; nullopt when the table holds no row or cannot be read.
std::optional<QString> lastInfoVersion(dao::Database& db) {
  std::optional<QString> version;
  try {
    dao::Recordset rows = db.OpenRecordset(QStringLiteral("SELECT * FROM [InfoDB]"), dao::dbOpenForwardOnly);
    // Each row overwrites the one before, so rows 2.96 and 2.97 give 2.97. Upgrades append their
    // row, which makes the last one the current version.
    for (; !rows.Eof(); rows.MoveNext()) version = rows.Fields(QStringLiteral("Version")).toString();
  } catch (const VbError&) {
    return std::nullopt;
  }
  return version;
}

double versionNumber(const QString& text) { return SystemAPI::ZahlAusText(text); }

void letEventsRun() { QCoreApplication::processEvents(); }

// Two error numbers get a fixed text; the others are passed on with number and description.
QString mainOpenError(const VbError& error) {
  if (error.number() == 3024 || error.number() == 3044) {
    return QStringLiteral("Error by create the OSM-database.");
  }
  return QStringLiteral("OSM-Database Error: %1/%2 / ").arg(error.number()).arg(error.description());
}

}  // namespace

// Works as a switch: true opens a closed database but closes an open one, and false closes.
// mainState_ is 0 when closed, 1 when open and 2 after a failed opening; a close request leaves 2
// as it is.
void OSMData::OSMDBMain(bool openClose) {
  lastError_.clear();
  if (DBFile.isEmpty()) DBFile = QDir(mapFolder()).filePath(QStringLiteral("OSMData.mdb"));
  if (!openClose || mainState_ == 1) {
    if (mainState_ == 1) {
      mainDb_.reset();
      mainState_ = 0;
    }
    return;
  }
  // Kept aside until the end because setDatabase may clear lastError_ on the way. It is read at
  // the object's first opening and reported just when the opening itself left no error.
  const QString incomplete = mainOpenedBefore_ ? QString() : checkImportMarks();
  mainOpenedBefore_ = true;
  // The file is opened exclusively, so a second object of this process has to join the handle
  // already open instead of opening the file again.
  if (std::shared_ptr<dao::Database> shared = SharedDatabases::find(DBFile)) {
    mainDb_ = std::move(shared);
    mainState_ = 1;
  } else {
    try {
      openMainFile();
      // A side database that could not be made and is named in the returned text is logged, and
      // the main database stays open.
      if (const QString failed = CreateMissingSideDatabases(mapFolder()); !failed.isEmpty()) FehlerLog(failed);
    } catch (const VbError& error) {
      mainDb_.reset();
      lastError_ = mainOpenError(error);
      mainState_ = 2;
    }
  }
  if (mainState_ == 1 && lastError_.isEmpty()) lastError_ = incomplete;
}

// A refused folder leaves the old one in force. An accepted one resets the import check, so that
// recovery runs for the new folder too; an error text already present is kept in favour of the
// map's state.
void OSMData::setAktDir(dbus::SetterArgument<QString> value) {
  if (const QString refused = baseFolderError(value); !refused.isEmpty()) {
    lastError_ = refused;
    dbus::refuseValue(refused);
    return;
  }
  aktDir_ = value;
  importMarksChecked_ = false;
  if (aktDir_.isEmpty()) return;
  const QString incomplete = checkImportMarks();
  if (lastError_.isEmpty()) lastError_ = incomplete;
}

// Recovery runs once for each folder set, while the damaged and incomplete texts are read anew at
// each call. Empty texts are removed before joining, so an empty result means nothing to report.
QString OSMData::checkImportMarks() {
  if (!importMarksChecked_) {
    importMarksChecked_ = true;
    if (RecoverInterruptedImport(mapFolder())) ReportReleasedFailure(IncompleteMapText(mapFolder()));
  }
  QStringList wrong{DamagedMapText(mapFolder()), IncompleteMapText(mapFolder())};
  wrong.removeAll(QString());
  return wrong.join(QStringLiteral(" / "));
}

bool OSMData::DeleteMainDB() {
  // Must come first: it fills DBFile when that is still empty and drops this object's own handle,
  // which would otherwise count as a use of the file.
  OSMDBMain(false);
  if (SharedDatabases::inUse(DBFile)) return false;
  QFile::remove(DBFile);
  return true;
}

QString OSMData::MainDBInUseText() {
  return QStringLiteral("OSMData.mdb is in use by another client of the map server; close it there and try again");
}

void OSMData::openMainFile() {
  dao::DBEngine& engine = dao::DBEngine::instance();
  if (!DateiExistiert(DBFile)) {
    makeFolderOf(DBFile);
    // The tables are built inside the callback, before the file is opened under its final use.
    // Version -1 stands for a new file and makes setDatabase create all main tables.
    dao::CreateDatabaseWhole(DBFile, QString::fromLatin1(dao::dbLangGeneral),
                             [this](dao::Database& built) { setDatabase(built, -1); });
    mainDb_ = SharedDatabases::adopt(DBFile, engine.OpenDatabase(DBFile, true, false));
    mainState_ = 1;
    return;
  }
  mainDb_ = SharedDatabases::adopt(DBFile, engine.OpenDatabase(DBFile, true, false));
  mainState_ = 1;
  const std::optional<QString> stored = lastInfoVersion(*mainDb_);
  // A file without a readable version row is treated like a new one, but its existing tables stay.
  if (!stored) {
    setDatabase(*mainDb_, 0);
    return;
  }
  const double mine = versionNumber(ServerVersion());
  const double theirs = versionNumber(*stored);
  if (mine > theirs) setDatabase(*mainDb_, theirs);
  // A newer database stays open with state 1; the text is a warning. Equal versions change
  // nothing.
  if (mine < theirs) {
    lastError_ = QStringLiteral("OSM Database newer then program: Please install new  Version!");
  }
}

// A version of 0 or less creates the four table groups; up to 1.05, InfoDB and Licence are dropped
// and made again; above that, as with 2.96, just a new version row is added.
void OSMData::setDatabase(dao::Database& db, double version) {
  StepRunner steps;
  int failures = 0;  // tables that exist already are none
  if (version > 0) {
    if (static_cast<float>(version) <= kLastVersionWithOldInfo) {
      steps.run([&] { db.Execute(QStringLiteral("DROP TABLE InfoDB")); });
      steps.run([&] { db.Execute(QStringLiteral("DROP TABLE Licence")); });
      failures += MakeTable(kModeInfo, db);
    }
  } else {
    for (int mode : {kModeNodes, kModeStreets, kModeLevels, kModeInfo}) failures += MakeTable(mode, db);
  }
  const bool failed = steps.lastError() != 0 || failures > 0;
  // Cleared before the row is written because lastError_ becomes its note: a success stores a
  // single space, a failure keeps its error text.
  if (!failed) lastError_.clear();
  try {
    InsertInfoRow(db, ServerVersion(), clock_->now().date(),
                  failed ? QStringLiteral("Error") : QStringLiteral("OK"), lastError_ + QLatin1Char(' '));
  } catch (const VbError& error) {
    lastError_ = QStringLiteral("Error by set database: %1/%2").arg(error.number()).arg(error.description());
  }
}

// The same switch as OSMDBMain, with the state in cacheState_. Closing also compacts the file, so
// the handle must be released first, and a file found corrupt is deleted, since the next opening
// creates a new one.
bool OSMData::OSMDBCache(bool& OpenClose) {
  const bool openClose = OpenClose;
  lastError_.clear();
  const QString path = QDir(mapFolder()).filePath(QStringLiteral("OSMCache.tmp"));
  if (!openClose || cacheState_ == 1) {
    if (cacheDb_.IsOpen()) cacheDb_.Close();
    cacheDb_ = dao::Database();
    compactFile(path);  // refused (3045) while another object or the client has it open
    letEventsRun();
    if (lastCompactError_ == dao::errCorrupt) QFile::remove(path);
    letEventsRun();
    cacheState_ = 0;
    letEventsRun();
    return true;
  }
  try {
    return openCacheFile(path);
  } catch (const VbError& error) {
    // Held elsewhere, the file is kept and state 2 tells this case from the other failures, which
    // end in state 0.
    if (error.number() == dao::errExclusiveElsewhere) {
      lastError_ = QStringLiteral("Error by create a temp. database.");
      cacheState_ = 2;
      return false;
    }
    lastError_ = error.number() == 3024 || error.number() == 3044
                    ? QStringLiteral("Error by create a temp. database.")
                    : QStringLiteral("OSM-Database 2 Error: %1/%2 / ").arg(error.number()).arg(error.description());
    if (cacheDb_.IsOpen()) cacheDb_.Close();
    cacheDb_ = dao::Database();
    // The handle is closed above before the file is removed. After these two errors the next
    // opening starts with a new file.
    if (error.number() == 3197 || error.number() == 3346) QFile::remove(path);
    cacheState_ = 0;
    return false;
  }
}

// Returns true even when it ends with the cache closed, so callers must look at cacheState_. A new
// file gets no version row here; the next opening finds none and adds it with status "Create".
bool OSMData::openCacheFile(const QString& path) {
  dao::DBEngine& engine = dao::DBEngine::instance();
  if (!DateiExistiert(path)) {
    makeFolderOf(path);
    dao::CreateDatabaseWhole(path, QString::fromLatin1(dao::dbLangGeneral),
                             [this](dao::Database& built) { MakeTable(kModeCache, built); });
    cacheDb_ = engine.OpenDatabase(path);
    cacheState_ = 1;
    return true;
  }
  cacheDb_ = engine.OpenDatabase(path);
  const std::optional<QString> stored = lastInfoVersion(cacheDb_);
  if (!stored) {
    InsertInfoRow(cacheDb_, ServerVersion(), clock_->now().date(), QStringLiteral("Create"),
                  lastError_ + QLatin1Char(' '));
    cacheState_ = 1;
    return true;
  }
  // Unlike the main database, a cache of either an older or a newer version is thrown away instead
  // of upgraded. State 0 remains, and the next call creates the file.
  if (versionNumber(*stored) != versionNumber(ServerVersion())) {
    cacheDb_.Close();
    cacheDb_ = dao::Database();
    QFile::remove(path);
    cacheState_ = 0;
    return true;
  }
  cacheState_ = 1;
  return true;
}

}  // namespace korvian::mapserver
