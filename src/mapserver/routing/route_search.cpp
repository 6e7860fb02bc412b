/*
 * Searches a route over the junctions of the road graph, a limited number of expansions per step()
 * call, so the caller can do other work in between. Each node met gets a label holding its best
 * time, distance and parent index; a heap of open entries refers to the labels by index. step()
 * takes the best entry, approachOrContinue() decides whether the phase lets it be expanded, and
 * expand() passes the neighbours to relax(), which writes labels and new heap entries. The phases
 * run from the optional approach over a short continuation to the main search, and a phase change
 * alters what the heap is ranked by. path() follows the parents back from the destination.
 */
#include "mapserver/routing/route_search.h"

#include "common/geo/distance.h"
#include "common/vb/vb_format.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/routing/node_ranking.h"
#include "mapserver/routing/road_type.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvian::mapserver::routing {
namespace {

// Coordinates are degrees times 100000, so 4710000 stands for 47.1; the result is in km.
double Km(double lat1, double lon1, double lat2, double lon2) {
  return SystemAPI::Entfernung(lat1 / 100000, lon1 / 100000, lat2 / 100000, lon2 / 100000);
}

// The node id of the foot of a start on its section (no OSM node has it).
constexpr double kFootNode = -1;

// The heap order of the open nodes: a is taken after b (a higher rank, or met later).
constexpr auto kLater = [](const auto& a, const auto& b) { return a.rank > b.rank || (a.rank == b.rank && a.order > b.order); };

}  // namespace

RouteSearch::RouteSearch(OSMData& server, RoadGraph& graph, TileRows& rows, WayShapes& shapes, TurnRules& rules,
                         const col_NavPoint& start, const col_NavPoint& end, SearchOptions options)
    : server_(server), options_(options), graph_(graph), rows_(rows), shapes_(shapes), rules_(rules), start_(start), end_(end) {
  // Way shapes and turn rules outlive a single search, so they are dropped here when the graph
  // reports a new beginning.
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
  if (options_.startSection) graph_.addPoint(options_.startSection->before);
  graph_.addPoint(end);
  // Set before seed(), because with a start section seed() already calls relax(), which ranks by
  // the phase. An approach junction that is the start itself needs no approach.
  if (options_.approach.NodeID > 0 && options_.approach.NodeID != start.NodeID) phase_ = Phase::Approach;
  seed();
}

// Label 0 is the start, or the foot on its section. The expansion count is left alone, so a search
// seeded a second time still has only the rest of its limit.
void RouteSearch::seed() {
  labels_.clear();
  byNode_.clear();
  open_.clear();
  parked_.clear();
  current_ = -1;
  Label first;
  first.at = WayNodeOf(start_);
  if (options_.startSection) {
    // The foot of the start on its section: closed at once, left towards both ends.
    const SnapSection& section = *options_.startSection;
    const WayNode before = WayNodeOf(section.before);
    const double total = section.kmToBefore + section.kmToSnapped;
    // Example: 0.3 km to before and 0.1 km to the snapped end give 0.75, so the foot lies three
    // quarters of the way from before to the start node. A section of length zero puts it on
    // before.
    const double share = total > 0 ? section.kmToBefore / total : 0;
    first.at.nodeId = kFootNode;
    first.at.lon = before.lon + (first.at.lon - before.lon) * share;
    first.at.lat = before.lat + (first.at.lat - before.lat) * share;
    first.closed = true;
    labels_.push_back(first);
    // The distances are passed in, since the foot is no point of the way whose length could be
    // looked up.
    relax(0, WayNodeOf(start_), before, -1, section.kmToBefore);
    relax(0, before, WayNodeOf(start_), 1, section.kmToSnapped);
    return;
  }
  labels_.push_back(first);
  byNode_[keyOf(first.at)] = 0;
  pushOpen(0, 0, 0);
}

