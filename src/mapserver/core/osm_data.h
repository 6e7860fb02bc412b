#pragma once

#include "common/clock.h"
#include "mapserver/core/error_log.h"
#include "mapserver/core/make_table.h"
#include "mapserver/core/table_cache.h"
#include "platform/dao/dao.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace korvian::mapserver {

// The version text of the server: major "." minor and revision written together (2.9.7 -> "2.97").
QString ServerVersionText(int major, int minor, int revision);
// This server's version text.
QString ServerVersion();

// The map server object: configuration properties set by its client, the main and display cache
// databases, the open-database cache and the error log, and the four job timers of its own.
// A plain QObject: the bus adaptor exports it, tests drive it directly.
class OSMData : public QObject {
  Q_OBJECT

 public:
  explicit OSMData(const Clock& clock = systemClock(), QObject* parent = nullptr);
  ~OSMData() override;

  // Configuration and state properties (plain values).
  QString LastError;
  QString AktDir;
  bool ReadOnly = false;
  bool dmode = false;
  int SystemMode = 0;
  bool NoMaut = false;
  QString StatusTxt;
  QString ImportLang;
  QString POILang;
  QString UpdateOSMDate;
  QString UpdateVersion;
  QString DBFile;
  double AktNodeID = 0;
  int Routenwahl = 0;
  bool CompactRun = false;
  bool StopCache = false;
  bool StopOSM = false;
  void setSetMaster(int code) { setMaster_ = code; }
  int OSMCacheOpen() const { return cacheState_; }

  // Appends an entry to the error log (StatusTxt, LastError, the text and the import line).
  void FehlerLog(const QString& errorTxt = {});
  // Empties the working state: LastError and the per-request marks; the databases stay open.
  void Clear();

  // Opens (true) or closes and compacts (false) the display cache database; true when the call
  // ended without an engine error. A call with true while the cache is open closes it.
  bool OSMDBCache(bool openClose);
  // Opens (creating or upgrading it) or closes the main database. Objects of this process
  // share one handle; closing ends only this object's use.
  void OSMDBMain(bool openClose);
  int MainDBState() const { return mainState_; }
  dao::Database* MainDB() const { return mainDb_.get(); }

  // The one access to the map databases (see table_cache.h for names, modes and the idle pass).
  TableRecord OpenTableRecord(const QString& tabName, const QString& sqlText, int modus = 1,
                              int duration = 120);
  const TableCache& tables() const { return tables_; }

  // Writes the version report of the map databases and raises WorkEnde 15. An error that ends
  // it (a report folder missing, a main database without InfoDB row) sets LastError, is raised
  // as VbError and raises no event.
  void VersionCheck();

  // Makes tables of a mode (map_tables.h); failures are appended to LastError.
  void MakeTable(int mode, dao::Database& db, const QString& fileName = {});

  // The client let go: closes the object down at once unless a job is pending or running, in
  // which case the job's end closes it down (true: closed down now).
  bool Release();
  bool StopAfterJob() const { return stopAfterJob_; }
  // Whether a job is armed (a timer or a waiting import) or running.
  bool JobPending() const;

  // Job bookkeeping for the timers' handlers: a job marks its run, and its end closes a released
  // object down.
  void beginJob() { ++runningJobs_; }
  void endJob();

  QTimer& Timer1() { return timer1_; }
  QTimer& TimerImport() { return timerImport_; }
  QTimer& TimerNav() { return timerNav_; }
  QTimer& TimerStreets() { return timerStreets_; }
  QString ImportFile;
  qint64 ImportLine = 0;
  const Clock& clock() const { return *clock_; }
  QString mapFolder() const;

 signals:
  void WorkEnde(int Ergebnis, const QString& Text);
  // The object has closed down; its host may delete it.
  void closedDown();

 private:
  void closeDown();
  void runVersionCheck();
  void setDatabase(double version);
  void openMainFile();
  bool openCacheFile(const QString& path);
  SchemaContext schemaContext();

  const Clock* clock_;
  ErrorLog errorLog_;
  TableCache tables_;
  std::shared_ptr<dao::Database> mainDb_;
  int mainState_ = 0;
  dao::Database cacheDb_;
  int cacheState_ = 0;
  int setMaster_ = 0;
  bool stopAfterJob_ = false;
  bool closed_ = false;
  int runningJobs_ = 0;
  QTimer timer1_;
  QTimer timerImport_;
  QTimer timerNav_;
  QTimer timerStreets_;
};

}  // namespace korvian::mapserver
