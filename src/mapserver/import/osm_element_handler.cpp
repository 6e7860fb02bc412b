/*
 * Turns the flat stream of start and end tags into nodes, ways and relations. A start tag resets
 * the object being built, nested tags and points fill it, and its end tag completes it and hands
 * it to the sink. ParsePhase is the shared state: it tells a tag which object it belongs to and
 * tells the flush points which part has just ended. While skipDepth_ is above 0, a rejected object
 * is passed over and none of this happens.
 */
#include "mapserver/import/osm_element_handler.h"

#include "common/vb/vb_rounding.h"
#include "mapserver/import/node_tags.h"
#include "mapserver/import/way_tags.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace korvian::mapserver {
namespace {

// Lies below the 32-bit maximum of 2147483647, so the increment made before the comparison cannot
// overflow.
constexpr std::int32_t kNodesReadWrap = 2123456789;
// Far beyond the 2,000 points OSM allows a way; more are dropped with a logged error.
constexpr std::size_t kMaxWayPoints = 100000;

QString cancelText() { return QStringLiteral("Import cancel - Please wait.."); }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A whole number that fits 32 bits, written as nothing else.
std::optional<std::int32_t> id32(std::string_view text) {
  text = trimmed(text);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A partial parse leaves end short of the text, so "12a" gives nullopt; "4294967296" does too,
  // being out of range.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The number at the start of the text with "." as decimal sign; 0 without one.
double number(std::string_view text) {
  text = trimmed(text);
  // std::from_chars reads a minus sign but not a plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text after the number is ignored, so "12abc" gives 12. "nan" and "inf" do parse, and become 0
  // here; a NaN would otherwise pass the range check in coordinate(), as comparisons with it are
  // false.
  return error == std::errc() && std::isfinite(value) ? value : 0;
}

// A position in 1/100000 degree; nullopt outside the earth.
std::optional<float> coordinate(std::string_view text, double limit) {
  const double degrees = number(text);
  if (std::abs(degrees) > limit) return std::nullopt;
  // 47.141 degrees becomes 4714100. The limit itself is still accepted.
  return static_cast<float>(Int(degrees * 100000));
}

// The cut counts UTF-16 units after decoding, not bytes, so it cannot split a UTF-8 sequence.
QString text(std::string_view value) {
  return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())).left(kMaxTagText);
}

// Bounds how much of a malformed id gets into an error message.
QString idText(std::string_view value) { return text(value).left(40); }

}  // namespace

// The sink and the counters are held by reference and must outlive the handler.
OsmImportHandler::OsmImportHandler(ImportSink& sink, ImportCounters& counters, ClassificationMode mode,
                                   bool masterData, std::function<bool()> cancelled)
    : sink_(sink), counters_(counters), mode_(std::move(mode)), masterData_(masterData),
      cancelled_(std::move(cancelled)) {}

void OsmImportHandler::startElement(std::string_view name, const XmlAttributes& attributes) {
  ++counters_.ImportLine;
  // Children of a skipped element raise the depth so that endElement() finds the matching end tag:
  // a skipped node with one tag goes 1, 2, 1, 0.
  if (skipDepth_ > 0) {
    ++skipDepth_;
    return;
  }
  if (cancelled_()) return;
  if (name == "node") nodeStart(attributes);
  else if (name == "tag") tag(attributes);
  else if (name == "nd") pointStart(attributes);
  else if (name == "way") wayStart(attributes);
  else if (name == "member") memberStart(attributes);
  else if (name == "relation") relationStart(attributes);
  else if (name == "osmChange") changeAction_ = QStringLiteral("start");
  else if (name == "delete" || name == "modify" || name == "create") changeBlock(text(name));
  else if (name == "bounds") bounds(attributes);
  else if (name == "changeset") currentNode_ = col_IDPoint{};
}

