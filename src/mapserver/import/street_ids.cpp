/*
 * Finds or creates the Streets row for a name and postal code, and maps street numbers to two
 * separate ranges of 32-bit ids. SaveGetStreetID() first brings the name into its stored form,
 * then may borrow a postal code from a nearby house of a same-named street, and only then
 * searches. A pair not found is added, so a later call with the same name and code gets the same
 * id.
 */
#include "mapserver/import/street_ids.h"

#include "common/geo/distance.h"

#include <limits>

namespace korvian::mapserver {
namespace {

constexpr double kBorrowWithinKm = 1;
constexpr double kCloseEnoughKm = 0.1;

// Both quote characters become an acute accent. Search and storage must use this same form, or a
// street with a quote in its name would be added again on each call.
QString storedName(QString name) {
  return name.replace(u'"', QChar(0x00B4)).replace(u'\'', QChar(0x00B4));
}

// The postal code of the nearest house number of a same-named street, or "".
QString borrowedPostcode(dao::Database& tile, const QString& name, const col_WayPoint& point) {
  // Starting at the limit means that a house must be nearer than 1 km to count.
  double best = kBorrowWithinKm;
  QString code;
  dao::Recordset streets = tile.OpenRecordset(QStringLiteral("SELECT * FROM [Streets] WHERE Name=? AND PLZ<>''"),
                                              dao::dbOpenSnapshot, 0, {name});
  // Both loops stop once a house is nearer than 0.1 km: after one at 0.08 km, a later one at 0.02
  // km is not looked at.
  for (; !streets.Eof() && best >= kCloseEnoughKm; streets.MoveNext()) {
    const std::optional<std::int32_t> type = houseNumberType(streets.Fields(QStringLiteral("StreetID")).toInt());
    if (!type) continue;
    dao::Recordset houses = tile.OpenRecordset(QStringLiteral("SELECT Lon,Lat FROM [Nodes_15] WHERE TypID=?"),
                                               dao::dbOpenForwardOnly, 0, {*type});
    for (; !houses.Eof() && best >= kCloseEnoughKm; houses.MoveNext()) {
      // Coordinates are stored multiplied by 100,000: 4713500 stands for 47.135.
      const double d = SystemAPI::Entfernung(point.Lat / 100000.0, point.Lon / 100000.0,
                                  houses.Fields(QStringLiteral("Lat")).toDouble() / 100000.0,
                                  houses.Fields(QStringLiteral("Lon")).toDouble() / 100000.0);
      if (d < best) {
        best = d;
        code = streets.Fields(QStringLiteral("PLZ")).toString();
      }
    }
  }
  return code;
}

}  // namespace

std::optional<std::int32_t> compositeStreetId(std::int32_t streetNumber, std::int32_t flags) {
  if (streetNumber < 0 || streetNumber > 99999) return std::nullopt;
  // Flags of five digits would spill into the street number, so they count as 0. Street 123 with
  // flags 45 gives 1001230045; the highest id, 1999999999, stays below the range of
  // houseNumberType().
  if (flags >= 10000 || flags < 0) flags = 0;
  return 1000000000 + streetNumber * 10000 + flags;
}

std::optional<std::int32_t> houseNumberType(std::int32_t streetNumber) {
  // Computed in 64 bits so that the limit can be tested before narrowing: 147483 gives 2147483000,
  // which fits, and 147484 gives nothing.
  const qint64 type = 2000000000LL + 1000LL * streetNumber;
  if (streetNumber < 0 || type > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(type);
}

std::int32_t SaveGetStreetID(dao::Database& tile, const QString& streetName, const QString& streetPlz,
                             const col_WayPoint* point) {
  const QString name = storedName(streetName);
  QString plz = streetPlz;
  if (point && plz.isEmpty()) plz = borrowedPostcode(tile, name, *point);
  // Tested after the borrowing; a nameless street with a postal code still gets a row.
  if (name.isEmpty() && plz.isEmpty()) return 0;
  dao::Recordset rows = tile.OpenRecordset(QStringLiteral("SELECT * FROM [Streets] WHERE Name=? AND PLZ=?"),
                                           dao::dbOpenDynaset, 0, {name, plz});
  if (!rows.Eof()) return rows.Fields(QStringLiteral("StreetID")).toInt();
  rows.AddNew();
  // The id is read while the new row is being edited: after Update() the current record of a DAO
  // recordset is not the added one.
  const std::int32_t id = rows.Fields(QStringLiteral("StreetID")).toInt();
  rows.Fields(QStringLiteral("Name")) = name;
  rows.Fields(QStringLiteral("PLZ")) = plz;
  rows.Update();
  return id;
}

}  // namespace korvian::mapserver
