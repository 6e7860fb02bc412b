// OSMData::LoadStreetID: the name and postal code of a street from its tile's Streets table, for
// the route planner and the display cache alike.
#include "mapserver/core/object/osm_data.h"

#include <limits>

namespace korvian::mapserver {
namespace {

constexpr double kCompositeStreet = 1000000000;

// The digits from..to (1-based) of the decimal text, as a number; VbError 13 when there are none.
qint64 digits(const QString& text, int from, int to) {
  bool ok = false;
  const qint64 value = text.mid(from - 1, to - from + 1).toLongLong(&ok);
  if (!ok) throw VbError(13, QStringLiteral("Type mismatch"));
  return value;
}

}  // namespace

void OSMData::LoadStreetID(double StreetID, const QString& TabName, col_WayID& Way) {
  try {
    if (StreetID > kCompositeStreet) {
      const QString text = QString::number(static_cast<qint64>(StreetID));
      Way.StreetTyp = static_cast<std::int32_t>(digits(text, 7, 10));
      StreetID = static_cast<double>(digits(text, 2, 6));
    }
    if (StreetID <= 0) return;
    TableRecord streets = OpenTableRecord(TabName, QStringLiteral("Streets"), 2, 120);
    if (!streets) throw VbError(dao::errObjectNotSet, QStringLiteral("Object variable not set"));
    streets->setIndex(QStringLiteral("StreetID"));
    streets->Seek(QStringLiteral("="), {StreetID});
    if (streets->NoMatch()) return;
    const QVariant name = streets->Fields(QStringLiteral("Name"));
    const QVariant plz = streets->Fields(QStringLiteral("PLZ"));
    if (!name.isNull()) Way.Name = name.toString();
    if (!plz.isNull()) Way.PLZ = plz.toString();
    const QString flags = QString::number(Way.StreetTyp).right(4);
    const qint64 street = streets->Fields(QStringLiteral("StreetID")).toLongLong();
    const qint64 composite =
        QStringLiteral("1%1%2").arg(street, 5, 10, QLatin1Char('0')).arg(flags.toInt(), 4, 10, QLatin1Char('0')).toLongLong();
    if (composite > std::numeric_limits<std::int32_t>::max()) throw VbError(6, QStringLiteral("Overflow"));
    Way.StreetTyp = static_cast<std::int32_t>(composite);
  } catch (const VbError& error) {
    lastError_ = QStringLiteral("Error by Load StreetID / ") + error.description();
  }
}

}  // namespace korvian::mapserver
