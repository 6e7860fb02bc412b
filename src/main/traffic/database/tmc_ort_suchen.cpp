/*
 * Finds the stored traffic location closest to a given point. The query limits the rows to a
 * square around it. The loop keeps the row with the smallest distance, and the default TMCOrt
 * remains when none qualifies.
 */
#include "main/traffic/database/tmc_ort_suchen.h"

#include "common/geo/distance.h"

#include <cmath>

namespace korvian::Navigation {

namespace {

constexpr double kEinheitenJeGrad = 100000;

// Scales first, then adds the offset in database units, so 8.0 degrees with box 500 gives 799500
// and 800500.
qlonglong grenze(float grad, double versatz) {
  return static_cast<qlonglong>(std::trunc(static_cast<double>(grad) * kEinheitenJeGrad + versatz));
}

}  // namespace

TMCOrt TMCOrtSuchen(float lon, float lat, float box, dao::Database& datenbank) {
  dao::Recordset rs = datenbank.OpenRecordset(
      QStringLiteral("SELECT * FROM [POINTS] WHERE (X_KOORD is not null and Y_KOORD is not null) and "
                     "(X_KOORD>? and X_KOORD<?) and (Y_KOORD>? and Y_KOORD<?)"),
      dao::dbOpenForwardOnly, 0,
      {grenze(lon, -box), grenze(lon, box), grenze(lat, -box), grenze(lat, box)});
  TMCOrt bester;
  // Starts above plane distances between degree values, so the first usable row replaces it.
  float besterAbstand = 10000;
  for (; !rs.Eof(); rs.MoveNext()) {
    const auto x = static_cast<float>(rs.Fields(QStringLiteral("X_KOORD")).toDouble() / kEinheitenJeGrad);
    const auto y = static_cast<float>(rs.Fields(QStringLiteral("Y_KOORD")).toDouble() / kEinheitenJeGrad);
    if (!(x + y > 0)) {
      continue;
    }
    const float abstand = SystemAPI::EbenerAbstand(x, y, lon, lat);
    if (abstand < besterAbstand) {
      besterAbstand = abstand;
      bester = {x, y, rs.Fields(QStringLiteral("LOCATIONCODE")).toInt(), rs.Fields(QStringLiteral("FIRST_NAME")).toString()};
    }
  }
  return bester;
}

}  // namespace korvian::Navigation