void OsmImportHandler::endElement(std::string_view name) {
  if (skipDepth_ > 0) {
    --skipDepth_;
    moment_ = Moment::Cancel;
    return;
  }
  // An object whose end tag arrives after the cancel is not delivered, even if it was begun
  // before.
  if (cancelled_()) {
    moment_ = Moment::Cancel;
    return;
  }
  if (name == "node") {
    nodeEnd();
  } else if (name == "nd") {
    // Points are kept only for a way with a positive id; wayEnd() applies the same test before
    // delivering the way.
    if (currentWay_.WayID > 0 && wayPoints_.size() < kMaxWayPoints) wayPoints_.push_back(currentPoint_);
    else if (currentWay_.WayID > 0 && wayPoints_.size() == kMaxWayPoints)
      sink_.dataError(QStringLiteral("way %1 has more than %2 points; the rest are left out")
                          .arg(currentWay_.WayID).arg(kMaxWayPoints));
  } else if (name == "way") {
    wayEnd();
  } else if (name == "relation") {
    if (currentRelation_) sink_.relation(*currentRelation_);
    moment_ = Moment::Relation;
  } else if (name == "changeset") {
    moment_ = Moment::Changeset;
  }
}

// Flushes what is still open: a change block under its action, ways if the last part was ways, and
// the nodes of a plain extract still in its node part. Relations are handed over even when there
// are none, and after a cancel too.
void OsmImportHandler::endDocument() {
  if (updateRun() && changeAction_ != QLatin1String("start")) sink_.saveChanges(changeAction_);
  if (counters_.ParsePhase > 0) sink_.saveWays();
  if (!updateRun() && counters_.ParsePhase == 0) sink_.saveNodes();
  sink_.saveRelations();
}

// Passes over the current element up to its own end tag. That end tag is not handled either, so
// nothing of the object reaches the sink. An empty reason skips without logging.
void OsmImportHandler::skipElement(const QString& why) {
  skipDepth_ = 1;
  if (!why.isEmpty()) sink_.dataError(why);
}

void OsmImportHandler::nodeStart(const XmlAttributes& attributes) {
  // A missing attribute counts as visible. The return comes before the counting and the repeat
  // check, so a hidden node affects neither.
  if (const char* visible = attributes.find("visible"); visible && std::string_view(visible) != "true") {
    return skipElement({});
  }
  const std::string_view idValue = attributes.value("id");
  const double id = number(idValue);
  // A node with the id of the one just read replaces it: the earlier one is already in the sink
  // and is taken back. Only direct repeats are caught. Id 0 is exempt because unreadable ids also
  // read as 0.
  if (id == currentNode_.ID && id != 0) sink_.dropLastNode();
  if (++counters_.NodesRead > kNodesReadWrap) counters_.NodesRead = 0;
  // Directs the tags that follow to the node even when ways came before it, as can happen between
  // change blocks.
  counters_.ParsePhase = 0;
  currentNode_ = col_IDPoint{};
  currentTags_ = ListTags{};
  const std::optional<float> lon = coordinate(attributes.value("lon"), 180);
  const std::optional<float> lat = coordinate(attributes.value("lat"), 90);
  if (!lon || !lat) {
    return skipElement(QStringLiteral("node %1 lies outside the earth; left out").arg(idText(idValue)));
  }
  currentNode_.X = *lon;
  currentNode_.Y = *lat;
  // Set only after the position checks: a rejected node never reached the sink, so a following
  // node with its id must not drop the one before.
  currentNode_.ID = id;
}

// Finishing waits for the end tag, because only then are all tags of the node known.
void OsmImportHandler::nodeEnd() {
  finishNode(currentNode_, currentTags_);
  sink_.node(currentNode_);
  moment_ = cancelled_() ? Moment::Cancel : Moment::Node;
}

void OsmImportHandler::tag(const XmlAttributes& attributes) {
  const QString key = text(attributes.value("k"));
  const QString value = text(attributes.value("v"));
  // Tags carry no hint of their owner, so the phase decides: 0 is a node, -1 a relation, and a
  // positive phase a way.
  if (counters_.ParsePhase == 0) {
    applyNodeTag(currentNode_, currentTags_, key, value, mode_);
  } else if (counters_.ParsePhase == -1) {
    if (currentRelation_) relationTag(key, value);
  } else if (currentWay_.WayID >= 1) {
    applyWayTag(currentWay_, currentTags_, key, value, mode_);
  }
}

