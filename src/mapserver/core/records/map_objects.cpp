/*
 * Keeps a relation's way lists, in which a value of 0 or less at the top marks a position still to
 * be filled.
 */
#include "mapserver/core/records/map_objects.h"

#include "common/vb/vb_error.h"

namespace korvian::mapserver {

// The lists start with one 0 and never shrink, so back() has an element.
void col_Relation::append(std::vector<std::int32_t>& list, std::int32_t wayId) {
  if (list.back() > 0) list.push_back(wayId);
  else list.back() = wayId;
}

std::int32_t col_Relation::at(const std::vector<std::int32_t>& list, std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(list.size())) {
    throw VbError(9, QStringLiteral("Subscript out of range"));
  }
  return list[static_cast<std::size_t>(index)];
}

}  // namespace korvian::mapserver
