/*
 * Builds the object's timers, display cache and route planner, and decides when the object may
 * end. A job armed through armJob reports to jobTimerTicked, which records an error, emits
 * jobEnded and, if an end was asked for, closes the object down once nothing is pending. Release
 * and StopAfter ask for that end through stopAfterJob_. closeDown does its work once, whether it
 * is reached from a tick, from Release or from the destructor, and emits closedDown as its last
 * act.
 */
#include "mapserver/core/object/osm_data.h"

#include "common/run/debug_log.h"
#include "mapserver/core/jobs/server_helpers.h"
#include "mapserver/core/reports/desktop_notice.h"
#include "platform/dao/connection/discard.h"
#include "platform/dbus/server_host.h"

#include <QDir>
#include <QFile>

namespace korvian::mapserver {
namespace {

// The program version the server reports: 2.9.7.
constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 9;
constexpr int kVersionRevision = 7;

// Delays before a job's first tick; between the slices of a running job the timer's interval is 0
// instead.
constexpr int kTimer1Ms = 500;
constexpr int kTimerImportMs = 750;
constexpr int kTimerNavMs = 200;
constexpr int kTimerStreetsMs = 120;
constexpr int kTimerJobsMs = 0;

// A function-local static exists from the first call on, whether the setter or a constructor comes
// first.
DisplayCacheFactory& displayCacheFactory() {
  static DisplayCacheFactory factory;
  return factory;
}

}  // namespace

void OSMData::setDisplayCacheFactory(DisplayCacheFactory factory) { displayCacheFactory() = std::move(factory); }

void OSMData::SetZielBild(double TopLon, double TopLat, double BotLon, double BotLat, qint16 Level) {
  displayCache_->SetZielBild(TopLon, TopLat, BotLon, BotLat, Level);
}

void OSMData::StartCache(qint16 Zeit) { displayCache_->StartCache(Zeit); }

void OSMData::StartLoadStreets() { displayCache_->StartLoadStreets(); }

QString ServerVersionText(int major, int minor, int revision) {
  return QStringLiteral("%1.%2%3").arg(major).arg(minor).arg(revision);
}

QString ServerVersion() { return ServerVersionText(kVersionMajor, kVersionMinor, kVersionRevision); }

OSMData::OSMData(const Clock& clock, QObject* parent)
    : OSMDataApi(parent),
      clock_(&clock),
      errorLog_(clock),
      tables_(clock),
      timer1_(kTimer1Ms, ticked(), statusReader()),
      timerImport_(kTimerImportMs, ticked(), statusReader()),
      timerNav_(kTimerNavMs, ticked(), statusReader()),
      timerStreets_(kTimerStreetsMs, ticked(), statusReader()),
      timerJobs_(kTimerJobsMs, ticked(), statusReader()) {
  emptyCacheBoxes();
  // Set before the factory is asked, so the object has a display cache control while the real one
  // is being built, and keeps it when there is no factory.
  setDisplayCache(nullptr);
  if (displayCacheFactory()) {
    // The factory receives an object whose route planner is not made yet, so it must not call
    // routePlanner().
    ownDisplayCache_ = displayCacheFactory()(*this);
    setDisplayCache(ownDisplayCache_.get());
  }
  makeRoutePlanner();
}

OSMData::~OSMData() { closeDown(); }

QString OSMData::mapFolder() const { return QDir(aktDir_).filePath(QStringLiteral("Maps/OSM")); }

SchemaContext OSMData::schemaContext() {
  return {lastError_, ServerVersion(), clock_->now().date(), {}};
}

int OSMData::MakeTable(int mode, dao::Database& db, const QString& fileName) {
  SchemaContext context = schemaContext();
  return mapserver::MakeTable(mode, db, fileName, context);
}

void OSMData::FehlerLog(const QString& errorTxt) {
  errorLog_.append(aktDir_, statusTxt_, lastError_, ErrorLogDetails(errorTxt, ImportLine));
}

void OSMData::emptyCacheBoxes() {
  LastCacheBox = kEmptyBox;
  for (int level = 1; level <= kLevelCount; ++level) {
    CacheLevelBox[level] = {0, kEmptyBox[0], kEmptyBox[1], kEmptyBox[2], kEmptyBox[3], 0, 0};
  }
}

void OSMData::Clear() {
  ObjectCollection = MapObjectCollection();
  emptyCacheBoxes();
  lastError_.clear();
  // One empty entry, not an empty list: slot 0 is the flag of a due run, and CompactionRun reads
  // it without checking the size.
  DBChangeList = QStringList{QString()};
}

void OSMData::DropDatabases(const QStringList& writtenFiles) {
  tables_.closeAll();
  if (mainState_ == 1) {
    // Gives up only this object's share; another object that holds the same handle keeps the
    // database open.
    mainDb_.reset();
    mainState_ = 0;
  }
  for (const QString& file : writtenFiles) dao::DiscardPendingWrites(file);
  ObjectCollection = MapObjectCollection();
  emptyCacheBoxes();
  DBChangeList = QStringList{QString()};
}

void OSMData::Outfile(const QString& fileTxt, const QString& outTxt) const {
  QByteArray bytes;
  for (const QChar unit : outTxt) bytes += UTF8Char(unit.unicode());
  QFile file(fileTxt);
  // Append creates a missing file but not a missing folder. A failed open and a short write, as on
  // a full disk, both end in error 75.
  if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size()) {
    throw VbError(75, QStringLiteral("Path/File access error: ") + fileTxt);
  }
}

