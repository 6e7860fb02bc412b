/*
 * Collects the points of one way from the tables of several tiles. WayReader works through a list
 * of tiles that grows while it is read: after the last listed tile, endOfListCheck compares the
 * number of points read with the highest point number and lists more tiles, past the nearer
 * borders when they match, around tiles already listed when they differ. The reading ends when a
 * check adds nothing. A way without a row in the start tile therefore yields no points.
 */
#include "mapserver/routing/way_geometry.h"

#include "common/geo/distance.h"
#include "common/geo/tile_name.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/routing/road_type.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace korvian::mapserver::routing {
namespace {

constexpr int kMaxRing = 4;

// Found means the tile held rows of the way and has not served as the centre of a ring yet, Centre
// that it has, Exhausted that it is no longer chosen as one. A tile read without rows of the way
// stays Listed.
enum class Mark { Listed, Found, Centre, Exhausted };

struct ListedTile {
  int lon;
  int lat;
  Mark mark = Mark::Listed;
};

// The cell beyond the nearer border of the point's cell (towards 0 when half-way).
int NeighbourIndex(double degrees) {
  const double fraction = std::fabs(degrees) - std::floor(std::fabs(degrees));
  // For 7.9 this leads to cell 8 and for 7.2 to cell 6. Below 0 the fraction counts away from 0,
  // so -0.1, in cell -1, is near its upper border and leads to cell 0.
  const bool upper = (degrees >= 0 && fraction > 0.5) || (degrees < 0 && fraction <= 0.5);
  return static_cast<int>(std::floor(upper ? degrees + 1 : degrees - 1));
}

class WayReader {
 public:
  // Rounding down puts negative coordinates into the right cell: -50000 is -0.5 degree and lies in
  // cell -1, where a plain cast would give 0.
  WayReader(OSMData& server, int level, double wayId, std::int32_t lon, std::int32_t lat, int modus)
      : server_(server), table_(QStringLiteral("Level_%1").arg(level, 2, 10, QLatin1Char('0'))), wayId_(wayId), modus_(modus),
        startLon_(static_cast<int>(std::floor(lon / 100000.0))), startLat_(static_cast<int>(std::floor(lat / 100000.0))) {
    tiles_.push_back({startLon_, startLat_});
  }

  LoadedWay run() {
    // The loop goes by index because endOfListCheck may append to tiles_, which can move its
    // elements and must also extend the loop.
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
      readTile(tiles_[i]);
      if (i + 1 == tiles_.size()) endOfListCheck();
    }
    for (const ListedTile& tile : tiles_) way_.tiles.append(TileName(tile.lon, tile.lat));
    if (way_.last) {
      way_.last->WayID = modus_ == 255 ? static_cast<std::int32_t>(std::nearbyint(way_.lengthKm)) : way_.count;
      way_.points[PointNumber(lastTypNr_)].WayID = way_.last->WayID;
    }
    return std::move(way_);
  }

 private:
  void readTile(ListedTile& tile) {
    try {
      TableRecord rows = server_.OpenTableRecord(TileName(tile.lon, tile.lat), table_, 2, 120);
      if (!rows) return;
      rows->setIndex(QStringLiteral("SortName"));
      rows->Seek(QStringLiteral(">="), {wayId_, 1});
      if (rows->NoMatch() || rows->Eof() || rows->Fields(QStringLiteral("WayID")).toDouble() != wayId_) return;
      tile.mark = Mark::Found;
      for (; !rows->Eof() && rows->Fields(QStringLiteral("WayID")).toDouble() == wayId_; rows->MoveNext()) addRow(*rows);
    } catch (const VbError& error) {
      // Points read from the tile before the error stay in way_, and the other listed tiles are
      // still read.
      server_.setLastError(QStringLiteral("Error by Load Way / ") + error.description());
    }
  }

  void addRow(dao::Recordset& row) {
    const auto typNr = static_cast<std::int32_t>(row.Fields(QStringLiteral("TypNr")).toLongLong());
    col_WayPoint point;
    point.Lon = static_cast<float>(row.Fields(QStringLiteral("Lon")).toDouble());
    point.Lat = static_cast<float>(row.Fields(QStringLiteral("Lat")).toDouble());
    point.WayID = row.Fields(QStringLiteral("WayID")).toInt();
    point.NodeID = row.Fields(QStringLiteral("NodeID")).toDouble();
    point.StreetID = row.Fields(QStringLiteral("StreetID")).toInt();
    point.TypID = modus_ == 255 ? typNr : TypeNumber(typNr);
    if (modus_ == 255 && way_.last) {
      way_.lengthKm += SystemAPI::Entfernung(way_.last->Lat / 100000.0, way_.last->Lon / 100000.0, point.Lat / 100000.0,
                                              point.Lon / 100000.0);
    }
    const int number = PointNumber(typNr);
    ++way_.count;
    // A repeated number leaves the point stored first in place, while count and last move on with
    // the repeated one too.
    way_.points.emplace(number, point);
    highest_ = std::max(highest_, number);
    way_.last = point;
    lastTypNr_ = typNr;
  }

