/*
 * Runs the node store against real files in a temporary folder. Each test builds its own store on
 * the fixture's folder, writes nodes through nodeAt and reads them back by single look-ups or in a
 * batch. Together they cover widely spread ids, repeated nodes, look-ups without a file, and
 * closing with the file deleted or kept for a second store.
 */
#include "mapserver/import/temp_node_store.h"

#include "common/vb/vb_error.h"
#include "mapserver/core/databases/make_table.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace korvian::mapserver {
namespace {

// The coordinates pass through float, which holds whole numbers exactly up to 16,777,216; the
// values used here stay below that, so they can be compared for equality.
col_IDPoint nodeAt(double id, float lon, float lat, std::uint8_t nodeTyp = 0) {
  col_IDPoint node;
  node.ID = id;
  node.X = lon;
  node.Y = lat;
  node.NodeTyp = nodeTyp;
  return node;
}

class TempNodeStoreTest : public ::testing::Test {
 protected:
  // The fixture is built anew for each test, so no test sees another's file; the folder is removed
  // with it.
  QTemporaryDir dir;
  // Declared before context, which is initialised with it; tests read it afterwards to see that no
  // error was noted.
  QString lastError;
  SchemaContext context{lastError, QStringLiteral("2.97"), QDate(2026, 12, 12), std::nullopt};
};

// Ids as real extracts spread them (over billions, not in order), at the ends of what an OSM id
// can be, and negative as an editor's new objects.
TEST_F(TempNodeStoreTest, OneFileHoldsIdsHoweverFarTheySpread) {
  const double ids[] = {11999999999., 1, 40000000, 2400000000., 4600000001., 7, 0, -1, -4600000001.,
                        9223372036854775807., -9223372036854775807., 4503599627370497.};
  TempNodeStore store(dir.path(), context);
  std::int32_t lon = 0;
  // The longitude is the position in the list, 1 to 12, so a row stored under a wrong id shows up
  // as a wrong number below.
  for (const double id : ids) store.write(nodeAt(id, static_cast<float>(++lon), 4700000), false);
  lon = 0;
  for (const double id : ids) {
    const auto found = store.find(id);
    ASSERT_TRUE(found) << id;
    EXPECT_EQ(found->lon, ++lon) << id;
  }
  // Neighbours of stored ids: 4503599627370496 differs by one from a stored id, which a key of
  // lower precision would confuse.
  const double missing[] = {2, -2, 40000001, 11999999998., 4503599627370496.};
  for (const double id : missing) EXPECT_FALSE(store.find(id)) << id;

  // Seven ids are asked for, 7 of them twice and 3 never written, which leaves five rows.
  const auto all = store.findAll({7, 11999999999., 3, -1, 2400000000., 9223372036854775807., 7});
  EXPECT_EQ(all.size(), 5u) << "3 was never written";
  // -1 is the eighth id written and the largest one the tenth.
  EXPECT_EQ(all.at(-1).lon, 8);
  EXPECT_EQ(all.at(9223372036854775807.).lon, 10);
  EXPECT_TRUE(lastError.isEmpty()) << lastError.toStdString();
  EXPECT_EQ(store.existingDatabases().size(), 1u);
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("NodesTmp*.mdb")}),
            QStringList{QStringLiteral("NodesTmp0.mdb")});
  store.close(false);
}

// An extract may hold a node twice, apart from each other: the later one counts.
TEST_F(TempNodeStoreTest, ANodeWrittenTwiceKeepsItsLastRow) {
  TempNodeStore store(dir.path(), context);
  store.write(nodeAt(12e9, 100, 200), false);
  store.write(nodeAt(5, 1, 2), false);
  // The first duplicate: the add fails, the row is edited, and from here on the store seeks before
  // each write. Node 6 then tests adding in that state, and node 5 editing.
  store.write(nodeAt(12e9, 300, 400, 2), false);
  store.write(nodeAt(6, 3, 4), false);
  store.write(nodeAt(5, 5, 6), false);
  const auto all = store.findAll({5, 6, 12e9});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all.at(12e9).lon, 300);
  EXPECT_EQ(all.at(12e9).nodeTyp, 2);
  EXPECT_EQ(all.at(5).lat, 6);
  EXPECT_EQ(all.at(6).lat, 4);
  EXPECT_EQ(store.find(12e9)->lat, 400);
  // Counts in the table itself, because the map from findAll would hide a second row of the same
  // node.
  dao::Recordset count = store.existingDatabases().front()->OpenRecordset(
      QStringLiteral("SELECT COUNT(*) FROM NodeTmp"), dao::dbOpenForwardOnly);
  EXPECT_EQ(count.Fields(0).toInt(), 3) << "one row per node";
  store.close(false);
}

TEST_F(TempNodeStoreTest, WrittenNodesAreFoundAndMissingOnesAreNot) {
  TempNodeStore store(dir.path(), context);
  store.write(nodeAt(5, 952150, 4714100, 4), false);
  // An id beyond 32 bits together with negative coordinates, which must come back with their sign.
  store.write(nodeAt(4800000000., -150000, -50000), false);
  const auto found = store.find(5);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->lon, 952150);
  EXPECT_EQ(found->lat, 4714100);
  EXPECT_EQ(found->nodeTyp, 4);
  ASSERT_TRUE(store.find(4800000000.));
  EXPECT_EQ(store.find(4800000000.)->lon, -150000);
  EXPECT_FALSE(store.find(6));
  EXPECT_FALSE(store.find(80000000));
  EXPECT_FALSE(store.find(-3));
  EXPECT_TRUE(lastError.isEmpty()) << lastError.toStdString();

  store.close(false);
  // Closing with false has to remove the file, not merely shut it.
  EXPECT_FALSE(QFileInfo::exists(TempNodeStore::file(dir.path())));
}

TEST_F(TempNodeStoreTest, ALookUpWithoutTheFileMakesNone) {
  TempNodeStore store(dir.path(), context);
  // The three reading paths are tried in turn; each must come back empty before the folder is
  // checked.
  EXPECT_FALSE(store.find(5));
  EXPECT_TRUE(store.findAll({5, 6}).empty());
  EXPECT_TRUE(store.existingDatabases().empty());
  EXPECT_FALSE(QFileInfo::exists(TempNodeStore::file(dir.path()))) << "a look-up makes no file";
}

TEST_F(TempNodeStoreTest, KeptFilesAreReopenedAndTheirRowsEditedInPlace) {
  {
    // The first store lives in its own block and closes with true, so its rows are on disk before
    // the second one opens the file.
    TempNodeStore first(dir.path(), context);
    first.write(nodeAt(7, 100, 200), false);
    first.write(nodeAt(8, 100, 200), false);
    first.close(true);
  }
  ASSERT_TRUE(QFileInfo::exists(TempNodeStore::file(dir.path())));
  TempNodeStore second(dir.path(), context);
  // The look-up opens the kept file, as the second store has written nothing yet.
  ASSERT_TRUE(second.find(7));
  second.write(nodeAt(7, 300, 400, 1), false);  // a duplicate: edited, and look-ups from now on
  second.write(nodeAt(8, 500, 600), false);
  EXPECT_EQ(second.find(7)->lon, 300);
  EXPECT_EQ(second.find(7)->nodeTyp, 1);
  EXPECT_EQ(second.find(8)->lat, 600);
  // Asking for a look-up on a node that is not there must still add it.
  second.write(nodeAt(9, 1, 2), true);
  EXPECT_EQ(second.find(9)->lat, 2);
  second.close(false);
}

}  // namespace
}  // namespace korvian::mapserver
