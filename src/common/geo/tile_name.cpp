/*
 * Turns positions into whole degrees and these into tile names, lists the names under a box, and
 * tests a text for the tile form. TileNameAt and GiveTileList both round down before they call
 * TileName.
 */
#include "common/geo/tile_name.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

namespace korvian {
namespace {

// The sign stays outside the width: -3 at width 3 gives "-003", not "0-3".
QString padded(int value, int width) {
  const QString digits = QString::number(std::abs(value)).rightJustified(width, QLatin1Char('0'));
  return value < 0 ? QLatin1Char('-') + digits : digits;
}

// Rounds down instead of towards zero: -50000 is -0.5 degree and gives -1, where integer division
// would give 0.
int wholeDegrees(std::int32_t hundredThousandths) {
  return static_cast<int>(std::floor(hundredThousandths / 100000.0));
}

}  // namespace

QString TileName(int lonDegrees, int latDegrees) {
  return QStringLiteral("TL1") + padded(lonDegrees, 3) + padded(latDegrees, 2);
}

QString TileNameAt(double lon, double lat) {
  return TileName(static_cast<int>(std::floor(lon / 100000)), static_cast<int>(std::floor(lat / 100000)));
}

bool IsTileName(const QString& name) {
  // Unlike $, \z also refuses a line break after the last digit.
  static const QRegularExpression tile(QStringLiteral("\\ATL1-?\\d{3}-?\\d{2}\\z"));
  return tile.match(name).hasMatch();
}

QStringList GiveTileList(std::int32_t topLon, std::int32_t topLat, std::int32_t botLon,
                         std::int32_t botLat) {
  const int west = wholeDegrees(topLon);
  const int north = wholeDegrees(topLat);
  const int east = wholeDegrees(botLon);
  const int south = wholeDegrees(botLat);
  // Both edges count, and position 0 needs one entry more: 8 to 9 by 49 to 49 gives 2 * 1 + 1 = 3.
  QStringList names((std::abs(west - east) + 1) * (std::abs(north - south) + 1) + 1);
  qsizetype position = 1;
  for (int lon = west; lon <= east; ++lon) {
    for (int lat = south; lat <= north; ++lat) names[position++] = TileName(lon, lat);
  }
  return names;
}

}  // namespace korvian
