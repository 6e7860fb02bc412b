// OSMData::CompactDir: compaction of the main database and of every tile database in the map
// folder, a file per step of the object's maintenance job; a file open anywhere stays as it is.
#include "common/files/file_functions.h"
#include "mapserver/core/object/compaction_run.h"
#include "mapserver/core/object/osm_data.h"
#include "platform/dao/connection/background_compaction.h"

#include <QDir>

#include <memory>

namespace korvian::mapserver {

void OSMData::AddChangedDB(const QString& fileName) {
  if (DBChangeList.indexOf(fileName, 1) < 0) DBChangeList << fileName;
}

void OSMData::CompactDir() {
  timerJobs_.checkFree(QStringLiteral("CompactDir"));
  // The object's own cached handles (tiles shown, the routing graph's reads) would refuse the
  // compaction of their files.
  tables_.closeAll();
  const QStringList tiles = QDir(mapFolder()).entryList({QStringLiteral("TL*.mdb")}, QDir::Files, QDir::Name);
  statusTxt_ = QStringLiteral("Compacting Database");
  for (const QString& tile : tiles) AddChangedDB(QDir(mapFolder()).filePath(tile));
  DBChangeList[0] = QStringLiteral("Go");
  auto run = std::make_shared<CompactionRun>(*this, QString());
  armJob(timerJobs_,
         {[run] { return run->step(); },
          [this, run] {
            statusTxt_.clear();
            if (!run->failed().isEmpty()) lastError_ = QStringLiteral("Not compacted: ") + run->failed().join(QStringLiteral(", "));
            return QList<QVariant>();
          }},
         QStringLiteral("CompactDir"));
}

QStringList OSMData::CompactDB(const QString& fileName) {
  CompactionRun run(*this, fileName);
  while (!run.step()) {
  }
  return run.failed();
}

bool OSMData::compactFile(const QString& file) {
  const std::unique_ptr<dao::BackgroundCompaction> compaction = startCompaction(file);
  return compaction ? endCompaction(*compaction) : lastCompactError_ == 0;
}

std::unique_ptr<dao::BackgroundCompaction> OSMData::startCompaction(const QString& file) {
  lastCompactError_ = 0;
  if (file.isEmpty() || !DateiExistiert(file)) return nullptr;
  try {
    return std::make_unique<dao::BackgroundCompaction>(file);
  } catch (const VbError& error) {
    lastCompactError_ = error.number();
  }
  return nullptr;
}

bool OSMData::endCompaction(dao::BackgroundCompaction& compaction) {
  lastCompactError_ = 0;
  try {
    compaction.result();
  } catch (const VbError& error) {
    lastCompactError_ = error.number();
    return false;
  }
  return true;
}

}  // namespace korvian::mapserver
