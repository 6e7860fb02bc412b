/*
 * Holds the state shared by the readers of a map kind and reads one place row.
 */
#include "main/mapwindow/vector_drawing/vektor_daten.h"

namespace korvian {

// The reference position is the GPS position in full view and the target otherwise.
VektorLesung::VektorLesung(const VektorLauf& lauf, const AbfrageBox& box)
    : k_(lauf.kontext), lage_(lauf.lage), strasse_(lauf.strasse), db_(lauf.db), z_(lauf.zeichner),
      pixel_(lauf.kontext.ansicht), box_(box), referenz_(lauf.lage.vollansicht ? lauf.lage.gps : lauf.lage.ziel) {}

std::optional<VektorLesung::OrtsZeile> VektorLesung::ortsZeile(dao::Recordset& rs) {
  ++gelesen_;
  const double lon = rs.Fields(QStringLiteral("Lon")).toDouble();
  const double lat = rs.Fields(QStringLiteral("Lat")).toDouble();
  erweitere(k_.datenBox, lon, lat);
  const QVariant name = rs.Fields(QStringLiteral("Name")).Value();
  // Checked after counting and widening, so a nameless place still contributes to both.
  if (name.isNull()) return std::nullopt;
  return OrtsZeile{lon, lat, name.toString()};
}

}  // namespace korvian
