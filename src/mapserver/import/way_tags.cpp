/*
 * Sorts the tags of a way, one call per tag, into the way record and its classification tags. The
 * first matching key decides: some values are stored as they are, others become decimal digits
 * summed into StreetTyp, and a key found in neither group nor among the dropped ones goes to
 * SetListTag. As the digits are added and not set, a tag applied twice to the same way counts
 * twice.
 */
#include "mapserver/import/way_tags.h"

#include "common/vb/vb_error.h"
#include "common/vb/vb_rounding.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace korvian::mapserver {
namespace {

constexpr std::array<std::string_view, 14> kDroppedWayKeys{
    "created_by", "source",       "source:name", "source_ref:name", "source:highway",
    "source:ref", "source_ref",   "alt_name",    "last_checked",    "zone:traffic",
    "fixme",      "note",         "AND_nosr_r",  "AND:importance_level"};

bool is(const QString& text, std::string_view ascii) {
  return text == QLatin1String(ascii.data(), static_cast<qsizetype>(ascii.size()));
}

bool isYesOrTrue(const QString& value) { return is(value, "yes") || is(value, "true"); }

// Adds a part to the flag word; a sum beyond the Long range drops the step.
void addPart(col_WayID& way, double part) {
  // The assignment is not reached when CLng throws, so StreetTyp keeps its former value.
  try {
    way.StreetTyp = CLng(way.StreetTyp + part);
  } catch (const VbError&) {
  }
}

void applyInterpolation(col_WayID& way, const QString& value) {
  // The ten-thousands digit holds the kind of numbering, which WayWriter divides out again: "even"
  // on flags of 24 gives 80024.
  if (is(value, "alphabetic")) return addPart(way, 60000);
  if (is(value, "all") || is(value, "both")) return addPart(way, 70000);
  if (is(value, "even")) return addPart(way, 80000);
  if (is(value, "odd")) return addPart(way, 90000);
  bool whole = false;
  const int number = value.toInt(&whole);
  if (whole && number < 6) addPart(way, number);
}

// A shorter postal code replaces a longer one ("12345;12347" gives way to "12345").
void applyPostcode(col_WayID& way, const QString& value) {
  if (way.PLZ.isEmpty() || (way.PLZ.size() > value.size() && way.PLZ != value)) way.PLZ = value;
}

}  // namespace

void applyWayTag(col_WayID& way, ListTags& tags, const QString& key, const QString& value,
                 const ClassificationMode& mode) {
  if (is(key, "postal_code") || is(key, "addr:postcode") || is(key, "tiger:zip_left") ||
      is(key, "tiger:zip_right")) {
    applyPostcode(way, value);
  } else if (is(key, "addr:housenumber")) {
    way.HNr = value;
  } else if (is(key, "addr:street")) {
    way.Street = value;
  } else if (is(key, "addr:interpolation")) {
    applyInterpolation(way, value);
  } else if (is(key, "bridge")) {
    if (isYesOrTrue(value)) addPart(way, 1);
  } else if (is(key, "tunnel")) {
    if (isYesOrTrue(value)) addPart(way, 2);
  } else if (is(key, "junction")) {
    // Other junction values end here and do not reach SetListTag.
    if (!is(value, "roundabout")) return;
    addPart(way, 4);
    // A direction set by an earlier tag stands.
    if (tags.oneway == 0) tags.oneway = 1;
  } else if (is(key, "lanes")) {
    // The clamp keeps the count within the tens digit: 12 lanes give 90.
    addPart(way, 10 * std::clamp(tagNumber(value), 1.0, 9.0));
  } else if (is(key, "layer")) {
    // Shifted by 5 so that layers below ground stay positive: -1 gives 400, 0 gives 500.
    addPart(way, 100 * std::clamp(tagNumber(value) + 5, 0.0, 9.0));
  } else if (is(key, "tracktype")) {
    // "grade3" gives 3000.
    addPart(way, 1000 * std::clamp(tagNumber(QString(value).remove(QStringLiteral("grade"))), 1.0, 5.0));
  } else if (std::none_of(kDroppedWayKeys.begin(), kDroppedWayKeys.end(),
                          [&key](std::string_view dropped) { return is(key, dropped); })) {
    SetListTag(tags, key, value, mode);
  }
}

}  // namespace korvian::mapserver
