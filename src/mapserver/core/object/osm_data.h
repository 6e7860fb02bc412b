#pragma once

// The map server core
// ===================
// One geoloom process serves every OSMData object (geoloom_main.cpp, ServerHost). All work runs
// on the process's one thread; long jobs run in slices on the object's own job timers
// (job_timer.h), so other clients are served meanwhile and one object's tick never runs another's
// job. A member called over the bus that starts such a job answers when the job ends.
//
// Databases and who holds them:
//   OSMData.mdb   one handle per process, exclusive towards other processes, shared by the
//                 objects (shared_database.h); an object's OSMDBMain(false) ends its own use.
//                 The rebuilds that delete it (ReOrgDB, ReCache(True)) are refused while
//                 another object still holds it.
//   OSMCache.tmp  one shared handle per object; closing compacts it unless it is open elsewhere.
//   tiles, TL1POI, TL1Relations  per object in its open-database cache (table_cache.h), closed
//                 when idle by the monotonic clock; a recordset handed out keeps its file open.
//   OSMCities.mdb, TL1Relations.mdb, OSMWayID.mdb  made empty beside the main database when
//                 missing (side_databases.h).
// Tables come from one maker (make_table.h, map_tables.h). Maintenance: VersionCheck (report
// files), CompactDir (in place, files open elsewhere left alone), ReOrgDB (overview rebuilt,
// LevelInfo boxes rewritten in one transaction per tile).

#include "common/run/clock.h"
#include "mapserver/core/client/osm_data_api.h"
#include "mapserver/core/databases/make_table.h"
#include "mapserver/core/databases/table_cache.h"
#include "mapserver/core/jobs/import_job.h"
#include "mapserver/core/jobs/job_timer.h"
#include "mapserver/core/jobs/route_planner_control.h"
#include "mapserver/core/records/map_objects.h"
#include "mapserver/core/records/object_collection.h"
#include "mapserver/core/reports/error_log.h"
#include "platform/dao/handles/dao.h"
#include "platform/dbus/release_hook.h"
#include "platform/dbus/remote_members.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace korvian::dao {
class BackgroundCompaction;
}

namespace korvian::mapserver {

// The box that holds no point: west +180, north -90, east -180, south +90 degrees (1/100000
// degree), so that every first request loads.
inline constexpr std::array<double, 4> kEmptyBox{18000000, -9000000, -18000000, 9000000};
// Display levels of the map.
inline constexpr int kLevelCount = 15;

// The version text of the server: major "." minor and revision written together (2.9.7 -> "2.97").
QString ServerVersionText(int major, int minor, int revision);
// This server's version text.
QString ServerVersion();

// The map server object: configuration properties set by its client, the main and display cache
// databases, the open-database cache and the error log, and the four job timers of its own.
// A plain QObject implementing OSMDataApi: the bus exports that interface, tests drive the
// object directly.
class OSMData : public OSMDataApi, public dbus::ReleaseHook {
  Q_OBJECT

 public:
  explicit OSMData(const Clock& clock = systemClock(), QObject* parent = nullptr);
  ~OSMData() override;

#define GEOLOOM_VALUE(Type, Name, member)             \
  Type Name() const override { return member; }       \
  void set##Name(dbus::SetterArgument<Type> value) override { member = value; }
  GEOLOOM_VALUE(QString, LastError, lastError_)
  GEOLOOM_VALUE(bool, ReadOnly, readOnly_)
  GEOLOOM_VALUE(bool, dmode, dmode_)
  GEOLOOM_VALUE(qint32, SystemMode, systemMode_)
  GEOLOOM_VALUE(bool, NoMaut, noMaut_)
  GEOLOOM_VALUE(QString, StatusTxt, statusTxt_)
  GEOLOOM_VALUE(QString, ImportLang, importLang_)
  GEOLOOM_VALUE(QString, POILang, poiLang_)
  GEOLOOM_VALUE(qint16, Routenwahl, routenwahl_)
  GEOLOOM_VALUE(bool, StopCache, stopCache_)
  GEOLOOM_VALUE(qint32, SetMaster, setMaster_)
#undef GEOLOOM_VALUE
  QString AktDir() const override { return aktDir_; }
  // A new program folder: an import a killed server left there is recovered at once, and on a
  // damaged or incomplete map LastError says so ("Map damaged: ...", "Map incomplete: ..."), so
  // the client sees it on start.
  void setAktDir(dbus::SetterArgument<QString> value) override;
  quint8 OSMCacheOpen() const override { return cacheState_; }

