#include "mapserver/routing/route_planner.h"

#include "common/geo/distance.h"
#include "mapserver/core/databases/damaged_tiles.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/routing/recache_run.h"
#include "mapserver/routing/road_node_search.h"
#include "mapserver/routing/road_piece.h"
#include "mapserver/routing/road_snap.h"
#include "mapserver/routing/road_type.h"
#include "mapserver/routing/route_status.h"
#include "mapserver/routing/route_table.h"

#include <QDir>
#include <QThread>

namespace korvian::mapserver::routing {
namespace {

// The pause between the codes 1 and 5 of a failed snap: 300 rounds of 5 ms.
constexpr int kNoRoadPauseSteps = 300;
constexpr int kNoRoadPauseMs = 5;
// A search that ends sooner hands out no interim route: the client waits no longer for the
// whole route than for a part of it.
constexpr qint64 kInterimAfterMs = 250;
// How many pieces of road that lead nowhere a failed search leaves out, both ends together,
// before it gives up: each costs a snap and a walk over the piece.
constexpr int kMaxPiecesLeftOut = 8;

// The point as requested: its position and the node id given with it (0: none). The node, way,
// type and street that StartID and EndID still hold from the request before are not the
// request's: on the rows of the requested start and destination they would name the previous
// route's roads.
col_NavPoint RequestedPoint(const col_NavPoint& point, double givenNodeID) {
  col_NavPoint requested;
  requested.Lat = point.Lat;
  requested.Lon = point.Lon;
  requested.NodeID = givenNodeID;
  return requested;
}

}  // namespace

// Whether the search leaves the start from the foot of the position on its road's section, each
// way the road allows: without a course, and on a one-way road whatever the course (a course
// against it would lead the route off against the road). Otherwise the course has chosen the
// road point the route starts from.
bool RoutePlanner::StartsFromItsSection(const col_NavPoint& start) {
  return NavRichtung() == kKeinKurs || OneWay(FlagDigit(start.TypID));
}

int& RoutePlanner::NavRichtung() {
  static int course = 0;
  return course;
}

int& RoutePlanner::CountRichtung() {
  static int count = 0;
  return count;
}

void RoutePlanner::StartNav(qint32 startLon, qint32 endLon, qint32 startLat, qint32 endLat, qint32 gpsRichtung,
                            double startNodeID, double endNodeID) {
  NavRichtung() = gpsRichtung;
  if (startID_ && startID_->NodeID > 0) {
    startID_->NodeID = 0;
    server_.setStatusTxt(QStringLiteral("#1 XX"));
    return;
  }
  if (!startID_) startID_.emplace();
  startID_->Lat = static_cast<float>(startLat);
  startID_->Lon = static_cast<float>(startLon);
  endID_.Lat = static_cast<float>(endLat);
  endID_.Lon = static_cast<float>(endLon);
  if (startNodeID != 0) startID_->NodeID = startNodeID;
  if (endNodeID != 0) endID_.NodeID = endNodeID;
  givenStartNode_ = startNodeID;
  givenEndNode_ = endNodeID;
  server_.setStopCache(true);
  if (!server_.TimerNav().hasJob()) {
    stage_ = Stage::Snap;
    server_.TimerNav().arm({[this] { return step(); }, [this] { return finish(); }}, std::nullopt, QStringLiteral("StartNav"));
  }
  emit server_.WorkEnde(6, server_.StatusTxt());
}

bool RoutePlanner::cancelled() const { return !startID_ || startID_->NodeID == 0 || server_.StopAfterJob(); }

bool RoutePlanner::step() {
  switch (stage_) {
    case Stage::Snap:
      snap();
      break;
    case Stage::NoRoad:
      QThread::msleep(kNoRoadPauseMs);
      if (++pauseSteps_ >= kNoRoadPauseSteps) stage_ = Stage::Done;
      break;
    case Stage::Search:
      searchStep();
      break;
    case Stage::Done:
      break;
  }
  return stage_ == Stage::Done;
}

void RoutePlanner::snap() {
  code_ = 5;
  searchNs_ = 0;
  if (startID_->NodeID != 0 && endID_.NodeID != 0) {
    // Given node ids are not planned from: the request ends without a route.
    startID_->NodeID = 0;
    endID_.NodeID = 0;
    stage_ = Stage::Done;
    return;
  }
  server_.setStatusTxt(QStringLiteral("#1..."));
  server_.setStopCache(true);
  startOrig_ = RequestedPoint(*startID_, givenStartNode_);
  const auto whole = [](float value) { return static_cast<std::int32_t>(std::lround(value)); };
  startID_ = SearchNextNode(server_, snapRows_, whole(startID_->Lon), whole(startID_->Lat), SnapKind::Start, NavRichtung(), {},
                            &startSection_);
  if (!StartsFromItsSection(*startID_)) startSection_.reset();
  const bool unchanged = endOrig_ && endOrig_->Lat == endID_.Lat && endOrig_->Lon == endID_.Lon && endID_.NodeID > 0;
  if (!unchanged) {
    endOrig_ = RequestedPoint(endID_, givenEndNode_);
    endID_ = SearchNextNode(server_, snapRows_, whole(endID_.Lon), whole(endID_.Lat), SnapKind::Destination);
  }
  startLeftOut_.clear();
  endLeftOut_.clear();
  searchedAgain_ = false;
  if (startID_->NodeID > 0 && endID_.NodeID > 0) {
    const QString route = startID_->Strasse + QStringLiteral(" ---> ") + endID_.Strasse;
    server_.setStatusTxt(unchanged ? QStringLiteral("New: ") + route : route);
    CountRichtung() = unchanged ? std::max(CountRichtung() - 15, -32768) : 0;
    beginSearch();
    return;
  }
  startID_.reset();
  endOrig_.reset();
  // On a damaged map the road sought may lie in a tile that cannot be read: that is what the
  // user must hear, not that the coordinates are wrong.
  const QString damaged = DamagedMapText(server_.mapFolder());
  server_.setStatusTxt(damaged.isEmpty() ? NoCoordinatesText(server_.ImportLang()) : damaged);
  endID_ = {};
  emit server_.WorkEnde(1, server_.StatusTxt());
  pauseSteps_ = 0;
  stage_ = Stage::NoRoad;
}

void RoutePlanner::beginSearch() {
  const auto whole = [](float value) { return static_cast<std::int32_t>(std::lround(value)); };
  endCity_ = SearchNextNode(server_, snapRows_, whole(endID_.Lon), whole(endID_.Lat), SnapKind::Place);
  const col_NavPoint startCity = SearchNextNode(server_, snapRows_, whole(startID_->Lon), whole(startID_->Lat), SnapKind::Place);
  const auto town = [](const col_NavPoint& place) { return Town{place.Lon, place.Lat, place.StreetID}; };
  const double airKm = SystemAPI::Entfernung(startID_->Lat / 100000.0, startID_->Lon / 100000.0,
                                              endID_.Lat / 100000.0, endID_.Lon / 100000.0);
  const SearchOptions options{server_.NoMaut(),        server_.Routenwahl(), NavRichtung(),
                              &CountRichtung(),        town(startCity),      town(endCity_),
                              static_cast<int>(server_.SystemMode()), ApproachTarget(server_, snapRows_, *startID_, airKm),
                              server_.dmode(),          startSection_};
  // In debug mode the nodes the search meets are shown beside the route.
  if (server_.dmode()) WriteRouteTable(server_, {});
  QElapsedTimer setUp;
  setUp.start();
  search_ = std::make_unique<RouteSearch>(server_, graph_, snapRows_, shapes_, rules_, *startID_, endID_, options);
  searchNs_ += setUp.nsecsElapsed();
  shownPercent_ = 0;
  estimate_ = 0;
  nextInterim_ = search_->airKm() > 150 ? 5 : 10;
  searchClock_.start();
  stage_ = Stage::Search;
}

// A search that failed because an end lies on a piece of road that leads nowhere (a road nearer
// than any other, but joined to none): that end is snapped to the nearest road off the piece,
// and again while the new road is such a piece too. When both ends lie on such pieces, apart,
// the smaller goes first. True when an end moved and every end now lies on a road that leads
// on; false when no end lies on such a piece, no road is left near an end, or too many pieces
// were met.
bool RoutePlanner::snapOffIsolatedPieces() {
  const auto whole = [](float value) { return static_cast<std::int32_t>(std::lround(value)); };
  for (int piecesLeftOut = 0;; ++piecesLeftOut) {
    const std::optional<RoadPiece> startPiece = IsolatedPiece(graph_, *startID_, endID_.NodeID);
    const std::optional<RoadPiece> endPiece = IsolatedPiece(graph_, endID_, startID_->NodeID);
    if (!startPiece && !endPiece) return piecesLeftOut > 0;
    if (piecesLeftOut == kMaxPiecesLeftOut) return false;
    col_NavPoint moved;
    if (startPiece && (!endPiece || startPiece->nodes <= endPiece->nodes)) {
      startLeftOut_.insert(startPiece->ways.begin(), startPiece->ways.end());
      std::optional<SnapSection> section;
      moved = SearchNextNode(server_, snapRows_, whole(startOrig_->Lon), whole(startOrig_->Lat), SnapKind::Start, NavRichtung(),
                             startLeftOut_, &section);
      if (moved.NodeID <= 0) return false;
      *startID_ = moved;
      startSection_ = StartsFromItsSection(moved) ? section : std::nullopt;
    } else {
      endLeftOut_.insert(endPiece->ways.begin(), endPiece->ways.end());
      moved = SearchNextNode(server_, snapRows_, whole(endOrig_->Lon), whole(endOrig_->Lat), SnapKind::Destination, 0, endLeftOut_);
      if (moved.NodeID <= 0) return false;
      endID_ = moved;
    }
    graph_.addPoint(moved);
  }
}

void RoutePlanner::searchStep() {
  if (cancelled()) {
    server_.setStatusTxt(QStringLiteral("#1 - Cancel"));
    stage_ = Stage::Done;
    return;
  }
  QElapsedTimer expanding;
  expanding.start();
  const RouteSearch::State state = search_->step();
  searchNs_ += expanding.nsecsElapsed();
  if (const std::vector<NavRow> met = search_->takeDebugRows(); !met.empty()) WriteRouteTable(server_, met, NavWrite::Append);
  if (state == RouteSearch::State::Found) {
    found();
  } else if (state != RouteSearch::State::Running) {
    // Searched again at most once: the ends then lie on roads that lead on.
    if (searchedAgain_ || !snapOffIsolatedPieces()) {
      failed();
      return;
    }
    searchedAgain_ = true;
    server_.setStatusTxt(startID_->Strasse + QStringLiteral(" ---> ") + endID_.Strasse);
    beginSearch();
  } else {
    progress();
  }
}

// Every kProgressInterval expansions: the progress text when the search got farther, and, once
// the search has run for a while, an interim route at every 20 percent from the first threshold
// on.
void RoutePlanner::progress() {
  const col_NavPoint at = search_->current();
  const double percent = 99 / (search_->airKm() + 0.001) * at.EntfLuftStart;
  if (!(percent > shownPercent_)) return;
  shownPercent_ = std::min(99.0, percent);
  if (at.EntfSeitStart > 0) estimate_ = at.KostenSeitStart / at.EntfSeitStart * at.EntfLuftZiel + at.KostenSeitStart;
  const double km = at.EntfSeitStart + 1.25 * at.EntfLuftZiel;
  server_.setStatusTxt(ProgressText(shownPercent_, estimate_, km, search_->expansions()));
  if (percent < nextInterim_ || search_->expansions() <= 50 || searchClock_.elapsed() < kInterimAfterMs) return;
  nextInterim_ += 20;
  if (!server_.dmode()) writeRoute(search_->pathToCurrent());
  endID_.KostenGesamt = static_cast<float>(estimate_);
  endID_.EntfSeitStart = static_cast<float>(km);
  emit server_.WorkEnde(4, server_.StatusTxt());
}

std::optional<RouteRows> RoutePlanner::writeRoute(const std::vector<col_NavPoint>& path) {
  RouteRows route = BuildRouteRows(snapRows_, search_->shapes(), path, *startOrig_, *endOrig_);
  if (cancelled() || !WriteRouteTable(server_, route.rows, server_.dmode() ? NavWrite::ReplaceRoute : NavWrite::Replace)) {
    return std::nullopt;
  }
  endID_.KostenGesamt = static_cast<float>(route.hours);
  endID_.EntfSeitStart = static_cast<float>(route.km);
  endID_.Strasse = DestinationText(endCity_.Strasse, route.street);
  return route;
}

void RoutePlanner::found() {
  server_.setStatusTxt(QStringLiteral("#1 100%"));
  emit server_.WorkEnde(1, server_.StatusTxt());
  if (writeRoute(search_->path())) code_ = endID_.KostenGesamt > 0 ? 3 : 5;
  stage_ = Stage::Done;
}

void RoutePlanner::failed() {
  server_.setStatusTxt(QStringLiteral("#1 - Error by search way"));
  emit server_.WorkEnde(1, server_.StatusTxt());
  if (server_.dmode()) writeFailureRecord();
  server_.setStatusTxt(QStringLiteral("#1 - Cancel"));
  stage_ = Stage::Done;
}

// The failure record names the user's start and destination: written in debug mode only.
void RoutePlanner::writeFailureRecord() {
  const auto quoted = [](const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
  const auto place = [&](const QString& label, const col_NavPoint& point) {
    return QStringList{quoted(label), QString::number(point.Lon), QString::number(point.Lat), QString::number(point.NodeID, 'f', 0),
                       QString::number(point.WayID), quoted(point.Strasse)}
        .join(QLatin1Char(','));
  };
  const QString file = QDir(server_.AktDir()).filePath(QStringLiteral("Data/Debug/Debug_Nav.txt"));
  const QString text = QStringList{quoted(QStringLiteral("Berechnung Error")), quoted(ServerVersion()),
                                   QString::number(search_->expansions()), QString::number(search_->limit()),
                                   quoted(server_.LastError())}
                           .join(QLatin1Char(',')) +
                       QStringLiteral("\r\n") + place(QStringLiteral("Start:"), *startID_) + QStringLiteral("\r\n") +
                       place(QStringLiteral("Ziel:"), endID_) + QStringLiteral("\r\n");
  try {
    server_.Outfile(file, text);
  } catch (const VbError& error) {
    server_.setLastError(error.description());
  }
}

QList<QVariant> RoutePlanner::finish() {
  search_.reset();
  if (startID_) startID_->NodeID = 0;
  if (code_ == 3) CountRichtung() = 0;
  emit server_.WorkEnde(static_cast<quint8>(code_), server_.StatusTxt());
  return {};
}

bool RoutePlanner::NavReRoute(double nodeID, int routeDo) {
  if (routeDo != 0 || server_.OSMCacheOpen() != 1) return false;
  dao::Recordset nav = server_.CacheDB().OpenRecordset(QStringLiteral("Nav"));
  nav.setIndex(QStringLiteral("NodeID"));
  nav.Seek(QStringLiteral("="), {nodeID});
  if (nav.NoMatch()) return false;
  return !(server_.dmode() && nav.Fields(QStringLiteral("Number")).toInt() > 10000);
}

MapJob RoutePlanner::ReCacheJob(bool selfRun) {
  auto run = std::make_shared<ReCacheRun>(server_, selfRun);
  return {[run] { return run->step(); }, [run, selfRun] { return QList<QVariant>{run->result(), selfRun}; }};
}

}  // namespace korvian::mapserver::routing
