/*
 * Opens the cache database of a folder, creating it when it is missing and replacing it when its
 * version differs. Engine errors are caught and turned into a text, and those that mean damage
 * also delete the file so that the next call starts afresh. A process-wide count of holds per path
 * keeps that deletion from a file another object is using.
 */
#include "garmin/server/cache_database.h"

#include "common/vb/vb_error.h"
#include "garmin/server/garmin_schema.h"
#include "platform/dao/handles/whole_creation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace korvian::garmin {

namespace {

// Whether the last InfoDB row carries this reader's version; a cache without rows passes.
bool currentVersion(dao::Database& db) {
  try {
    // The loop runs to the end because only the last row counts; without rows the value stays null
    // and passes. Versions are compared as numbers, so 1.5 and 1.50 are equal.
    QVariant last;
    for (dao::Recordset rows = db.OpenRecordset(QStringLiteral("SELECT [Version] FROM [InfoDB]"), dao::dbOpenForwardOnly);
         !rows.Eof(); rows.MoveNext()) {
      last = rows.Fields(0).Value();
    }
    return last.isNull() || last.toString().toDouble() == QString::fromLatin1(kGarminDbVersion).toDouble();
  } catch (const VbError&) {
    return true;  // no InfoDB table: accepted as the cache files of old always were
  }
}

// A new cache file with its tables; what failed in the build is appended to `buildErrors`.
dao::Database createCache(const QString& path, const QString& password, QString& buildErrors) {
  createParentFolder(path);
  const QString connect = QStringLiteral(";PWD=") + password;
  dao::CreateDatabaseWhole(path, QString::fromLatin1(dao::dbLangGeneral) + connect, [&](dao::Database& db) {
    MakeTable(SchemaPart::CacheDatabase, db, buildErrors, QDateTime::currentDateTimeUtc());
  });
  return dao::DBEngine::instance().OpenDatabase(path, false, false, connect);
}

// Maps an absolute path to its number of live holds. Entries are erased at zero, so the mere
// presence of a path means it is held.
std::map<QString, int>& holders() {
  static std::map<QString, int> count;
  return count;
}

}  // namespace

// The path is made absolute so that different spellings meet in one entry, and it is kept so that
// the destructor finds the same entry even after a change of the working directory.
CacheHold::CacheHold(QString path) : path_(QFileInfo(path).absoluteFilePath()) { ++holders()[path_]; }

CacheHold::~CacheHold() {
  // With two holds on a file the first to go leaves a count of 1, and the file stays held.
  if (--holders()[path_] == 0) holders().erase(path_);
}

bool CacheHold::held(const QString& path) { return holders().count(QFileInfo(path).absoluteFilePath()) > 0; }

bool damagedCacheError(int errorNumber) {
  return errorNumber == dao::errCorrupt || errorNumber == dao::errChangedByOther ||
         errorNumber == dao::errUnrecognizedFormat || errorNumber == dao::errValueCount;
}

void deleteUnheldCache(const QString& aktDir) {
  const QString path = cacheDatabasePath(aktDir);
  if (!CacheHold::held(path)) QFile::remove(path);
}

QString cacheDatabasePath(const QString& aktDir) { return QDir(aktDir).filePath(QStringLiteral("GarminCache.tmp")); }

void createParentFolder(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  // The length test leaves out roots such as "C:/", which cannot be created. mkdir makes one level
  // only, so a missing grandparent leaves the folder missing.
  if (!QFileInfo::exists(folder) && folder.size() > 3) QDir().mkdir(folder);
}

CacheOpening openCacheDatabase(const QString& aktDir, const QString& password) {
  const QString path = cacheDatabasePath(aktDir);
  CacheOpening result;
  try {
    if (QFileInfo::exists(path)) {
      dao::Database db = dao::DBEngine::instance().OpenDatabase(path, false, false, QStringLiteral(";PWD=") + password);
      if (currentVersion(db)) {
        result.db = db;
        return result;
      }
      // The database is closed first because Windows refuses to delete a file that is open.
      db.Close();
      QFile::remove(path);
    }
    result.db = createCache(path, password, result.error);
    // A build that reported errors is not handed out: the caller gets a database or an error text,
    // not both.
    if (!result.error.isEmpty()) {
      result.db->Close();
      result.db.reset();
    }
  } catch (const VbError& e) {
    // The deletion serves the next opening; this call still returns the error. The local database
    // handle of the try block has already been destroyed here.
    if (damagedCacheError(e.number())) deleteUnheldCache(aktDir);
    result.heldElsewhere = e.number() == 3356;
    // These three numbers share one fixed text, while others carry their number and description,
    // as in "OSM-Database 2 Error: 3343/...".
    result.error = e.number() == 3356 || e.number() == 3024 || e.number() == 3044
                       ? QStringLiteral("Error by create a temp. database.")
                       : QStringLiteral("OSM-Database 2 Error: %1/%2 / ").arg(e.number()).arg(e.description());
  }
  return result;
}

}  // namespace korvian::garmin