  // Members offered to clients in the original interface that no client of this system uses.
  QString UpdateOSMDate;
  QString UpdateVersion;
  double AktNodeID = 0;
  // File of the main database; set to Maps/OSM/OSMData.mdb of AktDir when empty at opening.
  QString DBFile;
  bool CompactRun = false;
  bool StopOSM = false;

  // Appends an entry to the error log (StatusTxt, LastError, the text and the import line).
  void FehlerLog(const QString& errorTxt = {});
  // Empties the working state: the object collection, the cached boxes (back to the empty box),
  // LastError and DBChangeList; the databases and the cached tables stay open.
  void Clear();
  // After a failed import: closes the object's databases, drops what the written files could not
  // take and the failure kept for them (a full disk), and empties the cached boxes and the
  // compaction queue, so that the object's next job starts as a new object's would.
  void DropDatabases(const QStringList& writtenFiles);
  // Appends the text to a file in UTF-8, code unit by code unit (UTF8Char); a file error is
  // thrown (VbError 75).
  void Outfile(const QString& fileTxt, const QString& outTxt) const;
  // The route search's debug list: a line of the debug log in Data/Debug, in debug mode only.
  void DebugList(const QString& line) const;
  // The failure of a job that ended after its client let go: a line of the error log and, when
  // the session bus offers notifications, a desktop notice (never a modal box).
  void ReportReleasedFailure(const QString& text);
  // A Yes/No question to the operator (master-data mode only): true for Yes. The server has no
  // window of its own, so without a question set the answer is No and is written to the error log.
  using Question = std::function<bool(const QString& title, const QString& text)>;
  void setQuestion(Question question) { question_ = std::move(question); }
  bool Ask(const QString& title, const QString& text);

  // Parsed map objects between the import's handlers and writers (object_collection.h).
  MapObjectCollection ObjectCollection;
  // Per display level 1 to 15 the box the display cache holds: columns 1 to 4 west, north, east,
  // south in 1/100000 degree; 0, 5 and 6 belong to the cache loader; row 0 is scratch space.
  std::array<std::array<double, 7>, kLevelCount + 1> CacheLevelBox{};
  // Box of the last display-cache pass: west, north, east, south.
  std::array<double, 4> LastCacheBox = kEmptyBox;

  // Opens (true) or closes and compacts (false) the display cache database; true when the call
  // ended without an engine error. A call with true while the cache is open closes it.
  bool OSMDBCache(bool& OpenClose) override;
  bool OSMDBCache(bool&& openClose) { return OSMDBCache(openClose); }
  // Opens (creating or upgrading it) or closes the main database. Objects of this process
  // share one handle; closing ends only this object's use.
  void OSMDBMain(bool openClose);
  int MainDBState() const { return mainState_; }
  // Closes this object's use of the main database and deletes its file, for a rebuild from the
  // tiles. Refused (false, the file kept) while another object of the process, or a recordset
  // handed out, still holds it: they would go on writing into the deleted file. The reason is in
  // MainDBInUseText.
  bool DeleteMainDB();
  static QString MainDBInUseText();
  dao::Database* MainDB() const { return mainDb_.get(); }

  // The one access to the map databases (see table_cache.h for names, modes and the idle pass).
  TableRecord OpenTableRecord(const QString& tabName, const QString& sqlText, int modus = 1,
                              int duration = 120);
  const TableCache& tables() const { return tables_; }

  // The maintenance jobs run on TimerJobs; called in-process they return once the job is armed
  // and jobEnded reports its end. One at a time: another is refused with VbError 10.
  // Writes the version report of the map databases and raises WorkEnde 15. An error that ends
  // it (a report folder missing, a main database without InfoDB row) sets LastError, is raised
  // as VbError (or answers the call with it) and raises no event.
  void VersionCheck() override;