void OsmImportHandler::wayStart(const XmlAttributes& attributes) {
  // The first way ends the node part. Later ways find a positive phase and do not flush again.
  // This applies to change files as well.
  if (counters_.ParsePhase == 0) sink_.saveNodes();
  if (counters_.ParsePhase < 0) counters_.ParsePhase = 0;  // ways after a relation part stay ways
  // Both counts come before the id check, so a way that is left out is included and still ends the
  // node part.
  ++counters_.ParsePhase;
  ++counters_.WaysRead;
  currentWay_ = col_WayID{};
  wayPoints_.clear();
  currentTags_ = ListTags{};
  const std::optional<std::int32_t> id = id32(attributes.value("id"));
  if (!id) {
    return skipElement(QStringLiteral("way id %1 does not fit its column; way left out")
                           .arg(idText(attributes.value("id"))));
  }
  currentWay_.WayID = *id;
}

void OsmImportHandler::pointStart(const XmlAttributes& attributes) {
  currentPoint_ = col_WayPoint{};
  currentPoint_.WayID = currentWay_.WayID;
  // Node ids are kept as double, which is exact for whole numbers up to 2^53, whereas way and
  // relation ids must fit 32 bits.
  currentPoint_.NodeID = number(attributes.value("ref"));
}

void OsmImportHandler::wayEnd() {
  // Points 1, 3, 4, 1 are closed and 1, 3, 4 are not. A way with a single point counts as closed.
  const bool closed = !wayPoints_.empty() && wayPoints_.front().NodeID == wayPoints_.back().NodeID;
  const WayClassification type = GiveWayTyp(currentTags_, closed, mode_);
  currentWay_.TypID = type.type.typId;
  currentWay_.Level = type.type.level;
  currentWay_.Name = type.name;
  if (currentWay_.WayID > 0) sink_.way(currentWay_, wayPoints_);
  currentWay_ = col_WayID{};
  wayPoints_.clear();
  moment_ = cancelled_() ? Moment::WayCancel : Moment::Way;
}

void OsmImportHandler::relationStart(const XmlAttributes& attributes) {
  // Only the first relation after ways gets here with a positive phase, since the phase becomes -1
  // below. In a change file the whole block so far goes out under its action.
  if (counters_.ParsePhase > 0) {
    if (updateRun()) sink_.saveChanges(changeAction_);
    else sink_.saveWays();
  }
  counters_.ParsePhase = -1;
  ++counters_.RelationsRead;
  const std::optional<std::int32_t> id = id32(attributes.value("id"));
  if (!id) {
    return skipElement(QStringLiteral("relation id %1 does not fit its column; relation left out")
                           .arg(idText(attributes.value("id"))));
  }
  currentRelation_.emplace();
  currentRelation_->RelID = *id;
}

void OsmImportHandler::memberStart(const XmlAttributes& attributes) {
  if (!currentRelation_) return;
  const std::string_view role = attributes.value("role");
  if (role == "via") {
    // viaID holds a node id, so a via that is a way is stored as 0.
    currentRelation_->viaID = attributes.value("type") == "way" ? 0 : number(attributes.value("ref"));
    return;
  }
  // Members in other roles, such as "outer" or "inner", are ignored.
  if (role != "from" && role != "to") return;
  const std::optional<std::int32_t> ref = id32(attributes.value("ref"));
  // Only the member is dropped; the relation is still delivered.
  if (!ref) {
    sink_.dataError(QStringLiteral("relation %1: member %2 does not fit its column; left out")
                        .arg(currentRelation_->RelID).arg(idText(attributes.value("ref"))));
    return;
  }
  if (role == "from") currentRelation_->setFromWayID(*ref);
  else currentRelation_->setToWayID(*ref);
}