// Whether a turn at a restriction's via node is allowed depends on the way it was reached by, so
// such a node has one label per arriving way. Reached by ways 11 and 12 it has two labels; another
// node has one, under way 0.
RouteSearch::NodeKey RouteSearch::keyOf(const WayNode& node) {
  return {node.nodeId, rules_.isVia(node.lon, node.lat, node.nodeId) ? node.wayId : 0};
}

double RouteSearch::airFromStart(double lon, double lat) const { return Km(start_.Lat, start_.Lon, lat, lon); }

void RouteSearch::pushOpen(double rank, int label, double hours) {
  open_.push_back({rank, met_++, label, hours});
  std::push_heap(open_.begin(), open_.end(), kLater);
}

// The best open node; entries of nodes closed or reached faster since are passed over.
bool RouteSearch::popOpen(Open& top) {
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), kLater);
    top = open_.back();
    open_.pop_back();
    const Label& label = labels_[static_cast<std::size_t>(top.label)];
    // Heap entries are not removed when a node improves. If it was pushed with 0.5 h and later
    // with 0.4 h, the older entry fails here because 0.5 is more than the label's 0.4.
    if (!label.closed && !(top.hours > label.hours)) return true;
  }
  return false;
}

// The open nodes ranked towards the destination again.
void RouteSearch::reRank() {
  // Entries pushed during the approach are ranked towards the approach junction and can't be
  // compared with those ranked towards the destination. The label holds the latter in every phase,
  // and the changed ranks need the heap built anew.
  for (Open& entry : open_) entry.rank = labels_[static_cast<std::size_t>(entry.label)].gesamt;
  std::make_heap(open_.begin(), open_.end(), kLater);
}

