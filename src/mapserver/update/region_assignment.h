#pragma once

// Region assignment of places (master-data mode only): the state and the locality of a named
// place, as rows of States and Local of the cities database. First from the place's is_in text
// (each part looked up as a state name, then as a locality), else from the nearest places that
// already carry them. A country is added as a new state when the operator says Yes.

#include "mapserver/core/records/map_objects.h"
#include "platform/dao/handles/dao.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace korvian::mapserver {

struct RegionServices {
  dao::Database* cities = nullptr;  // OSMCities.mdb while the import holds it open
  // The operator's Yes/No (title, text).
  std::function<bool(const QString& title, const QString& text)> ask;
  // A failure: LastError and the error log.
  std::function<void(const QString& text)> report;
};

// Sets is_in_StateID, is_in_StateTxt, is_in_LocalID and is_in_LocalTxt of the place (0 and ""
// when nothing is found). A place of type 0, or a cities database that is not open, keeps them.
void SearchIsIn(col_IDPoint& place, const RegionServices& services);

// The parts of an is_in text: ";" counts as ",", one space after a comma goes, nothing else is
// trimmed; an empty text has none.
QStringList IsInParts(const QString& isIn);

}  // namespace korvian::mapserver
