#include "mapserver/routing/route_search.h"

#include "common/distance.h"
#include "mapserver/core/osm_data.h"
#include "mapserver/routing/node_ranking.h"
#include "mapserver/routing/road_type.h"

#include <QThread>

#include <algorithm>

namespace korvian::mapserver::routing {
namespace {

double Km(double lat1, double lon1, double lat2, double lon2) {
  return SystemAPI::Entfernung(lat1 / 100000, lon1 / 100000, lat2 / 100000, lon2 / 100000);
}

}  // namespace

RouteSearch::RouteSearch(OSMData& server, RoadGraph& graph, TileRows& rows, WayShapes& shapes, TurnRules& rules,
                         const col_NavPoint& start, const col_NavPoint& end, SearchOptions options)
    : server_(server), options_(options), graph_(graph), rows_(rows), shapes_(shapes), rules_(rules), start_(start), end_(end) {
  if (graph_.beginSearch()) {
    shapes_.clear();
    rules_.clear();
  }
  airKm_ = Km(start.Lat, start.Lon, end.Lat, end.Lon);
  // The expansion limit grows with the air distance; a junction graph needs more expansions
  // per km than a search that steps along whole ways.
  limit_ = static_cast<int>(airKm_ * 150) + 30000;
  sections_ = MakeAbschnitte(airKm_, options_.routenwahl);
  area_.startCity = options_.startCity;
  area_.endCity = options_.endCity;
  heading_.emplace(options_.course, airKm_, options_.countRichtung ? *options_.countRichtung : ownCount_);
  graph_.addPoint(start);
  graph_.addPoint(end);
  Label first;
  first.at = WayNodeOf(start);
  labels_.push_back(first);
  byNode_[start.NodeID] = 0;
  open_.push({0, 0, 0});
}

double RouteSearch::airFromStart(double lon, double lat) const { return Km(start_.Lat, start_.Lon, lat, lon); }

RouteSearch::State RouteSearch::step() {
  int expanded = 0;
  while (state_ == State::Running && expanded < kProgressInterval) {
    if (open_.empty()) {
      state_ = State::Exhausted;
      break;
    }
    const Open top = open_.top();
    open_.pop();
    Label& label = labels_[static_cast<std::size_t>(top.label)];
    if (label.closed || top.hours > label.hours) continue;
    label.closed = true;
    current_ = top.label;
    if (label.at.nodeId == end_.NodeID) {
      found_ = top.label;
      state_ = State::Found;
      break;
    }
    if (++expansions_ > limit_) {
      state_ = State::LimitReached;
      break;
    }
    if (options_.pauseMs > 0) QThread::msleep(static_cast<unsigned long>(options_.pauseMs));
    expand(top.label);
    ++expanded;
  }
  return state_;
}

void RouteSearch::expand(int index) {
  const WayNode at = labels_[static_cast<std::size_t>(index)].at;
  graph_.loadAround(at.lon, at.lat);
  section_ = NextAbschnitt(sections_, section_, airFromStart(at.lon, at.lat));
  const std::vector<WayNode> entries = graph_.waysAt(at.nodeId);
  for (const WayNode& entry : entries) {
    if (index != 0 && entry.wayId != at.wayId && turnForbidden(labels_[static_cast<std::size_t>(index)], entry.wayId)) continue;
    for (const int direction : {1, -1}) {
      if (const std::optional<WayNode> next = graph_.adjacent(entry.wayId, PointNumber(entry.typNr), direction)) {
        relax(index, entry, *next, direction);
      }
    }
  }
}

bool RouteSearch::turnForbidden(const Label& at, std::int32_t toWay) {
  return rules_.forbidden(at.at.lon, at.at.lat, at.at.nodeId, at.at.wayId, toWay);
}

void RouteSearch::relax(int from, const WayNode& entry, const WayNode& to, int direction) {
  const Label& origin = labels_[static_cast<std::size_t>(from)];
  StepRoad road;
  road.typId = to.typNr;
  road.alongPointOrder = direction > 0;
  road.namedStreet = entry.streetId > 1000000000 && entry.streetId / 10000 % 100000 != 0;
  if (origin.at.wayId != entry.wayId) {
    road.previousTypId = origin.at.typNr;
    road.previousSpeed = origin.speed;
  }
  road.dStart = static_cast<float>(airFromStart(to.lon, to.lat));
  road.dZiel = static_cast<float>(Km(to.lat, to.lon, end_.Lat, end_.Lon));
  road.lon = to.lon;
  road.lat = to.lat;
  const StepSpeed speed = GetFaktor(road, options_.noMaut, sections_[static_cast<std::size_t>(section_)].WertStrTyp, &area_);
  std::optional<double> along = rows_.along(origin.at.lon, origin.at.lat, WayLevel(entry.typNr), entry.wayId, entry.typNr, to.typNr);
  if (!along) along = shapes_.along(entry.wayId, entry.typNr, origin.at.lon, origin.at.lat, PointNumber(entry.typNr), PointNumber(to.typNr));
  const double km = along.value_or(Km(origin.at.lat, origin.at.lon, to.lat, to.lon));
  const std::optional<StepTime> time = StepHours(km, speed, entry.streetId);
  if (!time) return;
  RankInput rank;
  rank.dStart = road.dStart;
  rank.dZiel = road.dZiel;
  rank.startToEnd = airKm_;
  rank.factor = speed.factor;
  rank.driveSpeed = time->driveSpeed;
  rank.typId = to.typNr;
  rank.kmDriven = origin.km + km;
  rank.hoursBefore = origin.hours;
  rank.stepHours = time->hours;
  rank.routenfaktor = 8 - options_.routenwahl;
  rank.residentialMarker = area_.marker.on();
  if (to.nodeId != start_.NodeID) rank.headingPenalty = (*heading_)(start_.Lon, start_.Lat, to.lon, to.lat);
  const Ranking ranking = RankNode(rank);
  const double hours = ranking.kostenSeitStart;

  const auto known = byNode_.find(to.nodeId);
  int index;
  if (known == byNode_.end()) {
    index = static_cast<int>(labels_.size());
    labels_.emplace_back();
    byNode_[to.nodeId] = index;
  } else {
    // A node reached again is improved by a faster path (and then expanded again), unless it
    // lies on the start's way.
    index = known->second;
    Label& stored = labels_[static_cast<std::size_t>(index)];
    if (to.wayId == start_.WayID || stored.hours <= hours) return;
    stored.closed = false;
  }
  Label& label = labels_[static_cast<std::size_t>(index)];
  const double originKm = labels_[static_cast<std::size_t>(from)].km;
  label.at = to;
  label.at.streetId = entry.streetId;
  label.parentTypNr = entry.typNr;
  label.parent = from;
  label.hours = hours;
  label.km = originKm + km;
  label.speed = speed.speed;
  label.driveSpeed = time->driveSpeed;
  label.ampel = time->ampel;
  open_.push({ranking.kostenGesamt, index, hours});
}

col_NavPoint RouteSearch::current() const {
  col_NavPoint point;
  if (current_ < 0) return point;
  const Label& label = labels_[static_cast<std::size_t>(current_)];
  point.Lon = static_cast<float>(label.at.lon);
  point.Lat = static_cast<float>(label.at.lat);
  point.NodeID = label.at.nodeId;
  point.EntfLuftStart = static_cast<float>(airFromStart(label.at.lon, label.at.lat));
  point.EntfLuftZiel = static_cast<float>(Km(label.at.lat, label.at.lon, end_.Lat, end_.Lon));
  point.EntfSeitStart = static_cast<float>(label.km);
  point.KostenSeitStart = static_cast<float>(label.hours);
  return point;
}

std::vector<col_NavPoint> RouteSearch::path() const { return pathTo(found_); }

std::vector<col_NavPoint> RouteSearch::pathToCurrent() const { return pathTo(current_); }

std::vector<col_NavPoint> RouteSearch::pathTo(int last) const {
  std::vector<col_NavPoint> nodes;
  for (int index = last; index >= 0; index = labels_[static_cast<std::size_t>(index)].parent) {
    const Label& label = labels_[static_cast<std::size_t>(index)];
    col_NavPoint point;
    point.Lon = static_cast<float>(label.at.lon);
    point.Lat = static_cast<float>(label.at.lat);
    point.NodeID = label.at.nodeId;
    point.Key = QString::number(label.at.nodeId, 'f', 0);
    point.WayID = label.at.wayId;
    point.TypID = label.at.typNr;
    point.ParentTypID = label.parentTypNr;
    point.StreetID = label.at.streetId;
    point.Ampel = static_cast<std::uint8_t>(label.ampel);
    point.Speed = label.speed;
    point.DriveSpeed = label.driveSpeed;
    point.KostenSeitStart = static_cast<float>(label.hours);
    point.EntfSeitStart = static_cast<float>(label.km);
    nodes.push_back(point);
  }
  std::reverse(nodes.begin(), nodes.end());
  return nodes;
}

}  // namespace korvian::mapserver::routing
