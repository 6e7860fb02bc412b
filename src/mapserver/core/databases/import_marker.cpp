/*
 * Records in the map folder which imports are at work and which ended badly. An ImportMarker holds
 * the running mark while it lives, and its owner reports the outcome through failed(),
 * interrupted() or completed(), which edit the incomplete mark. RecoverInterruptedImport turns a
 * running mark left behind into an entry of the incomplete mark, from which IncompleteMapText
 * makes the user's message.
 */
#include "mapserver/core/databases/import_marker.h"

#include "mapserver/core/databases/bare_tiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <set>
#include <vector>

namespace korvian::mapserver {
namespace {

const QString kRunningMark = QStringLiteral("Import.run");
const QString kIncompleteMark = QStringLiteral("Import.incomplete");
const QString kKeepNodeStore = QStringLiteral("keep");

// Map folders with a run of this process at work.
std::multiset<QString>& runningHere() {
  // A folder is held once per living ImportMarker, so that the end of one run does not hide
  // another on the same folder.
  static std::multiset<QString> folders;
  return folders;
}

// Different spellings of a path, such as "Maps/OSM" and "Maps/./OSM/", must give the same key.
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
  if (lines.isEmpty()) {
    QFile::remove(path);
    return;
  }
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

// An entry of the incomplete mark: the file, for a failed run followed by a tab and its error.
struct IncompleteEntry {
  QString file;
  QString error;  // empty: interrupted
};

// Only the first tab separates: "a.osm", a tab and "disk full" give the file and its error, while
// a line without a tab is an interrupted import.
IncompleteEntry entryOf(const QString& line) {
  const qsizetype tab = line.indexOf(u'\t');
  if (tab < 0) return {line, {}};
  return {line.left(tab).trimmed(), line.mid(tab + 1).trimmed()};
}

std::vector<IncompleteEntry> readEntries(const QString& mapFolder) {
  std::vector<IncompleteEntry> entries;
  for (const QString& line : readLines(QDir(mapFolder).filePath(kIncompleteMark))) entries.push_back(entryOf(line));
  return entries;
}

// The error on one line of the mark, at most kMaxErrorLength characters.
constexpr qsizetype kMaxErrorLength = 400;
// A line break inside the error would start a new entry. "disk full", a line break and "retry"
// become "disk full / retry".
QString oneLine(const QString& error) {
  QStringList parts;
  for (const QString& part : error.split(QRegularExpression(QStringLiteral("[\r\n\t]+")), Qt::SkipEmptyParts)) {
    if (!part.trimmed().isEmpty()) parts << part.trimmed();
  }
  QString line = parts.join(QStringLiteral(" / "));
  // A text of 450 characters keeps its first 397 and gets three dots, 400 in all.
  if (line.size() > kMaxErrorLength) line = line.left(kMaxErrorLength - 3) + QStringLiteral("...");
  return line;
}

// Lists the file in the incomplete mark, in place of what the mark said of it before: failed with
// its error, or interrupted when error is empty.
void markIncomplete(const QString& mapFolder, const QString& file, const QString& error = {}) {
  const QString path = QDir(mapFolder).filePath(kIncompleteMark);
  QStringList lines;
  bool listed = false;
  for (const QString& line : readLines(path)) {
    // The file's first entry is replaced where it stands and further ones are dropped, so the
    // order holds and the file is listed once.
    if (entryOf(line).file != file) {
      lines << line;
    } else if (!listed) {
      lines << (error.isEmpty() ? file : file + u'\t' + error);
      listed = true;
    }
  }
  if (!listed) lines << (error.isEmpty() ? file : file + u'\t' + error);
  writeLines(path, lines);
}

}  // namespace

// Keeps only the file's name, so the same extract matches its old entry when imported from another
// folder. The run is registered before the mark is written, so that RecoverInterruptedImport in
// this process does not take the mark for a killed import's.
ImportMarker::ImportMarker(QString mapFolder, const QString& file, bool keepsNodeStore)
    : mapFolder_(std::move(mapFolder)), file_(QFileInfo(file).fileName()) {
  runningHere().insert(keyOf(mapFolder_));
  QStringList lines{file_};
  if (keepsNodeStore) lines << kKeepNodeStore;
  writeLines(QDir(mapFolder_).filePath(kRunningMark), lines);
}

// Leaves the incomplete mark alone: a run whose outcome was not reported before this point changes
// nothing there.
ImportMarker::~ImportMarker() {
  // Erasing by iterator removes one entry; erasing by key would also drop the other runs on this
  // folder.
  runningHere().erase(runningHere().find(keyOf(mapFolder_)));
  if (runningHere().count(keyOf(mapFolder_)) == 0) QFile::remove(QDir(mapFolder_).filePath(kRunningMark));
}

void ImportMarker::failed(const QString& error) {
  const QString line = oneLine(error);
  // An error without text is written as "?", because an entry with an empty error reads as
  // interrupted.
  markIncomplete(mapFolder_, file_, line.isEmpty() ? QStringLiteral("?") : line);
}

void ImportMarker::interrupted() { markIncomplete(mapFolder_, file_); }

// Takes off whatever earlier runs left about this file; entries of other files stay.
void ImportMarker::completed() {
  const QString path = QDir(mapFolder_).filePath(kIncompleteMark);
  const QStringList lines = readLines(path);
  QStringList kept;
  for (const QString& line : lines) {
    if (entryOf(line).file != file_) kept << line;
  }
  if (kept.size() != lines.size()) writeLines(path, kept);
}

bool RecoverInterruptedImport(const QString& mapFolder) {
  if (runningHere().count(keyOf(mapFolder)) != 0) return false;
  const QString running = QDir(mapFolder).filePath(kRunningMark);
  const bool killed = QFileInfo::exists(running);
  if (killed) {
    const QStringList mark = readLines(running);
    // A run that asked to keep its node databases left "keep" in its mark, and they survive its
    // kill.
    if (!mark.contains(kKeepNodeStore)) removeNodeStore(mapFolder);
    // The import is listed before the running mark goes. A kill between the two steps leaves that
    // mark, and the next call lists the file again without doubling it.
    markIncomplete(mapFolder, mark.value(0, QStringLiteral("?")));
    QFile::remove(running);
  }
  // Runs even when no kill was found now, as long as the incomplete mark still lists a file.
  if (!InterruptedImports(mapFolder).isEmpty()) RemoveBareTiles(mapFolder);
  return killed;
}

// Failed imports are included as well as interrupted ones.
QStringList InterruptedImports(const QString& mapFolder) {
  QStringList files;
  for (const IncompleteEntry& entry : readEntries(mapFolder)) files << entry.file;
  return files;
}

QString IncompleteMapText(const QString& mapFolder) {
  QStringList interrupted;
  QStringList failed;
  for (const IncompleteEntry& entry : readEntries(mapFolder)) {
    if (entry.error.isEmpty()) {
      interrupted << entry.file;
    } else {
      failed << QStringLiteral("the import of %1 failed: %2").arg(entry.file, entry.error);
    }
  }
  if (interrupted.isEmpty() && failed.isEmpty()) return {};
  QStringList what;
  if (!interrupted.isEmpty()) {
    what << QStringLiteral("the import of %1 was interrupted").arg(interrupted.join(QStringLiteral(", ")));
  }
  what += failed;
  // One failed import is enough to choose the second wording, even if others were interrupted.
  const QString until = failed.isEmpty() ? QStringLiteral("it is imported again")
                                         : QStringLiteral("the file is imported without error");
  // Both values go into one arg call: with two calls in a row, a "%2" inside an error text would
  // be replaced too.
  return QStringLiteral("Map incomplete: %1; places may show without roads and routes may fail there until %2")
      .arg(what.join(QStringLiteral("; ")), until);
}

}  // namespace korvian::mapserver
