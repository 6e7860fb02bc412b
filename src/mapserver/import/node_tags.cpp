/*
 * Turns the tags of an OSM node into the fields of its col_IDPoint. applyNodeTag is called for one
 * tag at a time and takes the first branch that fits the key; what no branch takes is collected in
 * Info. Names gather in ListTags in the meantime. finishNode has to come after the last tag,
 * because the stored name and the place level depend on several tags that may arrive in any order.
 */
#include "mapserver/import/node_tags.h"

#include "common/vb/vb_error.h"
#include "common/vb/vb_rounding.h"

#include <array>
#include <string_view>

namespace korvian::mapserver {
namespace {

// A POI group by key; an empty value list takes every value of the key.
struct PoiGroup {
  std::string_view key;
  std::int32_t group;
  // Unused places stay empty and are skipped by isOneOf. An empty first place means that any value
  // counts, so a restricted group must fill the list from the front.
  std::array<std::string_view, 4> values;
};

// Each key has one row: applyPoiGroup stops at the first row with the key, so a second one would
// never be reached.
constexpr std::array kPoiGroups{
    PoiGroup{"shop", 10000, {}},
    PoiGroup{"tourism", 30000, {}},
    PoiGroup{"amenity", 20000, {}},
    PoiGroup{"historic", 50000, {}},
    PoiGroup{"leisure", 40000, {"stadium", "marina", "ice_rink", "miniature_golf"}},
    PoiGroup{"railway", 60000, {"station", "halt"}},
    PoiGroup{"aeroway", 61000, {"terminal"}},
    PoiGroup{"aerialway", 62000, {"station"}},
    PoiGroup{"power", 80000, {"generator"}},
    PoiGroup{"man_made", 70000, {"lighthouse", "watermil", "windmill", "works"}},
};

constexpr std::array<std::string_view, 5> kDroppedNodeKeys{"randomjunk_bot", "source", "created_by",
                                                          "uploaded_by", "comment"};

bool is(const QString& text, std::string_view ascii) {
  return text == QLatin1String(ascii.data(), static_cast<qsizetype>(ascii.size()));
}

template <std::size_t N>
bool isOneOf(const QString& text, const std::array<std::string_view, N>& list) {
  for (const std::string_view item : list) {
    // Without the check for empty items, an empty tag value would match the unused places of a
    // PoiGroup.
    if (!item.empty() && is(text, item)) return true;
  }
  return false;
}

// Level -1 marks the node as a POI, which NodeWriter::writeNode tests for. TypID holds just the
// group here; the exact kind stays in Value.
void setPoi(col_IDPoint& node, std::int32_t group, const QString& value) {
  node.Level = -1;
  node.TypID = group;
  node.Value = value;
}

// A POI group rule for the key; true when the key has one (whether the value counts or not).
bool applyPoiGroup(col_IDPoint& node, const QString& key, const QString& value) {
  for (const PoiGroup& row : kPoiGroups) {
    if (!is(key, row.key)) continue;
    // With leisure=park the row is found but park is not in its list: the node stays as it is and
    // the result is still true, so applyNodeTag does not put the tag into Info either.
    if (row.values.front().empty() || isOneOf(value, row.values)) setPoi(node, row.group, value);
    return true;
  }
  return false;
}

std::int32_t longOf(const QString& value) {
  try {
    return CLng(tagNumber(value));
  } catch (const VbError&) {
    return 0;  // the step is dropped, as the handler drops any failing step
  }
}

// The road-point kinds of the highway tag; a node may carry several.
void applyHighway(col_IDPoint& node, const QString& value) {
  int add = 0;
  if (is(value, "traffic_signals")) add = 1;
  else if (is(value, "stop")) add = 2;
  else if (is(value, "crossing")) add = 4;
  else if (is(value, "mini_roundabout")) add = 5;
  else if (is(value, "speed_camera")) setPoi(node, 65000, value);
  // NodeTyp is a byte that sums the kinds: a stop (2) with a crossing (4) gives 6. A sum above 255
  // would wrap round in the cast, so that kind is left out.
  if (add > 0 && node.NodeTyp + add <= 255) node.NodeTyp = static_cast<std::uint8_t>(node.NodeTyp + add);
}

// Entrances that do not lead to the address: a way out, one for staff or deliveries, a garage.
constexpr std::array<std::string_view, 6> kNoAddressEntrances{"no", "exit", "emergency", "service", "garage", "delivery"};

// 0 stands for an entrance that does not lead to the address. Other values, such as yes, count as
// kOtherEntrance.
std::uint8_t entranceKind(const QString& value) {
  if (is(value, "main")) return kMainEntrance;
  return isOneOf(value, kNoAddressEntrances) ? 0 : kOtherEntrance;
}

}  // namespace

void applyNodeTag(col_IDPoint& node, ListTags& tags, const QString& key, const QString& value,
                  const ClassificationMode& mode) {
  if (is(key, "entrance")) node.Entrance = entranceKind(value);  // and kept among the further tags
  if (is(key, "place")) {
    const TypeAndLevel place = placeType(value);
    node.TypID = place.typId;
    node.Level = place.level;
  } else if (is(key, "addr:housenumber")) {
    node.HNr = value;
    // A type set earlier wins over the house number. With shop=bakery first, TypID stays 10000;
    // with the house number first, the shop tag overwrites 2000000000 by 10000. Either order ends
    // the same, and HNr is kept in both.
    if (node.TypID == 0) node.TypID = kHouseNumberType;
  } else if (is(key, "is_in") || is(key, "openGeoDB:is_in")) {
    node.Is_in = value;
  } else if (is(key, "Update:is_in_LocalID")) {
    node.is_in_LocalID = longOf(value);
  } else if (is(key, "Update:is_in_LocalTxt")) {
    node.is_in_LocalTxt = value;
  } else if (is(key, "Update:is_in_StateID")) {
    node.is_in_StateID = longOf(value);
  } else if (is(key, "Update:is_in_StateTxt")) {
    node.is_in_StateTxt = value;
  } else if (is(key, "addr:street")) {
    node.Street = value;
  } else if (is(key, "addr:city")) {
  } else if (is(key, "telephone_area_code") || is(key, "openGeoDB:telephone_area_code")) {
    node.Vorwahl = value;
  } else if (is(key, "openGeoDB:license_plate_code")) {
    node.Kfz = value;
  } else if (is(key, "postal_code") || is(key, "addr:postcode") || is(key, "openGeoDB:postal_codes")) {
    node.PLZ = value;
  } else if (is(key, "population") || is(key, "openGeoDB:population")) {
    node.POP = longOf(value);
  } else if (is(key, "capital")) {
    node.Capital = true;
  } else if (is(key, "name") || is(key, "name:en") || key == QStringLiteral("name:") + mode.importLang) {
    SetListTag(tags, key, value, mode);
  } else if (is(key, "highway")) {
    applyHighway(node, value);
  } else if (applyPoiGroup(node, key, value)) {
  } else if (is(key, "operator") && node.Name.isEmpty()) {
    // The name tags are not in node.Name yet but in ListTags, so an operator is stored even after
    // a name tag; finishNode replaces it if any name was collected.
    node.Name = value;
  } else if (!isOneOf(key, kDroppedNodeKeys)) {
    const QString more = u'|' + key + u'|' + value;
    // A pair goes in whole or not at all. "|entrance|main" has 14 characters, so it no longer fits
    // when Info holds 1015, while a shorter pair later still may.
    if (node.Info.size() + more.size() <= kMaxInfoText) node.Info += more;
  }
}

void finishNode(col_IDPoint& node, const ListTags& tags) {
  if (!(tags.nameeng + tags.namelocal).isEmpty()) {
    // The leading bar tells writeCity that the name has parts. Name Wien with the English name
    // Vienna and no local one becomes "|Wien|Vienna|".
    node.Name = u'|' + tags.Name + u'|' + tags.nameeng + u'|' + tags.namelocal;
  } else if (!tags.Name.isEmpty()) {
    // A bar would be taken for a separator, so a single name has it replaced: "A|B" becomes "AIB".
    node.Name = QString(tags.Name).replace(u'|', u'I');
  }
  node.Name = node.Name.trimmed();
  node.Level = placeLevel(node.TypID, node.Level, node.POP, node.Capital);
}

}  // namespace korvian::mapserver
