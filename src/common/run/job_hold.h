#pragma once

// A test's hold on the jobs of a server process
// =============================================
// A test that must act while a job runs (cut the server off the bus, kill it, end the client,
// release the object) holds the job at a known step instead of hoping that the server is slower
// than itself. Each server reads the hold's file from a variable of its own environment
// (GEOLOOM_JOB_HOLD, MAPQUARRY_JOB_HOLD); while that file exists and names the job (its first
// line, as the job was started: "StartImport", "StartNav", "SetZielBild") and the job has
// reported a status that contains the text of its second line (none: at once), the job takes no
// further step. The hold shows by <file>.held; removing <file> lets the job go on. Without the
// variable nothing is held and nothing is read.

#include <QString>

namespace korvian {

class JobHold {
 public:
  // The hold named by that variable of this process's environment; holds nothing without it.
  static JobHold fromEnvironment(const char* variable);

  explicit JobHold(QString file) : file_(std::move(file)) {}

  // Whether a test's variable named a hold at all.
  bool armed() const { return !file_.isEmpty(); }
  // Whether the job of that name, which has reported that status (empty: none yet), is held now;
  // the first time it is, the hold is marked.
  bool holds(const QString& jobName, const QString& reported) const;

  static QString heldMarker(const QString& file) { return file + QStringLiteral(".held"); }

  // While held, a job looks for its release this often.
  static constexpr int kLookMs = 20;

 private:
  QString file_;
};

}  // namespace korvian
