/*
 * Pins the padding of tile names, the order and length of tile lists, and which texts count as
 * tile names.
 */
#include "common/geo/tile_name.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(TileNameTest, PadsDigitsBehindTheSign) {
  EXPECT_EQ(TileName(8, 49), QStringLiteral("TL100849"));
  EXPECT_EQ(TileName(-3, -1), QStringLiteral("TL1-003-01"));
  EXPECT_EQ(TileName(-120, 5), QStringLiteral("TL1-12005"));
}

TEST(TileNameTest, ListsTilesOfABoxLongitudeFirstSouthToNorth) {
  EXPECT_EQ(GiveTileList(800000, 4950000, 950000, 4900000),
            (QStringList{QString(), QStringLiteral("TL100849"), QStringLiteral("TL100949")}));
  // Longitudes -0.5 and 0.5 round down to -1 and 0, while latitudes 1.8 and 1.2 both fall to 1.
  EXPECT_EQ(GiveTileList(-50000, 180000, 50000, 120000),
            (QStringList{QString(), QStringLiteral("TL1-00101"), QStringLiteral("TL100001")}));
  // Equal west and east edges still make one column, here from 49 to 51.
  EXPECT_EQ(GiveTileList(800000, 5150000, 800000, 4950000),
            (QStringList{QString(), QStringLiteral("TL100849"), QStringLiteral("TL100850"),
                         QStringLiteral("TL100851")}));
}

TEST(TileNameTest, RecognisesTheTileFormOnly) {
  for (const char* name : {"TL100849", "TL1-003-01", "TL1-12005"}) EXPECT_TRUE(IsTileName(QString::fromLatin1(name))) << name;
  // TL10849 is one digit short and TL1008049 one too long.
  for (const char* name : {"TL1POI", "TL1Relations", "TL100849.mdb", "TL10849", "osmdata", "TL1008049", "TL100849\n"}) {
    EXPECT_FALSE(IsTileName(QString::fromLatin1(name))) << name;
  }
}

TEST(TileNameTest, SwappedEdgesListNoName) {
  // Longitudes 9 and 8 with latitude 49 size the list to 2 * 1 + 1 = 3, and the loop fills none of
  // it.
  EXPECT_EQ(GiveTileList(950000, 4950000, 800000, 4900000), QStringList(3));
}

}  // namespace
}  // namespace korvian
