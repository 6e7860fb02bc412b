/*
 * Turns a found path into numbered route rows and stores such rows in the Nav table.
 * BuildRouteRows puts the requested start and destination around the path, and a RowWriter walks
 * the points once, in driving order. Each row after the first closes the section from the row
 * before it, which adds to the running km and hours and supplies the outgoing course that the last
 * route point still needs for its manoeuvre. WriteRouteTable is a separate step that takes
 * finished rows.
 */
#include "mapserver/routing/route_table.h"

#include "common/geo/distance.h"
#include "common/geo/map_geometry.h"
#include "common/geo/map_names.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/routing/manoeuvres.h"
#include "mapserver/routing/road_type.h"
#include "mapserver/routing/tile_rows.h"
#include "mapserver/routing/way_shapes.h"

#include <cmath>
#include <optional>

namespace korvian::mapserver::routing {
namespace {

// The initial great-circle course from point 1 to point 2 (1/100000 degree), 0 to 360 degrees
// clockwise from north, in double precision: route points lie metres apart, where a course in
// single precision breaks down.
double Course(double lat1, double lon1, double lat2, double lon2) {
  constexpr double kRadian = 3.14159265358979323846 / 180 / 100000;
  const double p1 = lat1 * kRadian;
  const double p2 = lat2 * kRadian;
  const double dl = (lon2 - lon1) * kRadian;
  const double course = std::atan2(std::sin(dl) * std::cos(p2), std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl));
  // Dividing by kRadian gives 1/100000 degree, hence the second division. atan2 yields -180 to
  // 180, so due west comes out as -90 and is returned as 270.
  const double degrees = course / kRadian / 100000;
  return degrees < 0 ? degrees + 360 : degrees;
}

// Serves one route: run() moves the result out at its end, and the course, street and pending
// state would carry over into a second call.
class RowWriter {
 public:
  RowWriter(TileRows& tileRows, WayShapes& shapes) : tileRows_(tileRows), shapes_(shapes), evaluation_(result_.rows) {}

  RouteRows run(std::vector<col_NavPoint> route) {
    for (std::size_t i = 0; i < route.size(); ++i) {
      col_NavPoint& point = route[i];
      // Must come first: it sets raw_, which turnPoint() reads for this point and for the shape
      // points of its stretch.
      nameStreet(point);
      if (i > 0) writeShapePoints(point);
      const bool endNode = i + 2 == route.size();
      // Taken here because raw_ holds the end node's street at this moment. With an empty path the
      // start is second to last and supplies the name.
      if (endNode) result_.street = raw_;
      // The shape points of the last stretch are already written, so the destination's section
      // starts at the last row written. The test i >= 1 protects route[i - 1].
      if (endNode && i >= 1 && nearLastSection(route[i + 1], point, route[i - 1])) continue;
      writeRow(point, 1, turnPoint(point));
      // Set after writeRow, which consumes the previous pending point and updates lastCourse_. The
      // row is the 1-based Number just written, equal to the size of rows.
      pending_ = Pending{lastCourse_, static_cast<int>(result_.rows.size()), turnPoint(point)};
    }
    evaluation_.arrive(pending_ ? pending_->row : static_cast<int>(result_.rows.size()));
    return std::move(result_);
  }

 private:
  // A route point whose row is written but whose outgoing course is unknown until the next row;
  // courseIn is the course that led to it.
  struct Pending {
    double courseIn;
    int row;
    TurnPoint t;
  };

  TurnPoint turnPoint(const col_NavPoint& point) const {
    return {point.TypID, point.WayID, point.StreetID, point.Ampel, raw_, point.Strasse};
  }

  void nameStreet(col_NavPoint& point) {
    // The name is looked up when the street changes; named_ forces the first lookup even if the
    // first StreetID is 0, the initial value of street_.
    if (point.StreetID != street_ || !named_) {
      street_ = point.StreetID;
      named_ = true;
      raw_.clear();
      raw_ = tileRows_.streetName(point.Lon, point.Lat, point.StreetID);
    }
    if (point.Strasse.isEmpty()) point.Strasse = NameShow(raw_);
  }

