#pragma once

// A test's hold on the jobs of a server process
// =============================================
// A test that must act while a job runs (cut the server off the bus, kill it, end the client)
// holds the job at a known step instead of hoping that the server is slower than itself. The
// process is started with GEOLOOM_JOB_HOLD=<file>; while <file> exists and names the job (its
// first line, as the job was armed: "StartImport", "StartNav") and the job has reported a status
// (its object's status since the job was armed) that contains the text of its second line (none:
// at once), the job takes no further step. The hold shows by
// <file>.held; removing <file> lets the job go on. Without the variable nothing is held.

#include <QString>

namespace korvian::mapserver {

class JobHold {
 public:
  // The hold named by this process's GEOLOOM_JOB_HOLD; holds nothing without it.
  static const JobHold& ofThisProcess();

  explicit JobHold(QString file) : file_(std::move(file)) {}

  // Whether the job of that name, which has reported that status (empty: none yet), is held now;
  // the first time it is, the hold is marked.
  bool holds(const QString& jobName, const QString& reported) const;

  static QString heldMarker(const QString& file) { return file + QStringLiteral(".held"); }

  // While held, a job looks for its release this often.
  static constexpr int kLookMs = 20;

 private:
  QString file_;
};

}  // namespace korvian::mapserver