  // Compacts the main database and every TL*.mdb of the map folder (queued in DBChangeList);
  // ends with StatusTxt empty and the main database closed. A file open anywhere is left as it
  // is and named in LastError.
  void CompactDir() override;
  // Rebuilds the main database from the tile databases (overview of the levels 1 to 6, named
  // nodes) and recomputes each tile's LevelInfo boxes; its reply is the way rows read, 0 when it
  // failed (LastError "Error by Rebuild DB / "...). Ends with the compaction of all files.
  // Returns 0 when the job is armed, the main database cannot be made or another object holds
  // it (refused, no job armed).
  qint32 ReOrgDB() override;
  // Compacts one file (the main database when empty, closing it) and, when slot 0 of
  // DBChangeList is due, every queued file, at once (compaction_run.h runs it in steps).
  // Returns the names of the files left uncompacted.
  QStringList CompactDB(const QString& fileName = {});
  // Compacts one file in place; false when the engine refused it (lastCompactError).
  bool compactFile(const QString& file);
  // Starts compacting one file in place on a worker thread; nullptr when there is nothing to
  // compact or the engine refused at once (lastCompactError tells).
  std::unique_ptr<dao::BackgroundCompaction> startCompaction(const QString& file);
  // Waits for the end of a compaction started so; false when it failed (lastCompactError).
  bool endCompaction(dao::BackgroundCompaction& compaction);
  // Queues a written database file for the next compaction run, once per exact path.
  void AddChangedDB(const QString& fileName);
  // Slot 0: "Go" when a run is due; then the queued files.
  QStringList DBChangeList{QString()};
  // Engine error of the last compaction attempt (0: none).
  int lastCompactError() const { return lastCompactError_; }

  // The OSM import (osm_data_import.cpp): a direct ImportOSM answers when its run ends (by
  // delayed reply on the bus), StartImport runs it on the import timer and raises WorkEnde 2.
  // The run itself comes from the factory the process sets (mapserver/import).
  bool ImportOSM(const QString& XMLFileName) override;
  void StartImport(const QString& XMLImportFile) override;
  static void setImportJobFactory(ImportJobFactory factory);
  bool ImportRunning() const { return !importRun_.expired(); }
  // The display cache's side of the import's end (idle until the display cache sets it).
  DisplayCacheControl& displayCache() { return *displayCache_; }
  void setDisplayCache(DisplayCacheControl* control);
  // Objects created after this call make their display cache with the factory.
  static void setDisplayCacheFactory(DisplayCacheFactory factory);

  // The display cache members of the interface, handled by the display cache.
  void SetZielBild(double TopLon, double TopLat, double BotLon, double BotLat, qint16 Level) override;
  void StartCache(qint16 Zeit) override;
  void StartLoadStreets() override;
  // The open display cache database (not set while OSMCacheOpen is not 1).
  dao::Database CacheDB() const { return cacheDb_; }
  // Name of the map database whose file the cache loaders last found ("OSMData" or a tile name).
  QString LastTileFound;

  // Name and postal code of a street into Way, from Streets of the tile TabName; StreetID is the
  // composite street number ("1", five digits of the street, four flag digits) or the plain
  // number of the street in its tile. Way.StreetTyp becomes the composite number of the street
  // found (the flags of a composite number when none is found). Errors go to LastError.
  void LoadStreetID(double StreetID, const QString& TabName, col_WayID& Way);

  // The route planner (osm_data_route.cpp): StartNav and EndID as the interface describes them;
  // the planning itself comes from the factory the process sets (mapserver/routing).
  void StartNav(qint32 StartLon, qint32 EndLon, qint32 StartLat, qint32 EndLat, qint32 GPSRichtung,
                double StartNodeID, double EndNodeID) override;
  void StartNav(qint32 startLon, qint32 endLon, qint32 startLat, qint32 endLat, qint32 gpsRichtung) {
    StartNav(startLon, endLon, startLat, endLat, gpsRichtung, 0, 0);
  }
  RouteResult EndID() const override;
  bool NavReRoute(double NodeID, quint8 RouteDo) override;
  // Rebuilds the level and street caches of the main database from the tiles (SelfRun: a full
  // rebuild from a new main database, refused while another object holds it) as the maintenance
  // job; its reply is the rows read and SelfRun. Called in-process it returns 0 once the job is
  // armed.
  qint32 ReCache(bool& SelfRun) override;
  RoutePlannerControl& routePlanner() { return *routePlanner_; }
  // Objects created after this call make their route planner with the factory.
  static void setRoutePlannerFactory(RoutePlannerFactory factory);

