/*
 * Answers whether a job is held by reading the hold file anew at each call, so a removed file
 * frees the job at the next question.
 */
#include "common/run/job_hold.h"

#include <QFile>
#include <QFileInfo>

namespace korvian {

JobHold JobHold::fromEnvironment(const char* variable) { return JobHold(qEnvironmentVariable(variable)); }

bool JobHold::holds(const QString& jobName, const QString& reported) const {
  if (file_.isEmpty() || !QFileInfo::exists(file_)) return false;
  QFile named(file_);
  if (!named.open(QIODevice::ReadOnly)) return false;
  const QStringList lines = QString::fromUtf8(named.readAll()).split(u'\n');
  // split gives at least one entry even for an empty file, so first() is valid here.
  if (lines.first().trimmed() != jobName) return false;
  const QString awaited = lines.size() > 1 ? lines.at(1).trimmed() : QString();
  if (!awaited.isEmpty() && !reported.contains(awaited)) return false;
  const QString marker = heldMarker(file_);
  // Reached only once name and status fit, so the marker never shows for another job.
  if (!QFileInfo::exists(marker)) {
    QFile mark(marker);
    mark.open(QIODevice::WriteOnly);
  }
  return true;
}

}  // namespace korvian
