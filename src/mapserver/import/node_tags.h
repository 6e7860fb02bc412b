#pragma once

#include "mapserver/core/records/map_objects.h"
#include "mapserver/import/tag_classification.h"

namespace korvian::mapserver {

// Texts longer than this are cut: OSM itself allows 255 characters per key or value.
inline constexpr qsizetype kMaxTagText = 255;
// The collected further tags of a node stop growing beyond this length.
inline constexpr qsizetype kMaxInfoText = 1024;

// Applies one tag of a node: place, address, POI group, name and further tags (in document
// order, so a later tag overrides type, level and value of an earlier one).
void applyNodeTag(col_IDPoint& node, ListTags& tags, const QString& key, const QString& value,
                  const ClassificationMode& mode);

// The node's end: its stored name from the collected name tags and its place level.
void finishNode(col_IDPoint& node, const ListTags& tags);

// Type number of a house number; the house-number writer adds 1000 x the street number.
inline constexpr std::int32_t kHouseNumberType = 2000000000;

}  // namespace korvian::mapserver
