#pragma once

#include <QString>

#include "common/run/clock.h"

namespace korvian {

// The debug log of the main program: "DebugLog.Txt" and "DebugTxt.Txt" in the program folder,
// each opened for append and closed again on every call. Also holds the program-wide
// `DebugModus` flag; callers ask it before they write.
class DebugLog {
 public:
  explicit DebugLog(QString folder = QString(), const Clock& clock = systemClock());

  void setFolder(const QString& folder);
  const QString& folder() const { return folder_; }

  bool DebugModus() const { return debugModus_; }
  void setDebugModus(bool on) { debugModus_ = on; }

  // Appends "<short date> - <long time> :" + zeile as one line to DebugLog.Txt and, when text is
  // not empty, "<short date> - <long time>", a line break and text to DebugTxt.Txt (see
  // timeStamp). Failures are ignored. Afterwards pending events are processed (when an
  // application object exists).
  void DebugAusgabe(const QString& text, const QString& zeile) const;

  // The checkpoint line "Err: " + errorNumber + checkpointText (e.g. " / Code 5"), written only
  // in debug mode.
  void checkpoint(int errorNumber, const QString& checkpointText) const;

  // The line prefix "<short date> - <long time>" for the given moment, in the system locale's
  // forms (the long time without a time zone).
  static QString timeStamp(const QDateTime& moment);

 private:
  QString folder_;
  const Clock* clock_;
  bool debugModus_ = false;
};

// The log the main program writes to; the shell sets its folder and flag at start-up.
DebugLog& programDebugLog();

namespace SystemAPI {
// Writes to the program's log (programDebugLog()).
void DebugAusgabe(const QString& text, const QString& zeile);
}  // namespace SystemAPI

}  // namespace korvian