void OsmImportHandler::relationTag(const QString& key, const QString& value) {
  col_Relation& relation = *currentRelation_;
  if (key == QLatin1String("type")) {
    relation.Typ = value;
  } else if (key == QLatin1String("restriction")) {
    relation.RestrictionTyp = value;
    // "only_left_turn" gives true and "no_u_turn" gives false.
    relation.Restriction = !value.startsWith(QLatin1String("no"));
  } else if (key == QLatin1String("destination")) {
    relation.Name = value;
  } else if (key != QLatin1String("created_by")) {
    // Tags without a field of their own are appended as key and value, for example
    // "only_left_turn|name|X". A pair that would exceed the limit is left out whole, not cut, and
    // a shorter one after it may still fit.
    const QString more = u'|' + key + u'|' + value;
    if (relation.RestrictionTyp.size() + more.size() <= kMaxInfoText) relation.RestrictionTyp += more;
  }
}

void OsmImportHandler::changeBlock(const QString& action) {
  // Neighbouring blocks with the same action merge and are handed over together. Without an
  // enclosing osmChange the action is empty and block tags have no effect.
  if (changeAction_.isEmpty() || changeAction_ == action) return;
  // "start" only marks that a change file has begun, so there is no block to hand over yet.
  if (changeAction_ != QLatin1String("start")) sink_.saveChanges(changeAction_);
  changeAction_ = action;
}

void OsmImportHandler::bounds(const XmlAttributes& attributes) {
  // Only a plain import outside master-data mode clears the box.
  if (updateRun() || masterData_) return;
  const std::optional<float> maxLon = coordinate(attributes.value("maxlon"), 180);
  const std::optional<float> minLon = coordinate(attributes.value("minlon"), 180);
  const std::optional<float> maxLat = coordinate(attributes.value("maxlat"), 90);
  const std::optional<float> minLat = coordinate(attributes.value("minlat"), 90);
  if (!maxLon || !minLon || !maxLat || !minLat) {
    return sink_.dataError(QStringLiteral("bounds outside the earth; nothing cleared"));
  }
  sink_.clearBox({static_cast<std::int32_t>(*maxLon), static_cast<std::int32_t>(*maxLat),
                  static_cast<std::int32_t>(*minLon), static_cast<std::int32_t>(*minLat)});
}

QString OsmImportHandler::odbl() const { return QStringLiteral("\r\nOpenStreetMap Data under ODbL"); }

// Built when asked (the run shows it once per step), from the counts of that moment.
QString OsmImportHandler::status() const {
  // Without the 'f' format a double of 1000000 would print as 1e+06.
  const auto n = [](double value) { return QString::number(value, 'f', 0); };
  switch (moment_) {
    case Moment::None: return {};
    case Moment::Cancel: return cancelText();
    case Moment::Node:
      if (updateRun()) {
        return QStringLiteral("Update Read/Save: %1/%2 Cities + %3 POIs")
            .arg(counters_.NodesRead).arg(n(counters_.UpdateCities)).arg(counters_.POIsSaved);
      }
      return QStringLiteral("Import Read/Save: %1/%2 Cities + %3 POIs")
                 .arg(counters_.NodesRead).arg(n(counters_.CitiesSaved)).arg(counters_.POIsSaved) + odbl();
    case Moment::Way:
      if (updateRun()) {
        // In the way part ParsePhase is the number of ways begun, so it serves as the read count.
        return QStringLiteral("Update: %1 Cities - %2/%3 Ways")
            .arg(n(counters_.UpdateCities)).arg(counters_.ParsePhase).arg(n(counters_.UpdateWays));
      }
      return QStringLiteral("Read/Save: %1/%2 Cities - %3/%4 Ways")
                 .arg(counters_.NodesRead).arg(n(counters_.CitiesSaved)).arg(counters_.ParsePhase).arg(counters_.WayCount) +
             odbl();
    case Moment::WayCancel:
      return QStringLiteral("Import is Cancel: %1 (%2) Ways - OK").arg(counters_.ParsePhase).arg(n(counters_.UpdateWays));
    case Moment::Relation:
      return (updateRun() ? QStringLiteral("Update Read/Save: ") : QStringLiteral("Import Read/Save: ")) +
             QStringLiteral("%1/%2 Relations").arg(counters_.RelationsRead).arg(counters_.RelationsSaved) +
             (updateRun() ? QString() : odbl());
    case Moment::Changeset:
      return QStringLiteral("Update Read: %1 Info-Data").arg(n(counters_.ImportLine)) + odbl();
  }
  return {};
}

}  // namespace korvian::mapserver