  void endOfListCheck() {
    for (;;) {
      std::vector<ListedTile> candidates;
      // Points 1, 2 and 5 give count 3 and highest 5, so there is a gap to fill. Points 1 to 5
      // give 5 and 5, so the way can only go on past its last point.
      if (way_.count == highest_) {
        candidates = borderCandidates();
        if (candidates.empty()) return;
      } else if (!gapCandidates(candidates)) {
        return;
      }
      if (append(candidates) > 0) return;
      // Nothing new was listed: a gap is tried again with another centre or a wider ring, until
      // the radius reaches its limit.
      if (way_.count >= highest_ || ring_ >= kMaxRing) return;
    }
  }

  std::vector<ListedTile> borderCandidates() const {
    if (!way_.last) return {};
    const double d = way_.last->Lat / 100000.0;
    const double e = way_.last->Lon / 100000.0;
    const double fd = std::fabs(d) - std::floor(std::fabs(d));
    const double fe = std::fabs(e) - std::floor(std::fabs(e));
    if (!(fd > 0.85 || fe > 0.85 || fd < 0.15 || fe < 0.15 || way_.count < 3)) return {};
    const int lonIndex = static_cast<int>(std::floor(e));
    const int latIndex = static_cast<int>(std::floor(d));
    return {{NeighbourIndex(e), latIndex}, {lonIndex, NeighbourIndex(d)}, {NeighbourIndex(e), NeighbourIndex(d)}};
  }

  // The ring around the next centre; false when no tile is left to serve as one.
  bool gapCandidates(std::vector<ListedTile>& candidates) {
    ListedTile* centre = nullptr;
    for (ListedTile& tile : tiles_) {
      if (tile.mark == Mark::Found) {
        centre = &tile;
        tile.mark = Mark::Centre;
        ring_ = 1;
        break;
      }
    }
    if (!centre) {
      for (ListedTile& tile : tiles_) {
        if (tile.mark != Mark::Exhausted) {
          centre = &tile;
          break;
        }
      }
      if (!centre) return false;
      if (ring_ == kMaxRing) {
        centre->mark = Mark::Exhausted;
        ring_ = 1;
      }
      if (ring_ < kMaxRing) ++ring_;
    }
    const int r = ring_;
    // Only eight directions are taken: radius 1 gives all the neighbours of the centre, radius 2
    // just eight of the 16 tiles of that ring.
    const int dLon[] = {r, -r, 0, 0, r, r, -r, -r};
    const int dLat[] = {0, 0, r, -r, r, -r, r, -r};
    for (int i = 0; i < 8; ++i) candidates.push_back({centre->lon + dLon[i], centre->lat + dLat[i]});
    return true;
  }

  int append(const std::vector<ListedTile>& candidates) {
    int appended = 0;
    for (const ListedTile& candidate : candidates) {
      // This keeps the list within 9 by 9 tiles around the start and, as no tile is listed twice,
      // bounds the reading.
      if (std::abs(candidate.lon - startLon_) > kMaxRing || std::abs(candidate.lat - startLat_) > kMaxRing) continue;
      const bool listed = std::any_of(tiles_.begin(), tiles_.end(), [&](const ListedTile& tile) {
        return tile.lon == candidate.lon && tile.lat == candidate.lat;
      });
      if (listed) continue;
      tiles_.push_back(candidate);
      ++appended;
    }
    return appended;
  }

  OSMData& server_;
  QString table_;
  double wayId_;
  int modus_;
  int startLon_;
  int startLat_;
  std::vector<ListedTile> tiles_;
  LoadedWay way_;
  int highest_ = 0;
  int ring_ = 0;
  std::int32_t lastTypNr_ = 0;
};

}  // namespace

LoadedWay LoadWay(OSMData& server, int level, double wayId, std::int32_t lon, std::int32_t lat, int modus) {
  return WayReader(server, level, wayId, lon, lat, modus).run();
}

}  // namespace korvian::mapserver::routing
