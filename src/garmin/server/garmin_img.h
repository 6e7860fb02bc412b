#pragma once

#include "common/run/clock.h"
#include "common/run/job_hold.h"
#include "garmin/img/huge_binary_file.h"
#include "garmin/img/img_map.h"
#include "garmin/server/cache_database.h"
#include "garmin/server/cache_eviction.h"
#include "garmin/server/cache_store.h"
#include "garmin/server/garmin_img_api.h"
#include "platform/dao/handles/dao.h"
#include "platform/dbus/release_hook.h"

#include <QElapsedTimer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace korvian::garmin {

// The variable under which a test names its hold on the view runs of a map reader process
// (common/run/job_hold.h): a run started by "SetZielBild" is held once it has reported
// "Subdivision cached", at the check that follows a stored subdivision or an object.
inline constexpr char kJobHoldVariable[] = "MAPQUARRY_JOB_HOLD";

// The Garmin map reader object: opens an IMG map with its per-map database and caches the
// objects of the requested views in GarminCache.tmp. Every job runs on a timer of the object
// and lets events run between subdivisions; the flags below keep the jobs from overlapping.
// All state is the object's own, so one process serves several objects.
class Garmin_IMG final : public GarminImgApi, public dbus::ReleaseHook {
  Q_OBJECT

 public:
  // `password` protects the cache and the per-map databases (garminDatabasePassword()).
  Garmin_IMG(QString password, const Clock& clock = systemClock(), QObject* parent = nullptr);
  ~Garmin_IMG() override;

  QString AktDir() const override { return aktDir_; }
  // A relative folder is refused with event 5.
  void setAktDir(const QString& folder) override;
  QString StatusTxt() const override { return statusTxt_; }
  quint8 FileReady() const override { return fileReady_; }
  void setFileReady(quint8 state) override { fileReady_ = state; }
  QList<bool> IMG_Levels() const override;

  void OpenGarminFile(const QString& FileName) override;
  void SetZielBild(double TopLon, double TopLat, double BotLon, double BotLat, qint16 Level) override;
  void Search(quint8 Modus) override { searchMode_ = Modus; }

  // Leaves the running job at its next check; says done once it has returned.
  void release(std::function<void()> done) override;

  // Read by the server itself and by tests; not exported.
  const QString& LastError() const { return lastError_; }
  bool FileError() const { return fileError_; }
  const QString& TxtDescription() const { return txtDescription_; }
  float LeftLon() const { return leftLon_; }
  float RightLon() const { return rightLon_; }
  float TopLat() const { return topLat_; }
  float BotLat() const { return botLat_; }
  // 0 no per-map database, 1 created by the last open, 2 a known one served the last open.
  int MapDBState() const { return mapDBState_; }
  bool JobRunning() const { return jobRunning_; }
  // Whether the eviction's next tick is due (armed by a view run that brought nothing new).
  bool EvictionPending() const { return evictionTimer_.isActive(); }
  // How long after a view run that brought nothing new the eviction runs (60 s).
  void setEvictionDelayMs(int ms) { evictionTimer_.setInterval(ms); }
  // How long after an open the place index starts (3 s).
  void setIndexStartDelayMs(int ms) { indexStartDelayMs_ = ms; }

 private:
  QString connectText() const;  // ";PWD=" and the password
  void openTick();
  void openMapDatabase();
  void openCacheForMap();
  void createMapDatabaseFile();
  void ReadGarminHead();
  void ResetData();
  void closeCache();
  void makeStore();
  void viewTick();
  void evictionTick();
  void compactCache();
  void indexTick();
  void indexStep(dao::Database& db);
  void finishIndex(dao::Database& db);
  quint8 ShowGarmin(int level, const ViewBox& box);
  bool feedsPlaceIndex(const Garmin_TRE& tre) const;
  void showAndIndexTile(const QString& name, Garmin_TRE& tre, int level, const ViewBox& box);
  void raise(quint8 code, const QString& text);
  bool stopAfterEvents();
  void waitWhileHeld();
  void finishJob();

  const QString password_;
  const Clock& clock_;
  QString aktDir_;
  QString statusTxt_;
  QString lastError_;
  QString txtDescription_;
  quint8 fileReady_ = 0;
  bool fileError_ = false;
  float leftLon_ = 180, rightLon_ = -180, topLat_ = -90, botLat_ = 90;

  QString pendingFile_;
  QString imgFileName_;
  QString mapDBPath_;
  int mapDBState_ = 0;
  std::optional<dao::Database> mapDB_;
  std::optional<dao::Database> cacheDB_;
  std::unique_ptr<CacheHold> cacheHold_;
  HugeBinaryFile imgFile_;
  std::unique_ptr<ImgMap> map_;
  std::unique_ptr<CacheStore> store_;
  std::array<bool, 16> levelUsed_{};
  int subFileCount_ = 0;
  bool levelsReported_ = false;

  double viewTopLon_ = 0, viewTopLat_ = 0, viewBotLon_ = 0, viewBotLat_ = 0;
  int viewLevel_ = 0;
  quint8 searchMode_ = 0;
  bool jobRunning_ = false;
  bool stopRequest_ = false;
  std::function<void()> releaseDone_;  // set once released while a job ran
  bool released_ = false;
  QElapsedTimer lastPump_;  // events run at most every 20 ms while a run decodes
  long long storedBeforeRun_ = 0;  // the store's count of subdivisions when the view run began
  const JobHold viewHold_ = JobHold::fromEnvironment(kJobHoldVariable);

  QTimer viewTimer_;  // Timer1: one run per arming
  QTimer openTimer_;  // Timer2: every 50 ms until the open can proceed
  QTimer evictionTimer_;  // Timer3: 60 s after a view run that brought nothing new
  CacheEviction eviction_;
  QTimer indexTimer_;  // Timer4: the place index, one tile per tick
  enum class IndexState { Idle, Work, Done } indexState_ = IndexState::Idle;
  int indexStartDelayMs_ = 3000;
};

}  // namespace korvian::garmin
