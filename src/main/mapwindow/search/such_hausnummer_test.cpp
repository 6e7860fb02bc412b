/*
 * Checks the cell arithmetic on fixed positions, and the house-number query on a small tile
 * database that the fixture writes into a temporary program folder. The query test depends on the
 * fixture's file name and TypIDs agreeing with what the search derives from street 42 at 8.27 E
 * 50.03 N.
 */
#include "main/mapwindow/search/such_hausnummer.h"

#include "platform/dao/handles/dao.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(HausnummerZelleTest, TheCellHoldsTheDestinationForEitherSign) {
  struct Fall {
    double lon, lat;
    qint32 west, ost, sued, nord;
    const char* kachel;
  };
  // The negative rows tell rounding down from cutting towards zero: -3.45 must start at -350000,
  // and latitude -0.05 must give -10000 to 0. The row at -3.5 lies exactly on a cell edge and
  // belongs to the cell that begins there.
  const Fall faelle[] = {
      {8.27, 50.03, 820000, 830000, 5000000, 5010000, "TL100850"},
      {0.05, 50.03, 0, 10000, 5000000, 5010000, "TL100050"},
      {-3.5, 40.42, -350000, -340000, 4040000, 4050000, "TL1-00440"},
      {-3.45, 40.42, -350000, -340000, 4040000, 4050000, "TL1-00440"},
      {8.27, -0.05, 820000, 830000, -10000, 0, "TL1008-01"},
      {9.52, 47.14, 950000, 960000, 4710000, 4720000, "TL100947"},
  };
  for (const Fall& f : faelle) {
    const HausnummerZelle z = hausnummerZelle(f.lon, f.lat);
    EXPECT_EQ(z.west, f.west) << f.lon;
    EXPECT_EQ(z.ost, f.ost) << f.lon;
    EXPECT_EQ(z.sued, f.sued) << f.lat;
    EXPECT_EQ(z.nord, f.nord) << f.lat;
    EXPECT_EQ(z.kachel, QString::fromLatin1(f.kachel)) << f.lon << " " << f.lat;
  }
}

class HausnummerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir(ordner.path()).mkpath(QStringLiteral("Maps/OSM"));
    // The name must be the tile of 8.27 E 50.03 N, or the search finds no file and returns an
    // empty list.
    dao::Database db = dao::DBEngine::instance().CreateDatabase(ordner.filePath(QStringLiteral("Maps/OSM/TL100850.mdb")));
    db.Execute(QStringLiteral("CREATE TABLE Nodes_15 (NodeID DOUBLE, Name TEXT(50), TypID LONG, Lon LONG, Lat LONG)"));
    const auto node = [&db](const char* name, qint64 typ, qint32 lon, qint32 lat) {
      db.Execute(QStringLiteral("INSERT INTO Nodes_15 (Name, TypID, Lon, Lat) VALUES (?, ?, ?, ?)"),
                 {QString::fromLatin1(name), typ, lon, lat});
    };
    // Inserted out of order, so that neither insertion order nor text order, which puts 10 before
    // 2, passes the test.
    node("2a", 2000042000, 827100, 5003000);
    node("10", 2000042000, 827000, 5003000);
    node("2", 2000042000, 827200, 5003000);
    node("1", 2000043000, 827300, 5003000);   // another street
    node("3", 2000042000, 837300, 5003000);   // another cell
    db.Close();
  }

  QTemporaryDir ordner;
};

TEST_F(HausnummerTest, TheNumbersOfTheStreetInTheCellInTheOrderOfTheirValue) {
  const QList<Hausnummer> nummern = leseHausnummern(ordner.path(), 42, 8.27, 50.03);
  QStringList namen;
  for (const Hausnummer& n : nummern) namen << n.name;
  ASSERT_EQ(namen.size(), 3);
  // 2 and 2a have the same value: both before 10, in either order
  QStringList erste{namen[0], namen[1]};
  erste.sort();
  EXPECT_EQ(erste, (QStringList{QStringLiteral("2"), QStringLiteral("2a")}));
  EXPECT_EQ(namen[2], QStringLiteral("10"));
  EXPECT_EQ(nummern[2].lon, 827000);
  EXPECT_EQ(nummern[2].lat, 5003000);
  // Street number 0 returns before the database is looked for, although the tile exists.
  EXPECT_TRUE(leseHausnummern(ordner.path(), 0, 8.27, 50.03).isEmpty());
  // One degree further east is another tile, for which the fixture wrote no file.
  EXPECT_TRUE(leseHausnummern(ordner.path(), 42, 9.27, 50.03).isEmpty()) << "no tile there";
}

}  // namespace
}  // namespace korvian
