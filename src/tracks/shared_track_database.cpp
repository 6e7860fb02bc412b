/*
 * Shares one open database among the callers that open the same file. The map holds weak pointers
 * only, so the callers own the database and the last one to let go closes it.
 */
#include "tracks/shared_track_database.h"

#include "common/vb/vb_error.h"
#include "platform/dao/connection/database_path.h"
#include "platform/dao/handles/db_engine.h"
#include "platform/dao/handles/whole_creation.h"
#include "platform/dao/storage/dao_types.h"

#include <QHash>

namespace korvian {

namespace {

QHash<QString, std::weak_ptr<SharedTrackDatabase>>& openFiles() {
  static QHash<QString, std::weak_ptr<SharedTrackDatabase>> files;
  return files;
}

QString passwordConnect(const QString& password) { return QStringLiteral(";PWD=") + password; }

}  // namespace

std::shared_ptr<SharedTrackDatabase> SharedTrackDatabase::open(const QString& path, const QString& password) {
  const QString key = dao::canonicalDatabasePath(path);
  // An unknown key yields an empty weak pointer, so it goes on to open the file just as an expired
  // one does.
  if (auto shared = openFiles().value(key).lock()) return shared;
  dao::Database db = dao::DBEngine::instance().OpenDatabase(path, true, false, passwordConnect(password));
  std::shared_ptr<SharedTrackDatabase> opened(new SharedTrackDatabase(key, std::move(db)));
  openFiles().insert(key, opened);
  return opened;
}

std::shared_ptr<SharedTrackDatabase> SharedTrackDatabase::create(const QString& path, const QString& password,
                                                                 const std::function<void(dao::Database&)>& build) {
  // The file is built first, then opened through open() so that it is registered for sharing.
  dao::CreateDatabaseWhole(path, QString::fromLatin1(dao::dbLangGeneral) + passwordConnect(password), build);
  return open(path, password);
}

SharedTrackDatabase::~SharedTrackDatabase() {
  const auto found = openFiles().constFind(key_);
  // An entry that has not expired belongs to a newer object for the same file and stays.
  if (found != openFiles().constEnd() && found->expired()) openFiles().erase(found);
  try {
    if (db_.IsOpen()) db_.Close();
  } catch (const VbError&) {
    // Closing commits the last batch; a failure there has nobody left to report to.
  }
}

}  // namespace korvian
