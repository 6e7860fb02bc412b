/*
 * Appends entries to the map server's debug log and moves the file aside once it has grown too
 * large. The size is checked after each entry, so the entry that crosses the limit still goes into
 * the old file.
 */
#include "mapserver/core/reports/error_log.h"

#include "common/run/debug_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace korvian::mapserver {
namespace {

constexpr qint64 kRollOverMegabytes = 50;

void rollOver(const QString& file, const Clock& clock) {
  // Whole megabytes are compared: 50,999,999 bytes give 50 and stay, 51,000,000 give 51 and roll
  // over.
  if (QFileInfo(file).size() / 1000000 <= kRollOverMegabytes) return;
  // The tick is cut to 10 seconds, so 123,456 ms gives DebugOSM_12.txt.
  const QString renamed = QFileInfo(file).dir().filePath(
      QStringLiteral("DebugOSM_%1.txt").arg(std::llabs(clock.tickMs() / 10000)));
  // QFile::rename doesn't replace an existing file. If the name is taken, the log stays in place
  // and the next entry tries again.
  QFile::rename(file, renamed);
}

}  // namespace

QString ErrorLog::path(const QString& aktDir) {
  return QDir(aktDir).filePath(QStringLiteral("Data/Debug/DebugOSM.txt"));
}

void ErrorLog::append(const QString& aktDir, const QString& status, const QString& error,
                      const QString& tail) const {
  // A program folder seeded from the shipped data has no Data/Debug yet: it is made, inside an
  // existing program folder only.
  if (aktDir.isEmpty() || !QDir(aktDir).exists() || !QDir(aktDir).mkpath(QStringLiteral("Data/Debug"))) return;
  const QString file = path(aktDir);
  QFile log(file);
  if (!log.open(QIODevice::Append | QIODevice::Text)) return;
  const QString entry = QStringLiteral("OSM - ") + DebugLog::timeStamp(clock_->now()) +
                        QStringLiteral(" : ") + status + QStringLiteral(" // Error: ") + error +
                        tail + QStringLiteral("\n\n");
  log.write(entry.toUtf8());
  // Closing writes out buffered bytes, so that rollOver sees the full size.
  log.close();
  rollOver(file, *clock_);
}

QString ErrorLogDetails(const QString& info, qint64 importLine) {
  return QStringLiteral(" / Info: ") + info + QStringLiteral(" / ImportLine: ") +
         QString::number(importLine);
}

}  // namespace korvian::mapserver
