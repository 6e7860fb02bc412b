#pragma once

#include "common/run/clock.h"

#include <QString>

namespace korvian::mapserver {

// The map server's error log AktDir/Data/Debug/DebugOSM.txt: one entry per call, an empty line
// between entries. From 51,000,000 bytes on the file is renamed DebugOSM_<tick / 10 s>.txt and
// the next entry starts a new file. Nothing is written when the folder is missing; failures are
// ignored.
class ErrorLog {
 public:
  ErrorLog(const Clock& clock) : clock_(&clock) {}

  static QString path(const QString& aktDir);

  // "OSM - <date time> : <status> // Error: <error>" followed by tail (may be empty).
  void append(const QString& aktDir, const QString& status, const QString& error,
              const QString& tail) const;

 private:
  const Clock* clock_;
};

// The tail of a full entry: " / Info: <info> / ImportLine: <line>".
QString ErrorLogDetails(const QString& info, qint64 importLine);

}  // namespace korvian::mapserver
