#pragma once

#include "mapserver/core/records/map_objects.h"
#include "mapserver/import/tag_classification.h"

namespace korvian::mapserver {

// Applies one tag of a way: postcode, the digits of the street flag word (bridge, tunnel,
// roundabout, interpolation, lanes, layer, track type), or the classification tags.
void applyWayTag(col_WayID& way, ListTags& tags, const QString& key, const QString& value,
                 const ClassificationMode& mode);

}  // namespace korvian::mapserver