RouteSearch::State RouteSearch::step() {
  int expanded = 0;
  while (state_ == State::Running && expanded < kProgressInterval) {
    Open top;
    // An empty heap ends the search only in the main phase; before it, nodes set aside may still
    // be waiting.
    if (!popOpen(top)) {
      if (phase_ == Phase::Main) {
        state_ = State::Exhausted;
        break;
      }
      endContinuation();
      continue;
    }
    Label& label = labels_[static_cast<std::size_t>(top.label)];
    // The destination counts as found when it is taken from the heap, not when first met, so a
    // better path can still replace its label until then.
    if (label.at.nodeId == end_.NodeID) {
      label.closed = true;
      current_ = found_ = top.label;
      state_ = State::Found;
      break;
    }
    if (!approachOrContinue(top)) continue;
    label.closed = true;
    current_ = top.label;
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

// True lets the caller expand top. False means the phase has changed and top is back in the heap,
// or, at the approach junction, is its only entry; the caller must then take the best entry again.
bool RouteSearch::approachOrContinue(const Open& top) {
  const Label& label = labels_[static_cast<std::size_t>(top.label)];
  if (phase_ == Phase::Approach) {
    if (label.at.nodeId == options_.approach.NodeID) {
      endApproach(top);
      return false;
    }
    // For 100 km the limit is 45000: the approach may use 4500 expansions, and the continuation
    // ends once the count passes 5000.
    if (expansions_ <= limit_ / 10.0) return true;
    // Not reached within its share: the search goes on from where it got to.
    phase_ = Phase::Continuation;
    const Label& last = labels_[static_cast<std::size_t>(current_ < 0 ? 0 : current_)];
    continueUpToKm_ = static_cast<float>(airFromStart(last.at.lon, last.at.lat) + 0.5);
    reRank();
    pushOpen(label.gesamt, top.label, top.hours);
    return false;
  }
  if (phase_ == Phase::Continuation &&
      (expansions_ > limit_ / 9.0 || static_cast<float>(airFromStart(label.at.lon, label.at.lat)) > continueUpToKm_)) {
    // Pushed back before the phase ends, so that top is merged with the nodes set aside and not
    // lost.
    pushOpen(label.gesamt, top.label, top.hours);
    endContinuation();
    return false;
  }
  return true;
}

// At the approach junction: the nodes met so far are set aside and the search goes on from it.
void RouteSearch::endApproach(const Open& top) {
  parked_ = std::move(open_);
  open_.clear();
  phase_ = Phase::Continuation;
  const Label& target = labels_[static_cast<std::size_t>(top.label)];
  continueUpToKm_ = static_cast<float>(airFromStart(target.at.lon, target.at.lat) + 0.5);
  // The junction is not closed yet, so popOpen() accepts it, and the search spreads from it alone.
  pushOpen(target.gesamt, top.label, top.hours);
}

// Past the continuation's share of the limit the search starts over from the start (the count
// goes on); else the nodes set aside are taken back.
void RouteSearch::endContinuation() {
  phase_ = Phase::Main;
  if (expansions_ > limit_ / 9.0) {
    seed();
    return;
  }
  // Some of these nodes may have been closed or reached faster during the continuation; popOpen()
  // passes over their old entries.
  open_.insert(open_.end(), parked_.begin(), parked_.end());
  parked_.clear();
  reRank();
}

void RouteSearch::expand(int index) {
  // A copy, because relax() can grow labels_ and would leave a reference dangling.
  const WayNode at = labels_[static_cast<std::size_t>(index)].at;
  graph_.loadAround(at.lon, at.lat);
  section_ = NextAbschnitt(sections_, section_, airFromStart(at.lon, at.lat));
  const std::vector<WayNode> entries = graph_.waysAt(at.nodeId);
  for (const WayNode& entry : entries) {
    // Turn rules apply only on a change of way, and not at label 0, which was not driven to.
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

// Rates the step from label `from` to the node `to` along the entry's way, then creates or
// improves the label of `to` and opens it. A step without a travel time leaves no label.
void RouteSearch::relax(int from, const WayNode& entry, const WayNode& to, int direction, std::optional<double> knownKm) {
  const Label& origin = labels_[static_cast<std::size_t>(from)];
  StepRoad road;
  road.typId = to.typNr;
  road.alongPointOrder = direction > 0;
  // Tests the five digits above the last four: 1234567890 gives 23456 and counts as named,
  // 2000001234 gives 0 and does not.
  road.namedStreet = entry.streetId > 1000000000 && entry.streetId / 10000 % 100000 != 0;
  // The previous road is filled in only where the way changes; along one way it stays at its
  // defaults.
  if (origin.at.wayId != entry.wayId) {
    road.previousTypId = origin.at.typNr;
    road.previousSpeed = origin.speed;
  }
  road.dStart = static_cast<float>(airFromStart(to.lon, to.lat));
  road.dZiel = static_cast<float>(Km(to.lat, to.lon, end_.Lat, end_.Lon));
  road.lon = to.lon;
  road.lat = to.lat;
  const StepSpeed speed = GetFaktor(road, options_.noMaut, sections_[static_cast<std::size_t>(section_)].WertStrTyp, &area_);
  // The length comes from the first source that has one: the caller, the tile rows, the way's
  // shape, and last the air distance, which cuts off bends.
  std::optional<double> along = knownKm;
  if (!along) along = rows_.along(origin.at.lon, origin.at.lat, WayLevel(entry.typNr), entry.wayId, entry.typNr, to.typNr);
  if (!along) along = shapes_.along(entry.wayId, entry.typNr, origin.at.lon, origin.at.lat, PointNumber(entry.typNr), PointNumber(to.typNr));
  const double km = along.value_or(Km(origin.at.lat, origin.at.lon, to.lat, to.lon));
  const std::optional<StepTime> time = StepHours(km, speed, entry.streetId);
  if (!time) {
    debugRow(to, 0, -1);
    return;
  }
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
  // The start itself gets no heading penalty, as there is no direction from a point to itself.
  if (to.nodeId != start_.NodeID) rank.headingPenalty = (*heading_)(start_.Lon, start_.Lat, to.lon, to.lat);
  if (phase_ == Phase::Approach) {
    rank.dSecondTarget = Km(to.lat, to.lon, options_.approach.Lat, options_.approach.Lon);
  }
  const Ranking ranking = RankNode(rank);
  const double hours = ranking.kostenSeitStart;

  const NodeKey key = keyOf(to);
  const auto known = byNode_.find(key);
  int index;
  if (known == byNode_.end()) {
    index = static_cast<int>(labels_.size());
    labels_.emplace_back();
    byNode_[key] = index;
    debugRow(to, hours, ranking.kostenGesamt);
  } else {
    // A node reached again is improved by a faster path (and then expanded again), unless it
    // lies on the start's way.
    index = known->second;
    Label& stored = labels_[static_cast<std::size_t>(index)];
    // An equal time is no improvement, so of two equally fast paths the first one met stays.
    if (to.wayId == start_.WayID || stored.hours <= hours) return;
    stored.closed = false;
  }
  Label& label = labels_[static_cast<std::size_t>(index)];
  // Read again through the index: emplace_back() above may have moved the labels, and `origin`
  // must not be used after it.
  const double originKm = labels_[static_cast<std::size_t>(from)].km;
  label.at = to;
  // The street id is that of the entry, the one StepHours() was given, and replaces the one `to`
  // came with.
  label.at.streetId = entry.streetId;
  label.parentTypNr = entry.typNr;
  label.parent = from;
  label.hours = hours;
  label.gesamt = ranking.kostenGesamt;
  label.km = originKm + km;
  label.speed = speed.speed;
  label.driveSpeed = time->driveSpeed;
  label.ampel = time->ampel;
  pushOpen(phase_ == Phase::Approach ? ranking.kostenZZiel : ranking.kostenGesamt, index, hours);
}

// Records nodes met for the first time and, with a total of -1, steps without a travel time;
// improvements add no row. Numbers start at 100001.
void RouteSearch::debugRow(const WayNode& node, double hours, double gesamt) {
  if (!options_.debugRows) return;
  constexpr std::int32_t kDebugNumbers = 100000;
  constexpr std::int16_t kDebugStatus = 20;
  NavRow row;
  row.Number = kDebugNumbers + ++debugCount_;
  row.NodeID = node.nodeId;
  row.Lon = static_cast<std::int32_t>(std::lround(node.lon));
  row.Lat = static_cast<std::int32_t>(std::lround(node.lat));
  row.WayID = node.wayId;
  row.Status = kDebugStatus;
  const QLocale regional = QLocale::system();
  row.Anweisung = Format(hours, QStringLiteral("0.000"), regional) + QLatin1Char('/') + Format(gesamt, QStringLiteral("0.000"), regional);
  debugRows_.push_back(row);
}

// Hands the rows over and leaves the list empty, while the numbering runs on, so rows of later
// calls don't repeat a number.
std::vector<NavRow> RouteSearch::takeDebugRows() { return std::exchange(debugRows_, {}); }

// The node expanded last; a default point before the first expansion and just after the search has
// been seeded again.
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

// Follows the parents from `last` until a negative index and then reverses the list; a negative
// `last` gives an empty path. With a start section the first point already carries the time and
// distance from the foot.
std::vector<col_NavPoint> RouteSearch::pathTo(int last) const {
  std::vector<col_NavPoint> nodes;
  for (int index = last; index >= 0; index = labels_[static_cast<std::size_t>(index)].parent) {
    const Label& label = labels_[static_cast<std::size_t>(index)];
    if (label.at.nodeId == kFootNode) continue;  // the route's rows begin with the requested start
    col_NavPoint point;
    point.Lon = static_cast<float>(label.at.lon);
    point.Lat = static_cast<float>(label.at.lat);
    point.NodeID = label.at.nodeId;
    // Node ids are doubles; the fixed format writes 10000000000 in full, where the default would
    // give 1e+10.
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
