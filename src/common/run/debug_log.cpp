/*
 * Appends stamped lines to the log files of one folder and then lets pending Qt events run.
 * checkpoint asks for debug mode before it calls DebugAusgabe, while a direct call writes without
 * asking. The SystemAPI function forwards to the one program-wide log.
 */
#include "common/run/debug_log.h"

#include "common/vb/vb_format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace korvian {
namespace {

void appendTo(const QString& path, const QString& text) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    file.write(text.toUtf8());
  }
}

}  // namespace

DebugLog::DebugLog(QString folder, const Clock& clock)
    : folder_(std::move(folder)), clock_(&clock) {}

void DebugLog::setFolder(const QString& folder) { folder_ = folder; }

QString DebugLog::timeStamp(const QDateTime& moment) {
  return Format(moment, QStringLiteral("Short Date")) + QStringLiteral(" - ") +
         Format(moment, QStringLiteral("Long Time"));
}

void DebugLog::DebugAusgabe(const QString& text, const QString& zeile) const {
  // An empty QDir path means the working folder, so an unset folder must be caught before the
  // files are named.
  if (!folder_.isEmpty()) {
    // One reading of the clock serves both files, so a block and its line can be matched by their
    // stamp.
    const QString stamp = timeStamp(clock_->now());
    const QDir folder(folder_);
    if (!text.isEmpty()) {
      appendTo(folder.filePath(QStringLiteral("DebugTxt.Txt")), stamp + u'\n' + text + u'\n');
    }
    appendTo(folder.filePath(QStringLiteral("DebugLog.Txt")),
             stamp + QStringLiteral(" :") + zeile + u'\n');
  }
  // Runs even when nothing was written. Handlers may log again from here; both files are closed by
  // then.
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::processEvents();
  }
}

void DebugLog::checkpoint(int errorNumber, const QString& checkpointText) const {
  if (debugModus_) {
    DebugAusgabe(QString(),
                 QStringLiteral("Err: ") + QString::number(errorNumber) + checkpointText);
  }
}

DebugLog& programDebugLog() {
  static DebugLog log;
  return log;
}

namespace SystemAPI {

void DebugAusgabe(const QString& text, const QString& zeile) {
  programDebugLog().DebugAusgabe(text, zeile);
}

}  // namespace SystemAPI
}  // namespace korvian
