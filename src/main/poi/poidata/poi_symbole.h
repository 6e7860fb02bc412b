#pragma once

#include "main/poi/poidata/poi_tabellen.h"

#include <QImage>
#include <QString>

#include <stdexcept>

namespace korvian::poidata {

// Edge length of the icons in pixels.
inline constexpr int kSymbolGroesse = 32;

// A symbol that cannot be drawn (missing SVG, converter failed).
class SymbolFehler : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The icon of a symbol: the SVG of `symbolOrdner` turned into pixels by rsvg-convert, drawn in
// the symbol's colour on a white halo.
QImage zeichneSymbol(const PoiSymbol& symbol, const QString& symbolOrdner);

// A member of a "#1" family: the family's icon with its mark (stars or a band of stripes).
QImage zeichneFamilienglied(const QImage& basis, const PoiFamilienglied& glied);

// The pizza icon of the cuisine "pizza", our own drawing.
QImage zeichnePizza();

// Writes every icon of the tables into `zielOrdner` as "<name>.png": the symbols, the family
// members and pizza.png. Throws SymbolFehler.
void schreibePoiSymbole(const PoiTabellen& tabellen, const QString& symbolOrdner, const QString& zielOrdner);

}  // namespace korvian::poidata
