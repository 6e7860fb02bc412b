#include "mapserver/core/osm_data.h"

#include "platform/dbus/sliced_job.h"

#include <QDir>

namespace korvian::mapserver {
namespace {

// The program version the server reports: 2.9.7.
constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 9;
constexpr int kVersionRevision = 7;

constexpr int kTimer1Ms = 500;
constexpr int kTimerImportMs = 750;
constexpr int kTimerNavMs = 200;
constexpr int kTimerStreetsMs = 120;

void prepare(QTimer& timer, int intervalMs) {
  timer.setInterval(intervalMs);
  timer.setSingleShot(false);
}

}  // namespace

QString ServerVersionText(int major, int minor, int revision) {
  return QStringLiteral("%1.%2%3").arg(major).arg(minor).arg(revision);
}

QString ServerVersion() { return ServerVersionText(kVersionMajor, kVersionMinor, kVersionRevision); }

OSMData::OSMData(const Clock& clock, QObject* parent)
    : OSMDataApi(parent), clock_(&clock), errorLog_(clock), tables_(clock) {
  prepare(timer1_, kTimer1Ms);
  prepare(timerImport_, kTimerImportMs);
  prepare(timerNav_, kTimerNavMs);
  prepare(timerStreets_, kTimerStreetsMs);
  connect(&timerImport_, &QTimer::timeout, this, &OSMData::runImportTimer);
  setDisplayCache(nullptr);
}

OSMData::~OSMData() { closeDown(); }

QString OSMData::mapFolder() const { return QDir(aktDir_).filePath(QStringLiteral("Maps/OSM")); }

SchemaContext OSMData::schemaContext() {
  return {lastError_, ServerVersion(), clock_->now().date(), {}};
}

void OSMData::MakeTable(int mode, dao::Database& db, const QString& fileName) {
  SchemaContext context = schemaContext();
  mapserver::MakeTable(mode, db, fileName, context);
}

void OSMData::FehlerLog(const QString& errorTxt) {
  errorLog_.append(aktDir_, statusTxt_, lastError_, ErrorLogDetails(errorTxt, ImportLine));
}

void OSMData::Clear() {
  lastError_.clear();
  DBChangeList = QStringList{QString()};
}

bool OSMData::JobPending() const {
  return !ImportFile.isEmpty() || importJob_ || runningJobs_ > 0 || timer1_.isActive() ||
         timerImport_.isActive() || timerNav_.isActive() || timerStreets_.isActive();
}

bool OSMData::Release() {
  if (closed_) return true;
  if (JobPending()) {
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
  connect(this, &OSMData::closedDown, this, [done = std::move(done)] { done(); });
}

void OSMData::endJob() {
  if (runningJobs_ > 0) --runningJobs_;
  if (stopAfterJob_ && !JobPending()) {
    statusTxt_.clear();
    closeDown();
  }
}

void OSMData::closeDown() {
  if (closed_) return;
  closed_ = true;
  if (!readOnly_ && mainState_ == 0) OSMDBMain(true);
  OSMDBCache(false);
  OSMDBMain(false);
  tables_.closeAll();
  for (QTimer* timer : {&timer1_, &timerImport_, &timerNav_, &timerStreets_}) timer->stop();
  emit closedDown();
}

}  // namespace korvian::mapserver