  // Tries the tiles' rows first and falls back to the way's points by number. It runs before the
  // row of the point itself, so the rows stay in driving order.
  void writeShapePoints(const col_NavPoint& point) {
    const std::vector<int> numbers = ShapePointNumbers(point.ParentTypID, point.TypID);
    if (numbers.empty()) return;
    const std::vector<const TileRow*> stretch =
        tileRows_.stretch(point.Lon, point.Lat, WayLevel(point.TypID), point.WayID, point.ParentTypID, point.TypID);
    if (!stretch.empty()) {
      for (auto row = std::next(stretch.begin()); row != stretch.end(); ++row) writeShapePoint(point, (*row)->nodeId, (*row)->lon, (*row)->lat);
      return;
    }
    const auto& points = shapes_.points(point.WayID, point.TypID, point.Lon, point.Lat);
    for (const int number : numbers) {
      const auto found = points.find(number);
      if (found == points.end()) return;  // the stretch has no further shape points
      writeShapePoint(point, found->second.NodeID, found->second.Lon, found->second.Lat);
    }
  }

  // A shape point of the stretch up to the route point u (none at u's own node).
  void writeShapePoint(const col_NavPoint& u, double nodeId, float lon, float lat) {
    // The stretch includes the point reached, which gets its row from run(); without this test it
    // would appear twice.
    if (nodeId == u.NodeID) return;
    // The copy keeps u's way, street, name and drive speed, so the partial sections are timed at
    // u's speed. Ampel is cleared so that the stop at u counts once.
    col_NavPoint shape = u;
    shape.NodeID = nodeId;
    shape.Lon = lon;
    shape.Lat = lat;
    shape.TypID = 0;
    shape.Ampel = 0;
    writeRow(shape, 2, turnPoint(u));
  }

  // Whether the requested destination lies within 0.1 km of the section from the node before the
  // end node to the end node; the end node then gets no row of its own.
  static bool nearLastSection(const col_NavPoint& destination, const col_NavPoint& endNode, const col_NavPoint& before) {
    const auto deg = [](float value) { return static_cast<float>(value / 100000.0); };
    return SystemAPI::GiveSegDistance(deg(destination.Lon), deg(destination.Lat), deg(endNode.Lon), deg(endNode.Lat),
                                      deg(before.Lon), deg(before.Lat)) < 0.1f;
  }

  // Writes the row of a point; u is the route point whose stretch it belongs to.
  void writeRow(const col_NavPoint& point, std::int16_t status, const TurnPoint& u) {
    NavRow row;
    row.Number = static_cast<std::int32_t>(result_.rows.size()) + 1;
    row.Lon = static_cast<std::int32_t>(std::lround(point.Lon));
    row.Lat = static_cast<std::int32_t>(std::lround(point.Lat));
    row.NodeID = point.NodeID;
    row.WayID = point.WayID;
    row.TypID = status == 1 ? point.TypID : 0;
    row.StreetID = point.StreetID;
    row.Status = status;
    row.Strasse = point.Strasse;
    if (previous_) {
      const double km = SystemAPI::Entfernung(previous_->Lat / 100000.0, previous_->Lon / 100000.0, point.Lat / 100000.0,
                                              point.Lon / 100000.0);
      result_.km += km;
      lastCourse_ = Course(previous_->Lat, previous_->Lon, point.Lat, point.Lon);
      // The first row after a route point, shape point or not, gives the course out of it. The
      // reset keeps later rows of the stretch from evaluating it again.
      if (pending_) {
        evaluation_.evaluate(pending_->row, pending_->t, u, pending_->courseIn, lastCourse_, result_.km);
        pending_.reset();
      }
      double stop = 0;
      // The stop grows with the speed: 15 s at 50 km/h, 100 / 50 * 15 = 30 s at 100 km/h. A
      // roundabout node takes 5 s at 50 km/h.
      if (point.Ampel == 1) stop = point.DriveSpeed / 50 * (15.0 / 3600);
      if (point.Ampel == 3) {
        stop = point.DriveSpeed / 50 * (5.0 / 3600);
        evaluation_.passRoundaboutNode();
      }
      // Avoids a division by zero; without a speed the section still counts in km but adds no
      // hours.
      if (point.DriveSpeed > 0) {
        row.PTime = static_cast<float>(km / point.DriveSpeed + stop);
        result_.hours += km / point.DriveSpeed + stop;
      }
      row.PDist = static_cast<float>(km);
    }
    previous_ = point;
    result_.rows.push_back(row);
  }

