/*
 * Serves one map image at a time: opens it, decodes the requested view into the cache and
 * announces progress through GarminEvent. The work runs from four timers, for opening, viewing,
 * evicting and indexing, all on the object's own thread. A view run lets events in between
 * subdivisions, so calls and ticks can arrive in the middle of it; jobRunning_, stopRequest_ and
 * fileReady_ keep them apart. An open takes fileReady_ from 0 over 2 (reading) to 1, and views run
 * only at 1.
 */
#include "garmin/server/garmin_img.h"

#include "common/files/path_functions.h"
#include "common/vb/vb_error.h"
#include "garmin/server/map_database.h"
#include "garmin/server/place_index.h"
#include "garmin/server/reader_facts_rows.h"
#include "platform/dbus/adaptor_properties.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cmath>

namespace korvian::garmin {

namespace {

// SetZielBild restarts the single-shot view timer, so requests arriving within the wait end in one
// run for the last box.
constexpr int kViewStartMs = 10;
constexpr int kViewRestartMs = 100;
constexpr int kViewDeferMs = 500;
constexpr int kOpenRetryMs = 50;
constexpr qint64 kInterimEventMs = 2500;
// The least time between two rounds of event handling in stopAfterEvents.
constexpr qint64 kEventPumpMs = 20;
constexpr int kEvictionDelayMs = 60000;
constexpr int kIndexStepMs = 100;

// The two-decimal text of a box sum that SetZielBild compares.
QString boxSumText(double sum) { return QString::number(sum, 'f', 2); }

}  // namespace

// Nothing is started here. The open and index timers are left repeating, because openTick and
// indexTick return early while a job runs and count on being called again.
Garmin_IMG::Garmin_IMG(QString password, const Clock& clock, QObject* parent)
    : GarminImgApi(parent), password_(std::move(password)), clock_(clock), eviction_(clock) {
  viewTimer_.setSingleShot(true);
  evictionTimer_.setSingleShot(true);
  evictionTimer_.setInterval(kEvictionDelayMs);
  connect(&evictionTimer_, &QTimer::timeout, this, &Garmin_IMG::evictionTick);
  connect(&indexTimer_, &QTimer::timeout, this, &Garmin_IMG::indexTick);
  openTimer_.setInterval(kOpenRetryMs);
  connect(&viewTimer_, &QTimer::timeout, this, &Garmin_IMG::viewTick);
  connect(&openTimer_, &QTimer::timeout, this, &Garmin_IMG::openTick);
}

Garmin_IMG::~Garmin_IMG() {
  viewTimer_.stop();
  openTimer_.stop();
  evictionTimer_.stop();
  indexTimer_.stop();
  // The store holds a handle on the cache and a callback into this object, so it goes before both.
  store_.reset();
  map_.reset();
  closeCache();
  if (mapDB_) mapDB_->Close();
}

QString Garmin_IMG::connectText() const { return QStringLiteral(";PWD=") + password_; }

// Looks from level 15 down for the first used level and clears it and the one below: with levels 0
// to 4 in use, 0 to 2 are reported. The loop stops at 1, so a map that uses only level 0 keeps it.
QList<bool> Garmin_IMG::IMG_Levels() const {
  QList<bool> levels(levelUsed_.begin(), levelUsed_.end());
  // Without the two coarsest levels; the stored table stays as it is.
  for (int m = 15; m > 0; --m) {
    if (!levels[m]) continue;
    levels[m] = false;
    levels[m - 1] = false;
    break;
  }
  return levels;
}

void Garmin_IMG::raise(quint8 code, const QString& text) {
  dao::DBEngine::instance().Idle();  // what the event announces is in the files
  emit GarminEvent(code, text);
}

// A refused folder leaves the old one in force; the caller gets the error as the D-Bus reply and
// listeners get it as event 5.
void Garmin_IMG::setAktDir(const QString& folder) {
  if (const QString refused = baseFolderError(folder); !refused.isEmpty()) {
    lastError_ = QStringLiteral("GarminMap: Error / ") + refused;
    dbus::refuseValue(lastError_);
    raise(5, lastError_);
    return;
  }
  aktDir_ = folder;
}

// Only notes the file; openTick opens it once no job is active. A second call before that replaces
// the first name.
void Garmin_IMG::OpenGarminFile(const QString& FileName) {
  stopRequest_ = false;
  if (QFileInfo(FileName).isFile()) {
    pendingFile_ = FileName;
    openTimer_.start();
    return;
  }
  fileError_ = true;
  lastError_ = QStringLiteral("GarminMap: Error / File not found");
  raise(5, lastError_);
}

// With subFileCount_ at 0 SetZielBild ignores requests until a header has been read. The map
// bounds are set inside out, left 180 and right -180, which describes an empty area.
void Garmin_IMG::ResetData() {
  store_.reset();
  map_.reset();
  viewTopLon_ = 0;
  subFileCount_ = 0;
  levelsReported_ = false;
  txtDescription_.clear();
  levelUsed_.fill(false);
  leftLon_ = 180;
  rightLon_ = -180;
  topLat_ = -90;
  botLat_ = 90;
}

void Garmin_IMG::closeCache() {
  // The store has its own handle on the cache, so it must go before the database is closed.
  store_.reset();
  try {
    if (cacheDB_) cacheDB_->Close();
  } catch (const VbError&) {
    // Rows the file cannot take any more (a damaged file): the engine reports them at the
    // next opening, and the handle is dropped all the same.
  }
  cacheDB_.reset();
  // Given up last; after this CacheHold::held can only answer for other holders, which
  // compactCache depends on.
  cacheHold_.reset();
}

void Garmin_IMG::openTick() {
  if (!openTimer_.isActive()) return;
  // The tick came in through event handling while a header read or view run is still on the stack.
  // Replacing the map now would pull it from under that work.
  if (fileReady_ == 2 || jobRunning_) {
    stopRequest_ = true;  // retried on the next tick
    return;
  }
  openTimer_.stop();
  if (pendingFile_.isEmpty()) return;
  // Index steps use map_, which ResetData is about to free.
  indexTimer_.stop();
  indexState_ = IndexState::Idle;
  fileError_ = false;
  levelsReported_ = false;
  if (imgFile_.IsOpen()) imgFile_.CloseFile();
  fileReady_ = 0;
  ResetData();
  // On the first open the name is still empty, so a cache already in the folder is kept and its
  // subdivisions can be used again.
  if (!imgFileName_.isEmpty()) {
    // The cache holds the objects of one map only; a file another object holds stays.
    closeCache();
    deleteUnheldCache(aktDir_);
  }
  try {
    imgFile_.OpenFile(pendingFile_);
    imgFileName_ = QFileInfo(pendingFile_).fileName();
    pendingFile_.clear();
    // Cleared before the databases are opened, so the test further down sees only errors from this
    // open. The file name must be set by now too, as openMapDatabase builds its path from it.
    lastError_.clear();
    openMapDatabase();
  } catch (const VbError& e) {
    lastError_ = QStringLiteral("GarminMap: Error / ") + e.description();
    raise(5, lastError_);
    // Any other error ends the open with fileError_ set. After 3343 fileReady_ stays 0 as well, so
    // no view runs until a file is opened again.
    if (e.number() != 3343) {
      fileError_ = true;
      return;
    }
    // A damaged or foreign per-map database: replaced by a new one, and this open ends.
    QFile::remove(mapDBPath_);
    try {
      createMapDatabaseFile();
    } catch (const VbError&) {
      // Reported above; the next open tries again.
    }
    if (!cacheDB_) openCacheForMap();
    raise(5, lastError_);
    return;
  }
  if (!cacheDB_) openCacheForMap();
  if (!lastError_.isEmpty()) {
    raise(5, lastError_);
    return;
  }
  // Marks the header read as under way; ReadGarminHead turns it into 1 on success and 0 on
  // failure.
  fileReady_ = 2;
  ReadGarminHead();
  // The index steps and the view runs open this database themselves when they need it, so it is
  // not held open between them.
  if (mapDB_ && fileReady_ == 1) {
    mapDB_->Close();
    mapDB_.reset();
  }
  // Also started after a failed read; indexTick then stops the timer and does nothing.
  indexTimer_.start(indexStartDelayMs_);
}

// An error and a usable database can come back together, for which both are taken over. Without a
// database makeStore builds no store and ShowGarmin returns 0.
void Garmin_IMG::openCacheForMap() {
  CacheOpening opening = openCacheDatabase(aktDir_, password_);
  if (!opening.error.isEmpty()) lastError_ = opening.error;
  if (!opening.db) return;
  cacheDB_ = opening.db;
  cacheHold_ = std::make_unique<CacheHold>(cacheDatabasePath(aktDir_));
}

// Leaves mapDBState_ at 2 for a known database and at 1 for a newly made one. ReadGarminHead uses
// that to choose between taking facts from the rows and recording them.
void Garmin_IMG::openMapDatabase() {
  if (mapDB_) mapDB_->Close();
  mapDB_.reset();
  mapDBState_ = 0;
  mapDBPath_ = mapDatabasePath(aktDir_, imgFileName_);
  if (QFileInfo::exists(mapDBPath_)) {
    mapDB_ = openKnownMapDatabase(mapDBPath_, connectText());
    if (mapDB_) {
      mapDBState_ = 2;
      return;
    }
    QFile::remove(mapDBPath_);
  }
  createMapDatabaseFile();
}

void Garmin_IMG::createMapDatabaseFile() {
  mapDBState_ = 1;
  createParentFolder(mapDBPath_);
  createMapDatabase(mapDBPath_, password_, lastError_);
  mapDB_ = dao::DBEngine::instance().OpenDatabase(mapDBPath_, false, false, connectText());
}

void Garmin_IMG::ReadGarminHead() {
  subFileCount_ = 0;
  statusTxt_ = QStringLiteral("Read ") + imgFileName_ + QStringLiteral(" ..");
  raise(6, statusTxt_);
  map_ = std::make_unique<ImgMap>(imgFile_, clock_);
  const MapFileStamp stamp = MapFileStamp::of(QFileInfo(imgFile_.FileName()));
  try {
    // Number 0 marks a container that could not be read. The handler below passes its text on
    // unchanged, while other errors get the file name added.
    if (!map_->ReadContainer()) throw VbError(0, map_->LastError);
    if (mapDBState_ == 2) {
      if (const auto levels = storedLevels(*mapDB_, *map_, stamp)) {
        // A known map: the readers take their header facts from the rows, and only a reader
        // without usable rows reads its header.
        const std::optional<StoredReaderFacts> facts = loadReaderFacts(*mapDB_);
        map_->SetUpReaders(facts ? &*facts : nullptr);
        map_->LevelUsed = *levels;
      } else {
        // Another build of the file under the same name: its database is made anew.
        mapDB_->Close();
        mapDB_.reset();
        QFile::remove(mapDBPath_);
        createMapDatabaseFile();
      }
    }
    // Reached with state 1 also when a stale database has just been replaced, since
    // createMapDatabaseFile sets it; the readers then read their headers from the image.
    if (mapDBState_ != 2) map_->SetUpReaders();
    statusTxt_ = QStringLiteral("Read ") + imgFileName_ + QStringLiteral(" ...");
    raise(6, statusTxt_);
    // These are reported one by one but do not end the open.
    for (const QString& error : map_->setupErrors) {
      lastError_ = error;
      raise(5, lastError_);
    }
    if (mapDBState_ == 1) {
      recordMap(*mapDB_, *map_, stamp, clock_.now());
      const QString placeError = recordPlaceSections(*mapDB_, *map_);
      // Left pending, to be announced by the next view run.
      if (!placeError.isEmpty()) map_->source().PendingError = placeError;
    }
  } catch (const VbError& e) {
    const bool headerFailed = e.number() == 0;
    ResetData();
    lastError_ = headerFailed ? e.description()
                              : QStringLiteral("GarminMap: Error %1 / read Header from: %2").arg(e.description(), imgFileName_);
    statusTxt_ = QStringLiteral("GarminMap: Error");
    raise(5, lastError_);
    raise(6, statusTxt_);
    // With the file gone, the next open finds no database and makes a new one.
    if (e.number() == 3078 && mapDB_) {
      mapDB_->Close();
      mapDB_.reset();
      QFile::remove(mapDBPath_);
    }
    fileError_ = true;
    fileReady_ = 0;
    return;
  }
  txtDescription_ = map_->header.TxtDescription;
  levelUsed_ = map_->LevelUsed;
  leftLon_ = map_->LeftLon;
  rightLon_ = map_->RightLon;
  topLat_ = map_->TopLat;
  botLat_ = map_->BotLat;
  subFileCount_ = static_cast<int>(map_->SubFileList.size());
  makeStore();
  // Set only after the store exists, because from here on view runs are let through.
  fileReady_ = 1;
  statusTxt_.clear();
  raise(6, statusTxt_);
}

// Must follow every reopening of the cache, as the store works on the handle it was given. Its
// stop callback lets events run, so each stored subdivision is a point where calls can come in.
void Garmin_IMG::makeStore() {
  store_.reset();
  if (cacheDB_ && map_) {
    store_ = std::make_unique<CacheStore>(*cacheDB_, imgFileName_, clock_, [this] { return stopAfterEvents(); });
  }
}

// Takes 1/100000 degree, so 953000 becomes 9.53.
void Garmin_IMG::SetZielBild(double TopLon, double TopLat, double BotLon, double BotLat, qint16 Level) {
  if (subFileCount_ == 0) return;
  viewLevel_ = Level;
  const QString previous = boxSumText(viewBotLat_ + viewTopLon_ + viewBotLon_);
  const QString next = boxSumText((TopLon + BotLon + BotLat) / 100000.0);
  // An unchanged sum lets the active run go on: TopLon 953000, BotLon 951000 and BotLat 4713000
  // give "66.17" both times.
  if (jobRunning_ && next == previous) return;
  viewTopLon_ = TopLon / 100000.0;
  viewTopLat_ = TopLat / 100000.0;
  viewBotLon_ = BotLon / 100000.0;
  viewBotLat_ = BotLat / 100000.0;
  if (jobRunning_) {
    // The active run ends at its next check; the longer wait gives it time to return before the
    // new one starts.
    stopRequest_ = true;
    viewTimer_.start(kViewRestartMs);
  } else {
    viewTimer_.start(kViewStartMs);
  }
}

void Garmin_IMG::viewTick() {
  // From mode 1 a view at level 3 runs at level 5, and the tick after that runs at level 0 and
  // leaves the mode.
  if (searchMode_ == 1) {
    viewLevel_ += 2;
    searchMode_ = 2;
  } else if (searchMode_ == 2) {
    viewLevel_ = 0;
    searchMode_ = 0;
  }
  const ViewBox box{static_cast<float>(viewTopLon_), static_cast<float>(viewTopLat_), static_cast<float>(viewBotLon_),
                    static_cast<float>(viewBotLat_)};
  const quint8 result = ShowGarmin(static_cast<quint8>(viewLevel_), box);
  // The object is being released: no more events go out, and the waiting callback is told that the
  // run is over.
  if (released_) {
    finishJob();
    return;
  }
  if (result == 1) {
    raise(1, QString());
    evictionTimer_.stop();  // no eviction while new data arrives
    if (indexState_ != IndexState::Done) indexTimer_.start();
    if (searchMode_ == 2 && stopRequest_) searchMode_ = 1;
  } else if (fileReady_ == 1) {
    // Nothing new was decoded, so the wait for eviction starts afresh. The timer is single-shot,
    // so another tick needs another such view.
    evictionTimer_.start();
    if (result == 4) {
      raise(4, lastError_);
    } else {
      raise(11, QString());
    }
  }
}

// Returns 1 when points were decoded, 4 when no tile touches the box, and 0 when there was nothing
// new or the run could not take place.
quint8 Garmin_IMG::ShowGarmin(int level, const ViewBox& box) {
  qint32 pointsShown = 0;
  int tresShown = 0;
  QElapsedTimer sinceInterim;
  sinceInterim.start();
  if (!cacheDB_ || !map_ || !store_ || subFileCount_ == 0) return 0;
  // The box stays in the members, so the postponed tick uses the latest request.
  if (fileReady_ != 1 || (stopRequest_ && jobRunning_)) {
    viewTimer_.start(kViewDeferMs);  // another run is active further down the stack
    return 0;
  }
  jobRunning_ = true;
  storedBeforeRun_ = store_->storedSubdivisions();
  for (auto& [name, tre] : map_->TREReaders) {
    // Skips a tile only if it lies wholly to one side; one that just shares an edge with the box
    // is still read.
    if (tre.BWest > box.MaxLon || tre.BEast < box.MinLon || tre.BNorth < box.MinLat || tre.BSouth > box.MaxLat) continue;
    if (feedsPlaceIndex(tre)) {
      showAndIndexTile(name, tre, level, box);
    } else {
      tre.ShowGarmin(level, box, map_->rgnOf(name), map_->labelsOf(name), *store_);
    }
    pointsShown += tre.ShowPoints;
    ++tresShown;
    if (!store_->lastError().isEmpty()) map_->source().PendingError = store_->lastError();
    if (pointsShown > 1 && sinceInterim.elapsed() > kInterimEventMs) {
      raise(1, QString());
      // Set to 1 and not 0, so the run still returns 1 at the end, while the next interim event
      // needs further points to get above 1.
      pointsShown = 1;
      sinceInterim.restart();
    }
    // Checked after the tile's points are counted, so a stopped run still reports what it decoded.
    if (stopRequest_) break;
  }
  // Sent once per opened map; openTick clears the flag.
  if (!levelsReported_ && !released_) {
    levelsReported_ = true;
    raise(2, statusTxt_);
  }
  QCoreApplication::processEvents();
  QString& pending = map_->source().PendingError;
  if (!pending.isEmpty() && !released_) {
    lastError_ = pending;
    pending.clear();
    raise(5, lastError_);
  }
  // The stop was meant for this run. Left set, it would end the next one after its first tile.
  stopRequest_ = false;
  jobRunning_ = false;
  if (pointsShown > 0) return 1;
  return tresShown == 0 ? 4 : 0;
}

// Cities are resolved during a tile's first reading, so this holds only for a newly made database,
// an unfinished index and a tile not read yet.
bool Garmin_IMG::feedsPlaceIndex(const Garmin_TRE& tre) const {
  return mapDBState_ == 1 && indexState_ != IndexState::Done && !tre.subDivsRead();
}

void Garmin_IMG::showAndIndexTile(const QString& name, Garmin_TRE& tre, int level, const ViewBox& box) {
  std::optional<dao::Database> db;
  try {
    db = dao::DBEngine::instance().OpenDatabase(mapDBPath_, false, false, connectText());
  } catch (const VbError& e) {
    map_->source().PendingError = QStringLiteral("GarminMap: Error by Indexer / ") + e.description();
  }
  if (!db) {
    // Without the database the tile is still shown, just without resolving its cities.
    tre.ShowGarmin(level, box, map_->rgnOf(name), map_->labelsOf(name), *store_);
    return;
  }
  // The first reading of the tile's subdivisions resolves its cities as well, letting events
  // run between subdivisions as the decoding does.
  TileCityResolver resolver(*db, *map_, name, [this] { stopAfterEvents(); });
  tre.ShowGarmin(level, box, map_->rgnOf(name), map_->labelsOf(name), *store_, &resolver);
  try {
    // A stopped run may leave the subdivisions partly read, and then the tile must not be finished
    // here.
    if (tre.subDivsRead() && placeIndexOpen(*db)) resolver.finish();
    db->Close();
  } catch (const VbError& e) {
    map_->source().PendingError = QStringLiteral("GarminMap: Error by Indexer / ") + e.description();
  }
}

void Garmin_IMG::evictionTick() {
  if (!cacheDB_ || !map_) return;
  std::vector<CacheTile> tiles;
  for (const auto& [name, tre] : map_->TREReaders) {
    const Garmin_RGN* rgn = map_->rgnOf(name);
    if (!rgn) continue;
    // The last two values bound the ids of the tile's rows, with the end excluded.
    tiles.push_back({name, tre.LastAccess, tre.ClearDelete, rgn->Offset, rgn->Offset + rgn->OffsetLength + rgn->OffsetData});
  }
  try {
    // Runs without letting events run, so no view run or open can start inside it.
    const CacheEviction::Result result = eviction_.tick(*cacheDB_, imgFileName_, tiles, [this] { return jobRunning_; });
    // The tick worked on copies, so its marks are carried back for the next tick to see.
    for (const CacheTile& tile : tiles) map_->TREReaders.at(tile.name).ClearDelete = tile.clearDelete;
    for (const QString& name : result.clearedTiles) {
      // The reader has to forget its cached marks too, or it would take the deleted rows as
      // present and never decode them again.
      map_->TREReaders.at(name).Reset();
      if (Garmin_LBL* lbl = map_->labelsOf(name).lbl) lbl->Reset();
    }
    if (result.deleted > CacheEviction::kCompactAbove && !jobRunning_) compactCache();
  } catch (const VbError& e) {
    // A damaged or closed cache: opened anew for the next view, a damaged one created anew.
    closeCache();
    // Only a damaged file is deleted; after other errors the same file is opened again.
    if (damagedCacheError(e.number())) deleteUnheldCache(aktDir_);
    openCacheForMap();
    lastError_.clear();
    makeStore();
    // The subdivisions take their cached marks from the file as it now stands.
    for (auto& [name, tre] : map_->TREReaders) tre.Reset();
  }
}

// Closes the cache first, since compacting works on the file itself, and skips it if someone else
// holds the file. The cache is reopened and a new store made in either case.
void Garmin_IMG::compactCache() {
  closeCache();
  const QString path = cacheDatabasePath(aktDir_);
  raise(8, QString());
  if (!CacheHold::held(path)) {
    try {
      dao::DBEngine::instance().CompactInPlace(path, connectText());
    } catch (const VbError& e) {
      lastError_ = QStringLiteral("Compact Error: ") + e.description();
    }
  }
  openCacheForMap();
  makeStore();
}

void Garmin_IMG::indexTick() {
  if (jobRunning_) return;  // ticks again after its interval
  indexTimer_.stop();
  if (!map_ || fileReady_ != 1) return;
  // A step runs whole, without letting events run: no other job starts inside it.
  try {
    dao::Database db = dao::DBEngine::instance().OpenDatabase(mapDBPath_, false, false, connectText());
    indexStep(db);
    // finishIndex closes the database itself before compacting, hence the test.
    if (db.IsOpen()) db.Close();
  } catch (const VbError& e) {
    map_->source().PendingError = QStringLiteral("GarminMap: Error by Indexer / ") + e.description();
    indexState_ = IndexState::Idle;  // a failed step never blocks later opens
  }
  if (stopRequest_) {
    indexState_ = IndexState::Idle;
    indexTimer_.stop();
  }
}

// Resolves one tile per call and sets the timer for the next. When none is left, an open index is
// finished and the state becomes Done.
void Garmin_IMG::indexStep(dao::Database& db) {
  // A map whose working columns are still there finishes its index, also when the view runs
  // of its first read resolved every tile before the job came to it.
  const bool open = placeIndexOpen(db);
  const QString tile = open ? nextTileToResolve(db) : QString();
  if (tile.isEmpty()) {
    if (open) finishIndex(db);
    indexState_ = IndexState::Done;
    return;
  }
  resolveTile(db, *map_, tile, store_.get());
  dao::Recordset progress = db.OpenRecordset(QStringLiteral("SELECT [Status] FROM [InfoDB] WHERE [Function] = 'CitiIndex'"),
                                             dao::dbOpenForwardOnly);
  // Without the progress row the step fails, and indexTick catches the error.
  if (progress.Eof()) dao::raiseJet(3021);
  const int status = progress.Fields(0).toInt() + 1;
  progress.Close();
  db.Execute(QStringLiteral("UPDATE [InfoDB] SET [Status] = ? WHERE [Function] = 'CitiIndex'"), {QString::number(status)});
  // With 3 of 8 tiles done this gives 3 * 12.5 = 37.5, shown as 38%.
  const double percent = status * (100.0 / static_cast<double>(map_->TREReaders.size()));
  statusTxt_ = QStringLiteral("Build %1 search index.. %2%").arg(imgFileName_).arg(std::lround(percent));
  if (!(indexState_ == IndexState::Work && status % 10 == 0)) raise(6, statusTxt_);
  indexState_ = IndexState::Work;
  indexTimer_.start(kIndexStepMs);
}

// The database is closed before event 8 and the compacting. If compacting fails the index is
// complete all the same, so event 9 still follows.
void Garmin_IMG::finishIndex(dao::Database& db) {
  statusTxt_ = QStringLiteral("Build ") + imgFileName_ + QStringLiteral(" search index..Done!");
  raise(6, statusTxt_);
  finishPlaceIndex(db);
  db.Close();
  raise(8, QString());
  try {
    dao::DBEngine::instance().CompactInPlace(mapDBPath_, connectText());
  } catch (const VbError& e) {
    lastError_ = QStringLiteral("Compact Error: ") + e.description();  // the map window holds the file
  }
  statusTxt_.clear();
  raise(9, statusTxt_);
}

// The store calls this between subdivisions. Handling events may run SetZielBild, openTick or
// release, so the flag is read only afterwards.
bool Garmin_IMG::stopAfterEvents() {
  if (!lastPump_.isValid() || lastPump_.elapsed() >= kEventPumpMs) {
    QCoreApplication::processEvents();
    lastPump_.restart();
  }
  waitWhileHeld();
  return stopRequest_;
}

void Garmin_IMG::waitWhileHeld() {
  if (!viewHold_.armed() || !jobRunning_ || !store_) return;
  // Reports a cached subdivision only if this run stored one; earlier runs are left out by the
  // count taken at its start.
  const bool cached = store_->storedSubdivisions() > storedBeforeRun_;
  const QString reported = cached ? QStringLiteral("Subdivision cached") : QString();
  // Events run while the run waits, as between subdivisions: the test's calls (a release) reach
  // the object in the middle of its run.
  while (viewHold_.holds(QStringLiteral("SetZielBild"), reported)) {
    QCoreApplication::processEvents();
    QThread::msleep(JobHold::kLookMs);
  }
}

// During a run done is only kept: viewTick calls finishJob once ShowGarmin has returned. Otherwise
// it is called at once.
void Garmin_IMG::release(std::function<void()> done) {
  released_ = true;
  stopRequest_ = true;
  viewTimer_.stop();
  openTimer_.stop();
  evictionTimer_.stop();
  indexTimer_.stop();
  if (jobRunning_) {
    releaseDone_ = std::move(done);  // said when the run has returned
    return;
  }
  done();
}

void Garmin_IMG::finishJob() {
  if (!releaseDone_) return;
  // Moved to a local and cleared before the call, so the callback runs only once and does not
  // depend on the member while it runs.
  const std::function<void()> done = std::move(releaseDone_);
  releaseDone_ = nullptr;
  done();
}

}  // namespace korvian::garmin