void OSMData::DebugList(const QString& line) const {
  if (dmode_) DebugLog(QDir(aktDir_).filePath(QStringLiteral("Data/Debug")), *clock_).DebugAusgabe({}, line);
}

void OSMData::ReportReleasedFailure(const QString& text) {
  FehlerLog(text);
  sendDesktopNotice(dbus::serverBus(), QStringLiteral("OSM Import"), text);
}

bool OSMData::Ask(const QString& title, const QString& text) {
  if (question_) return question_(title, text);
  FehlerLog(QStringLiteral("%1: %2 - No").arg(title, text));
  return false;
}

bool OSMData::JobPending() const {
  // A timer that runs without a job counts as pending too, because StopAfter starts timer1_ that
  // way. Its tick stops the timer before the ended handler asks, so that tick does not find itself
  // pending.
  const auto pending = [](const JobTimer& timer) { return timer.hasJob() || timer.isActive(); };
  return !ImportFile.isEmpty() || displayCache_->CacheBusy() || pending(timer1_) || pending(timerImport_) || pending(timerNav_) ||
         pending(timerStreets_) || pending(timerJobs_);
}

void OSMData::armJob(JobTimer& timer, MapJob job, const QString& name) {
  timer.arm(std::move(job), dbus::replyLaterIfCalled(), name);
}

void OSMData::jobTimerTicked(const std::optional<QList<QVariant>>& values, const VbError* error) {
  if (error) lastError_ = error->description();
  // A tick that ended no job brings neither values nor an error and emits nothing. The check below
  // still runs then, and StopAfter's tick without a job relies on it.
  if (values || error) emit jobEnded(values.value_or(QList<QVariant>()), error ? error->description() : QString());
  if (stopAfterJob_ && !JobPending()) {
    statusTxt_.clear();
    // Stays the last statement: closeDown emits closedDown, after which the host may delete the
    // object.
    closeDown();
  }
}

void OSMData::StopAfter() {
  stopAfterJob_ = true;
  // A running timer is left alone, since start() would begin its interval again and put off the
  // tick of an armed job.
  if (!timer1_.isActive()) timer1_.timer().start();
}

bool OSMData::Release() {
  // A close-down lets events run, and a release may come in meanwhile: the object is done only
  // once the close-down has ended, or it would be deleted under it.
  if (closed_) return !closingDown_;
  if (JobPending()) {
    // From here the end is left to jobTimerTicked, which closes down after the tick that leaves
    // nothing pending.
    stopAfterJob_ = true;
    errorLog_.append(aktDir_, statusTxt_, lastError_, {});
    return false;
  }
  closeDown();
  return true;
}

void OSMData::release(std::function<void()> done) {
  if (Release()) {
    done();
    return;
  }
  // Release returned false either for a pending job or for a close-down under way; in both cases
  // closedDown is still to come and calls done.
  connect(this, &OSMData::closedDown, this, [done = std::move(done)] { done(); });
}

void OSMData::closeDown() {
  if (closed_) return;
  // Set before any work, so that a second call made while the close-down lets events run returns
  // at once.
  closed_ = true;
  closingDown_ = true;
  if (!readOnly_ && mainState_ == 0) OSMDBMain(true);
  OSMDBCache(false);
  OSMDBMain(false);
  tables_.closeAll();
  for (JobTimer* timer : {&timer1_, &timerImport_, &timerNav_, &timerStreets_, &timerJobs_}) timer->cancel();
  // Cleared before the signal, so a Release called from a closedDown handler finds the object done
  // and returns true.
  closingDown_ = false;
  emit closedDown();
}

}  // namespace korvian::mapserver