  TileRows& tileRows_;
  WayShapes& shapes_;
  // Must stay declared before evaluation_, which is constructed from its rows and writes
  // instructions into them.
  RouteRows result_;
  ManoeuvreEvaluation evaluation_;
  std::optional<col_NavPoint> previous_;
  std::optional<Pending> pending_;
  double lastCourse_ = 0;
  std::int32_t street_ = 0;
  bool named_ = false;
  QString raw_;
};

}  // namespace

std::vector<int> ShapePointNumbers(std::int32_t parentTypNr, std::int32_t typNr) {
  if (parentTypNr == 0 || std::abs(typNr - parentTypNr) > 10000) return {};
  const int from = PointNumber(parentTypNr);
  const int to = PointNumber(typNr);
  std::vector<int> numbers;
  const int direction = to > from ? 1 : -1;
  if (std::abs(to - from) <= 1) return numbers;
  // The bound to + direction makes the point reached the last number: from 5 to 9 gives 6, 7, 8,
  // 9, and from 9 to 5 gives 8, 7, 6, 5.
  for (int k = from + direction; k != to + direction; k += direction) numbers.push_back(k);
  return numbers;
}

RouteRows BuildRouteRows(TileRows& tileRows, WayShapes& shapes, const std::vector<col_NavPoint>& path,
                         const col_NavPoint& startOrig, const col_NavPoint& endOrig) {
  std::vector<col_NavPoint> route;
  route.reserve(path.size() + 2);
  col_NavPoint start = startOrig;
  route.push_back(start);
  route.insert(route.end(), path.begin(), path.end());
  col_NavPoint destination = endOrig;
  // The destination takes over the way and street of the end node, so the last section brings no
  // change of street. With an empty path it keeps its own.
  if (!path.empty()) {
    destination.WayID = path.back().WayID;
    destination.StreetID = path.back().StreetID;
  }
  route.push_back(destination);
  return RowWriter(tileRows, shapes).run(std::move(route));
}

bool WriteRouteTable(OSMData& server, const std::vector<NavRow>& rows, NavWrite write) {
  if (server.OSMCacheOpen() == 0) server.OSMDBCache(true);
  if (server.OSMCacheOpen() != 1) return false;
  // The server's address in the name keeps the workspaces of different OSMData objects apart.
  dao::Workspace workspace = dao::DBEngine::instance().CreateWorkspace(
      QStringLiteral("Route%1").arg(reinterpret_cast<quintptr>(&server)), QStringLiteral("admin"), QString());
  try {
    dao::Database cache = workspace.OpenDatabase(server.CacheDB().Name());
    workspace.BeginTrans();
    try {
      // The delete runs inside the transaction, so a failing insert also brings the old rows back.
      if (write == NavWrite::Replace) cache.Execute(QStringLiteral("DELETE * FROM [Nav]"));
      if (write == NavWrite::ReplaceRoute) cache.Execute(QStringLiteral("DELETE * FROM [Nav] WHERE Number<100000"));
      // One prepared statement for every row, the texts bound.
      const QString insert = QStringLiteral(
          "INSERT INTO Nav (Number, Lon, Lat, NodeID, WayID, TypID, StreetID, Status, Winkel, PTime, PDist, Strasse, Anweisung, Schild) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      for (const NavRow& row : rows) {
        // The values must stay in the order of the column list. A row without an instruction
        // stores NULL in Anweisung.
        cache.Execute(insert, {row.Number, row.Lon, row.Lat, row.NodeID, row.WayID, row.TypID, row.StreetID, row.Status, row.Winkel,
                               row.PTime, row.PDist, row.Strasse, row.Anweisung ? QVariant(*row.Anweisung) : QVariant(), QString()});
      }
      workspace.CommitTrans();
      dao::DBEngine::instance().Idle();
    } catch (const VbError&) {
      // Undoes the delete and the inserts, then leaves the error text and the closing to the outer
      // handler.
      workspace.Rollback();
      throw;
    }
    cache.Close();
    workspace.Close();
    return true;
  } catch (const VbError& error) {
    server.setLastError(QStringLiteral("Error by NavWayPoints / ") + error.description());
    // A failure while closing is swallowed so that the error recorded above remains the one
    // reported.
    try {
      workspace.Close();
    } catch (const VbError&) {
      // nothing of ours is left open
    }
    return false;
  }
}

}  // namespace korvian::mapserver::routing
