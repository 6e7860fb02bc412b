/*
 * Tracks imports with two small text files in the map folder and an in-process list of folders at
 * work. An ImportMarker writes the running mark when built and removes it when destroyed, so a
 * mark without a listed run means the process ended early. Recovery then moves the file name to
 * the incomplete list, which outlives the process and feeds the message text until a completed run
 * removes the name.
 */
#include "mapserver/core/import_marker.h"

#include "mapserver/core/bare_tiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <set>

namespace korvian::mapserver {
namespace {

const QString kRunningMark = QStringLiteral("Import.run");
const QString kIncompleteMark = QStringLiteral("Import.incomplete");
const QString kKeepNodeStore = QStringLiteral("keep");

// Map folders with a run of this process at work.
std::multiset<QString>& runningHere() {
  // A multiset, because several runs may work on one folder; the folder counts as busy until the
  // last of them ends.
  static std::multiset<QString> folders;
  return folders;
}

// Different spellings of a folder must give one key, or recovery would miss a run at work there.
QString keyOf(const QString& mapFolder) { return QDir::cleanPath(QDir(mapFolder).absolutePath()); }

QStringList readLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QString text = QString::fromUtf8(line).trimmed();
    if (!text.isEmpty()) lines << text;
  }
  return lines;
}

void writeLines(const QString& path, const QStringList& lines) {
  // An empty list is stored as no file at all, which readLines reads back as an empty list.
  if (lines.isEmpty()) {
    QFile::remove(path);
    return;
  }
  // QSaveFile replaces the old file only at commit, so a process killed while writing leaves the
  // earlier list whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write((lines.join(u'\n') + u'\n').toUtf8());
  file.commit();
}

// The temporary node databases of a run, with the engine's side files.
void removeNodeStore(const QString& mapFolder) {
  const QDir folder(mapFolder);
  for (const QString& name : folder.entryList({QStringLiteral("NodesTmp*")}, QDir::Files)) {
    QFile::remove(folder.filePath(name));
  }
}

// Lists the file in the incomplete mark.
void markIncomplete(const QString& mapFolder, const QString& file) {
  const QString path = QDir(mapFolder).filePath(kIncompleteMark);
  QStringList files = readLines(path);
  if (files.contains(file)) return;
  files << file;
  writeLines(path, files);
}

}  // namespace

ImportMarker::ImportMarker(QString mapFolder, const QString& file, bool keepsNodeStore)
    : mapFolder_(std::move(mapFolder)), file_(QFileInfo(file).fileName()) {
  runningHere().insert(keyOf(mapFolder_));
  QStringList lines{file_};
  if (keepsNodeStore) lines << kKeepNodeStore;
  writeLines(QDir(mapFolder_).filePath(kRunningMark), lines);
}

ImportMarker::~ImportMarker() {
  // Erasing by iterator takes out one run; erasing by key would drop every run on the folder.
  runningHere().erase(runningHere().find(keyOf(mapFolder_)));
  if (runningHere().count(keyOf(mapFolder_)) == 0) QFile::remove(QDir(mapFolder_).filePath(kRunningMark));
}

void ImportMarker::failed() { markIncomplete(mapFolder_, file_); }

void ImportMarker::completed() {
  const QString path = QDir(mapFolder_).filePath(kIncompleteMark);
  QStringList files = readLines(path);
  if (files.removeAll(file_) > 0) writeLines(path, files);
}

bool RecoverInterruptedImport(const QString& mapFolder) {
  // The running mark of a live run looks just like a leftover one, so this test must come before
  // the mark is read.
  if (runningHere().count(keyOf(mapFolder)) != 0) return false;
  const QString running = QDir(mapFolder).filePath(kRunningMark);
  const bool killed = QFileInfo::exists(running);
  if (killed) {
    const QStringList mark = readLines(running);
    if (!mark.contains(kKeepNodeStore)) removeNodeStore(mapFolder);
    // An empty mark still counts as an interrupted import and is listed as "?". The name is
    // recorded before the mark is removed: if the process dies in between, the next recovery
    // repeats the work, and markIncomplete adds no duplicate.
    markIncomplete(mapFolder, mark.value(0, QStringLiteral("?")));
    QFile::remove(running);
  }
  // Depends on the list, not on killed, so it also runs for interruptions recorded earlier.
  if (!InterruptedImports(mapFolder).isEmpty()) RemoveBareTiles(mapFolder);
  return killed;
}

QStringList InterruptedImports(const QString& mapFolder) {
  return readLines(QDir(mapFolder).filePath(kIncompleteMark));
}

QString IncompleteMapText(const QString& mapFolder) {
  const QStringList files = InterruptedImports(mapFolder);
  if (files.isEmpty()) return {};
  return QStringLiteral("Map incomplete: the import of %1 was interrupted; places may show without roads and "
                        "routes may fail there until it is imported again")
      .arg(files.join(QStringLiteral(", ")));
}

}  // namespace korvian::mapserver
