/*
 * Moves ways from the queued tile databases into the main database through a small state machine
 * that step() drives. A level_ of 0 asks for the next tile, an exhausted levelRows_ asks for the
 * next level, and otherwise one row is processed. The first row met of a way triggers the copy of
 * the whole way, so later rows of it are merely counted. Once openTile() finds nothing more, the
 * compaction takes over and decides when the run is done. Failures are caught per tile, level or
 * row, so that one bad piece does not end the run.
 */
#include "mapserver/routing/recache_run.h"

#include "common/geo/tile_name.h"
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/routing/way_geometry.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <cmath>
#include <cstdlib>

namespace korvian::mapserver::routing {
namespace {

constexpr int kCachedLevels = 5;
// Bounds the turns of the loop in step(), not the work: opening a level also takes a turn, and one
// row may copy a whole way.
constexpr int kRowsPerStep = 50;
// Five digits are what the composite street number has room for: "1", five digits and four flag
// digits give at most 1999999999, which still fits 32 bits.
constexpr int kMaxStreet = 99999;
// Thinning thresholds of the levels 1 to 5 for the step measure (|dLon| / 100) x (|dLat| / 100).
constexpr std::array<double, kCachedLevels> kThreshold{500, 500, 500, 450, 350};

}  // namespace

ReCacheRun::ReCacheRun(OSMData& server, bool selfRun) : server_(server), running_(server.CompactRun), full_(selfRun) {
  server_.StopOSM = false;
  if (full_) {
    // Slot 0 is a placeholder. openTile() advances the index before it reads, so tiles occupy the
    // slots from 1 and the size less one is the last slot.
    server_.DBChangeList = QStringList{QString()};
    for (const QString& file : QDir(server_.mapFolder()).entryList({QStringLiteral("TL1*.mdb")}, QDir::Files, QDir::Name)) {
      if (IsTileName(file.chopped(4))) server_.AddChangedDB(QDir(server_.mapFolder()).filePath(file));
    }
    // The old main database must be gone before it is opened below. If it can't be deleted the run
    // ends here with nothing queued for reading, and the error text stays.
    if (!server_.DeleteMainDB()) {
      fail(OSMData::MainDBInUseText());
      ended_ = true;
      return;
    }
  }
  if (server_.MainDBState() != 1) server_.OSMDBMain(true);
  if (server_.MainDBState() != 1) ended_ = true;  // LastError keeps what the opening left
  tiles_ = server_.DBChangeList.size() - 1;
}

// Replaces the error text, so of several failures the last one remains; places that want to keep
// earlier text append to LastError() themselves.
void ReCacheRun::fail(const QString& description) {
  server_.setLastError(QStringLiteral("Error by Cache DB / ") + description);
}

bool ReCacheRun::step() {
  if (ended_) return true;
  // Once the compaction exists, each call only advances it; no tile is touched again.
  if (compaction_) {
    if (!compaction_->step()) return false;
    // A completed run leaves an empty error text, whatever fail() noted during the copy. A run
    // ended by the constructor returns earlier and keeps its text.
    server_.ObjectCollection = MapObjectCollection();
    server_.setLastError(QString());
    return true;
  }
  for (int n = 0; n < kRowsPerStep; ++n) {
    // This is reached when the queue is used up and also after a stop request, so a stopped run is
    // still compacted. The compaction starts with the next call.
    if (level_ == 0 && !openTile()) {
      server_.setStatusTxt(QStringLiteral("Compacting Database"));
      compaction_.emplace(server_, QString());
      return false;
    }
    // A recordset closed by the handler below lands here too, which is how a failing level gives
    // way to the next one.
    if (!levelRows_.IsOpen() || levelRows_.Eof()) {
      openLevel();
      continue;
    }
    try {
      processRow();
      levelRows_.MoveNext();
    } catch (const VbError& error) {
      fail(error.description());
      levelRows_.Close();  // the rest of a level that fails to read is skipped
    }
  }
  return false;
}

// Opens the next queued tile; false when none is left (or a stop was asked for).
bool ReCacheRun::openTile() {
  while (tile_ < tiles_ && !server_.StopOSM) {
    path_ = server_.DBChangeList.value(++tile_);
    if (path_.isEmpty()) continue;
    try {
      tileDb_ = dao::DBEngine::instance().OpenDatabase(path_);
      // Opening LevelInfo proves that the file is a readable tile before any level depends on it.
      tileDb_->OpenRecordset(QStringLiteral("LevelInfo")).Close();
    } catch (const VbError& error) {
      fail(error.description() + QStringLiteral(" / ") + QFileInfo(path_).fileName());
      tileDb_.reset();
      continue;  // an unreadable tile is skipped, never read again
    }
    server_.setStatusTxt(QStringLiteral("Cache Database %1 of %2").arg(tile_).arg(tiles_));
    level_ = 1;
    waysMet_ = 0;
    return true;
  }
  return false;
}

// Opens the next level of the tile that is to be read, or ends the tile after its last level.
void ReCacheRun::openLevel() {
  levelRows_ = dao::Recordset();
  while (level_ >= 1 && level_ <= kCachedLevels) {
    const int level = level_;
    // Advanced before anything can throw or skip, so each pass of the loop moves on and cannot
    // repeat a failing level.
    ++level_;
    try {
      dao::Recordset info = tileDb_->OpenRecordset(QStringLiteral("LevelInfo"));
      info.setIndex(QStringLiteral("Level"));
      info.Seek(QStringLiteral("="), {level});
      if (info.NoMatch()) {
        // A missing row is noted, appended to the earlier text, but the level is read all the
        // same.
        server_.setLastError(server_.LastError() + QStringLiteral("* Read LevelInfo Error (%1/%2)").arg(path_).arg(level));
      } else if (info.Fields(QStringLiteral("Cached")).toInt() == 1 && !full_) {
        continue;
      } else {
        // This mark makes a later run over changed tiles skip the level; a full run reads it
        // regardless.
        info.Edit();
        info.Fields(QStringLiteral("Cached")) = 1;
        info.Update();
      }
      info.Close();
      const QString table = LevelTableName(QStringLiteral("Level_"), level);
      // processRow() and copyWay() read these columns by position, 0 to 3, so their order must not
      // change.
      levelRows_ = tileDb_->OpenRecordset(QStringLiteral("SELECT WayID, Lon, Lat, StreetID FROM [%1]").arg(table), dao::dbOpenForwardOnly);
      mainLevel_ = server_.MainDB()->OpenRecordset(table);
      // The index lets processRow() seek by WayID.
      mainLevel_.setIndex(QStringLiteral("SortName"));
      current_ = level;
      // copyNodes() builds its table name from current_, which therefore has to be set first.
      if (full_) copyNodes();
      return;
    } catch (const VbError& error) {
      fail(error.description());
    }
  }
  endTile();
}

void ReCacheRun::endTile() {
  levelRows_ = dao::Recordset();
  mainLevel_ = dao::Recordset();
  // In a full run a tile without ways is blanked, not removed, so the slots after it keep their
  // numbers and tile_ stays valid.
  if (full_ && waysMet_ == 0) server_.DBChangeList[tile_].clear();
  // The recordsets were released above, before the database they read from is closed.
  if (tileDb_) tileDb_->Close();
  tileDb_.reset();
  level_ = 0;
}

void ReCacheRun::processRow() {
  ++rows_;
  const auto wayId = static_cast<std::int32_t>(levelRows_.Fields(0).toLongLong());
  if (wayId != lastWay_) {
    lastWay_ = wayId;
    way_ = {};
    way_.copy = true;
    // The seek stops at the first row at or after the number, so the row found may belong to a
    // later way: looking for 7 can land on 8. Only an equal WayID means the way is held already,
    // for example from the neighbouring tile.
    mainLevel_.Seek(QStringLiteral(">="), {wayId});
    if (!mainLevel_.NoMatch() && !mainLevel_.Eof() && mainLevel_.Fields(QStringLiteral("WayID")).toInt() == wayId) way_.copy = false;
    ++waysMet_;
    way_.threshold = kThreshold[static_cast<std::size_t>(current_ - 1)];
    if (way_.copy) copyWay(wayId, levelRows_.Fields(1).toInt(), levelRows_.Fields(2).toInt());
  }
}

// Copies the way's points, thinned, with its street numbered in the main database.
void ReCacheRun::copyWay(std::int32_t wayId, std::int32_t lon, std::int32_t lat) {
  way_.copy = false;
  const LoadedWay points = LoadWay(server_, current_, wayId, lon, lat, 0);
  // In the last entry WayID holds the highest point number, not the way's number; 0 means there is
  // nothing to copy.
  if (!points.last || points.last->WayID == 0) return;
  col_WayID street;
  server_.LoadStreetID(levelRows_.Fields(3).toDouble(), path_, street);
  way_.name = street.Name;
  way_.plz = street.PLZ;
  // Exactly four digits, so that the composite number keeps its width: 12 becomes "0012".
  way_.flags = QString::number(street.StreetTyp).right(4).rightJustified(4, QLatin1Char('0'));
  const std::int32_t streetId = streetNumber();
  const int count = points.last->WayID;
  double lastMeasure = 0;
  double previousLon = 0;
  double previousLat = 0;
  for (int k = 1; k <= count; ++k) {
    const auto item = points.points.find(k);
    if (item == points.points.end()) continue;
    const col_WayPoint& point = item->second;
    // Measured from the last point written, not from the point before, so small steps add up until
    // they pass. At a threshold of 500, offsets of 3000 and 1000 give 30 * 10 = 300 and the point
    // is dropped; 3000 and 2000 give 600 and it is kept. The first point is measured from 0/0.
    const double measure = std::abs(point.Lon - previousLon) / 100 * (std::abs(point.Lat - previousLat) / 100);
    if (k == count || lastMeasure == 0 || measure > way_.threshold) {
      lastMeasure = measure;
      previousLon = point.Lon;
      previousLat = point.Lat;
      try {
        mainLevel_.AddNew();
        mainLevel_.Fields(QStringLiteral("WayID")) = wayId;
        mainLevel_.Fields(QStringLiteral("NodeID")) = point.NodeID;
        // The original number k is stored, so thinning leaves gaps but keeps the order along the
        // way.
        mainLevel_.Fields(QStringLiteral("TypNr")) = point.TypID + k;
        mainLevel_.Fields(QStringLiteral("Lon")) = static_cast<std::int32_t>(point.Lon);
        mainLevel_.Fields(QStringLiteral("Lat")) = static_cast<std::int32_t>(point.Lat);
        mainLevel_.Fields(QStringLiteral("StreetID")) = streetId;
        mainLevel_.Update();
      } catch (const VbError&) {
        mainLevel_.CancelUpdate();  // a refused row is left out
      }
    }
    // The measure of point 2 is remembered even when the point was dropped. If it is 0, as on a
    // line of constant latitude, the zero test above lets the following points through until one
    // has a measure above 0: of five such points 1, 3, 4 and 5 are written.
    if (k == 2) lastMeasure = measure;
  }
}

// The street number of the way in the main database: "1", the main Streets row (found by name
// and postal code, or added) in five digits, the flags; 0 for a way without a name, and for a
// street numbered beyond five digits (with an error line).
std::int32_t ReCacheRun::streetNumber() {
  const std::int32_t unnamed = 1000000000 + way_.flags.toInt();
  if (way_.name.isEmpty()) return unnamed;
  // Done before the seek, so that the lookup and the stored name use the same spelling.
  const QString name = QString(way_.name).replace(QLatin1Char('"'), QLatin1Char('\''));
  dao::Recordset streets = server_.MainDB()->OpenRecordset(QStringLiteral("Streets"));
  streets.setIndex(QStringLiteral("Name"));
  streets.Seek(QStringLiteral("="), {name});
  int number = 0;
  // Several rows may share a name and differ in postal code, so the scan walks on while the name
  // stays the same.
  for (; !streets.NoMatch() && !streets.Eof() && streets.Fields(QStringLiteral("Name")).toString() == name; streets.MoveNext()) {
    if (streets.Fields(QStringLiteral("PLZ")).toString() == way_.plz) {
      number = streets.Fields(QStringLiteral("StreetID")).toInt();
      break;
    }
  }
  if (number == 0) {
    streets.AddNew();
    // The number is taken while the new row is still the current one, before Update() stores it.
    number = streets.Fields(QStringLiteral("StreetID")).toInt();
    streets.Fields(QStringLiteral("Name")) = name;
    streets.Fields(QStringLiteral("PLZ")) = way_.plz;
    streets.Update();
  }
  if (number > kMaxStreet) {
    server_.setLastError(server_.LastError() + QStringLiteral("* Street number beyond 99999: %1").arg(name));
    return unnamed;
  }
  // Street 3 with flags "0000" gives "1" + "00003" + "0000", that is 1000030000.
  return (QStringLiteral("1") + QString::number(number).rightJustified(5, QLatin1Char('0')) + way_.flags).toInt();
}

void ReCacheRun::copyNodes() {
  const QString table = LevelTableName(QStringLiteral("Nodes_"), current_);
  try {
    dao::Recordset nodes = tileDb_->OpenRecordset(QStringLiteral("SELECT NodeID, Lon, Lat, POP, TypID, Name FROM [%1]").arg(table),
                                                  dao::dbOpenForwardOnly);
    for (; !nodes.Eof(); nodes.MoveNext()) {
      // Each insert has its own handler, so a refused node costs one row and not the rest of the
      // table.
      try {
        server_.MainDB()->Execute(QStringLiteral("INSERT INTO [%1] (NodeID, Lon, Lat, POP, TypID, Name) VALUES (?,?,?,?,?,?)").arg(table),
                                  {nodes.Fields(0).Value(), nodes.Fields(1).Value(), nodes.Fields(2).Value(), nodes.Fields(3).Value(),
                                   nodes.Fields(4).Value(), nodes.Fields(5).Value()});
      } catch (const VbError& error) {
        fail(error.description());  // a node already held is refused by the key
      }
    }
  } catch (const VbError& error) {
    fail(error.description());
  }
}

}  // namespace korvian::mapserver::routing
