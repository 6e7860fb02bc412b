/*
 * Runs LoadStreetID against a tile file written beforehand and looks at the way it fills in: the
 * splitting and rebuilding of composite street numbers, the name and the postal code. It also
 * covers what stays untouched when the street or its tile is missing, and that a street without a
 * row is no error.
 */
#include "mapserver/core/databases/map_tables.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/core/testing/map_folder.h"

#include <gtest/gtest.h>

namespace korvian::mapserver {
namespace {

// A tile whose Streets holds street 327 with a name and no postal code, and street 5 with both.
class LoadStreetIDTest : public testing::MapFolderTest {
 protected:
  // The default member initialiser of server_ has run before this body, so the server can already
  // build the table here.
  LoadStreetIDTest() {
    dao::Database tile = dao::DBEngine::instance().CreateDatabase(mapFile(QStringLiteral("TL100947.mdb")));
    server_->MakeTable(kModeStreets, tile);
    tile.Execute(QStringLiteral("INSERT INTO Streets (StreetID, Name) VALUES (327, 'Städtle')"));
    tile.Execute(QStringLiteral("INSERT INTO Streets (StreetID, Name, PLZ) VALUES (5, 'Aeulestrasse', '9490')"));
    tile.Close();
  }
  col_WayID load(double streetId, col_WayID way = {}) {
    server_->LoadStreetID(streetId, QStringLiteral("TL100947"), way);
    return way;
  }
  std::unique_ptr<OSMData> server_ = newServer();
};

TEST_F(LoadStreetIDTest, SplitsCompositeNumbersAndNamesTheStreet) {
  // For 1003270104, digits 2 to 6 give street 00327 and digits 7 to 10 give flags 0104; a found
  // street is put together again as 1, 00327, 0104. The flags are stored before the lookup, so
  // 1003280104 leaves 104 although street 328 does not exist.
  struct Case {
    double streetId;
    std::int32_t before;
    const char* name;
    const char* plz;
    std::int32_t streetTyp;
  } const cases[] = {
      {1003270104, 0, "Städtle", "", 1003270104},      // composite: the same number back
      {1003280104, 0, "", "", 104},                    // no such street: only the flags
      {327, 0, "Städtle", "", 1003270000},             // plain number: flags 0000
      {5, 2050, "Aeulestrasse", "9490", 1000052050},   // plain number keeps the flags it held
      {1000000000, 77, "", "", 77},                    // not above 1000000000: street 1000000000, none
      {0, 77, "", "", 77},                             // nothing to look up
      {1000000104, 0, "", "", 104},                    // street 0: flags only
  };
  for (const Case& c : cases) {
    col_WayID way;
    way.StreetTyp = c.before;
    const col_WayID result = load(c.streetId, way);
    EXPECT_EQ(result.Name, QString::fromUtf8(c.name)) << c.streetId;
    EXPECT_EQ(result.PLZ, QString::fromLatin1(c.plz)) << c.streetId;
    EXPECT_EQ(result.StreetTyp, c.streetTyp) << c.streetId;
  }
  EXPECT_TRUE(server_->LastError().isEmpty()) << server_->LastError().toStdString();
}

TEST_F(LoadStreetIDTest, FindsTheStreetInATileOpenedForAQueryBefore) {
  // Leaves a cache entry opened for a forward-only query; the later index lookup needs a table
  // recordset and must still get one.
  ASSERT_TRUE(server_->OpenTableRecord(QStringLiteral("TL100947"), QStringLiteral("SELECT * FROM Streets"), 1, 120));
  EXPECT_EQ(load(1003270104).Name, QStringLiteral("Städtle"));
  EXPECT_TRUE(server_->LastError().isEmpty()) << server_->LastError().toStdString();
}

TEST_F(LoadStreetIDTest, AMissingStreetTableIsReportedAndLeavesTheWayAsItWas) {
  col_WayID way;
  way.Name = QStringLiteral("kept");
  // The missing tile yields an empty record, which LoadStreetID turns into an error of its own
  // before it writes any field of the way.
  server_->LoadStreetID(327, QStringLiteral("TL100848"), way);
  EXPECT_EQ(way.Name, QStringLiteral("kept"));
  EXPECT_TRUE(server_->LastError().startsWith(QStringLiteral("Error by Load StreetID / "))) << server_->LastError().toStdString();
}

}  // namespace
}  // namespace korvian::mapserver
