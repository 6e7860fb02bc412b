// OSMData::CompactDir: compaction of the main database and of every tile database in the map
// folder, each replaced atomically by its compacted copy; a file open anywhere stays as it is.
#include "common/file_functions.h"
#include "mapserver/core/osm_data.h"
#include "mapserver/core/scoped_flag.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace korvian::mapserver {
namespace {

const QString kRunDue = QStringLiteral("Go");

}  // namespace

void OSMData::AddChangedDB(const QString& fileName) {
  if (DBChangeList.indexOf(fileName, 1) < 0) DBChangeList << fileName;
}

void OSMData::CompactDir() {
  const QStringList tiles = QDir(mapFolder()).entryList({QStringLiteral("TL*.mdb")}, QDir::Files, QDir::Name);
  statusTxt_ = QStringLiteral("Compacting Database");
  for (const QString& tile : tiles) AddChangedDB(QDir(mapFolder()).filePath(tile));
  DBChangeList[0] = kRunDue;
  const QStringList failed = CompactDB();
  statusTxt_.clear();
  if (!failed.isEmpty()) lastError_ = QStringLiteral("Not compacted: ") + failed.join(QStringLiteral(", "));
}

QStringList OSMData::CompactDB(const QString& fileName) {
  const ScopedFlag running(CompactRun);
  QStringList failed;
  QString file = fileName;
  if (file.isEmpty()) {
    OSMDBMain(false);
    file = DBFile;
  }
  QCoreApplication::processEvents();
  if (!compactFile(file)) failed << QFileInfo(file).fileName();
  if (DBChangeList[0].isEmpty()) return failed;
  OSMDBMain(false);
  const qsizetype queued = DBChangeList.size() - 1;
  for (qsizetype i = 1; i <= queued; ++i) {
    QCoreApplication::processEvents();
    statusTxt_ = QStringLiteral("Compact Database %1 of %2").arg(i).arg(queued);
    const QString path = DBChangeList[i];
    if (!path.isEmpty() && !compactFile(path)) failed << QFileInfo(path).fileName();
  }
  DBChangeList[0].clear();
  return failed;
}

bool OSMData::compactFile(const QString& file) {
  lastCompactError_ = 0;
  if (file.isEmpty() || !DateiExistiert(file)) return true;
  try {
    dao::DBEngine::instance().CompactInPlace(file);
  } catch (const VbError& error) {
    lastCompactError_ = error.number();
    return false;
  }
  return true;
}

}  // namespace korvian::mapserver