  // Makes tables of a mode (map_tables.h); failures are appended to LastError and counted.
  int MakeTable(int mode, dao::Database& db, const QString& fileName = {});

  // The client let go: closes the object down at once unless a job is armed or running, in
  // which case the job's end closes it down (true: closed down now).
  bool Release();
  // The bus host's release: done() is called once the object has closed down.
  void release(std::function<void()> done) override;
  // Ends the object after the running job: sets StopAfterJob and arms Timer1, whose next tick
  // closes the object down when no job is left.
  void StopAfter() override;
  bool StopAfterJob() const { return stopAfterJob_; }
  // Whether a job is armed (a timer or a waiting import) or running.
  bool JobPending() const;

  // The job timers (job_timer.h): display cache, import, route search, street names, and the
  // maintenance jobs (VersionCheck, CompactDir, ReOrgDB). Each runs only this object's jobs.
  JobTimer& Timer1() { return timer1_; }
  JobTimer& TimerImport() { return timerImport_; }
  JobTimer& TimerNav() { return timerNav_; }
  JobTimer& TimerStreets() { return timerStreets_; }
  JobTimer& TimerJobs() { return timerJobs_; }
  QString ImportFile;
  qint64 ImportLine = 0;
  const Clock& clock() const { return *clock_; }
  QString mapFolder() const;

 signals:
  // The object has closed down; its host may delete it.
  void closedDown();
  // A job ended: the values of its reply, or the error that ended it (values empty then).
  void jobEnded(const QList<QVariant>& values, const QString& error);

 private:
  void closeDown();
  void emptyCacheBoxes();
  // Arms a job on one of this object's timers; a member called over the bus answers at its end.
  void armJob(JobTimer& timer, MapJob job, const QString& name);
  void jobTimerTicked(const std::optional<QList<QVariant>>& values, const VbError* error);
  JobTimer::EndedHandler ticked() {
    return [this](const std::optional<QList<QVariant>>& values, const VbError* error) { jobTimerTicked(values, error); };
  }
  std::function<QString()> statusReader() const {
    return [this] { return statusTxt_; };
  }
  // Gives the main database the tables and version row of this version (-1: a new one).
  void setDatabase(dao::Database& db, double version);
  // Once per object and folder (at AktDir and at its first opening of the main database):
  // recovers from an import that a killed server left in the map folder. The damaged and the
  // incomplete map's message, or empty.
  QString checkImportMarks();
  // LastError of OpenTableRecord for a file the engine cannot read as a database.
  QString damagedDatabaseMet(const QString& tabName, const VbError& error);
  void openMainFile();
  bool openCacheFile(const QString& path);
  SchemaContext schemaContext();
  QString importRefusal(const QString& file) const;
  // The import of file as a job; ended hears whether it succeeded before the job answers.
  MapJob importJob(const QString& file, std::function<void(bool)> ended);
  void makeRoutePlanner();

  const Clock* clock_;
  ErrorLog errorLog_;
  TableCache tables_;
  std::shared_ptr<dao::Database> mainDb_;
  int mainState_ = 0;
  dao::Database cacheDb_;
  quint8 cacheState_ = 0;
  QString lastError_;
  QString aktDir_;
  bool readOnly_ = false;
  bool dmode_ = false;
  qint32 systemMode_ = 0;
  bool noMaut_ = false;
  QString statusTxt_;
  QString importLang_;
  QString poiLang_;
  qint16 routenwahl_ = 0;
  bool stopCache_ = false;
  qint32 setMaster_ = 0;
  bool stopAfterJob_ = false;
  int lastCompactError_ = 0;
  bool closed_ = false;
  bool closingDown_ = false;
  bool importMarksChecked_ = false;
  bool mainOpenedBefore_ = false;
  JobTimer timer1_;
  JobTimer timerImport_;
  JobTimer timerNav_;
  JobTimer timerStreets_;
  JobTimer timerJobs_;
  std::weak_ptr<ImportJob> importRun_;  // the running import, owned by its job
  DisplayCacheControl* displayCache_ = nullptr;
  std::unique_ptr<DisplayCacheControl> ownDisplayCache_;
  std::unique_ptr<RoutePlannerControl> routePlanner_;
  Question question_;
};

}  // namespace korvian::mapserver
