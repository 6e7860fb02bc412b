#include "mapserver/import/temp_node_store.h"

#include "common/vb_error.h"
#include "mapserver/core/make_table.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace korvian::mapserver {
namespace {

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
  QTemporaryDir dir;
  QString lastError;
  SchemaContext context{lastError, QStringLiteral("2.97"), QDate(2026, 12, 12), std::nullopt};
};

TEST_F(TempNodeStoreTest, OneFileHoldsIdsHoweverFarTheySpread) {
  const std::pair<double, int> cases[] = {{0, 0}, {39999999, 0}, {40000000, 0}, {4800000000., 0}, {12e9, 0}, {-1, -1}};
  for (const auto& [id, shard] : cases) EXPECT_EQ(TempNodeStore::shardOf(id), shard) << id;
  TempNodeStore store(dir.path(), context);
  // Ids as a real extract spreads them, not in order.
  const double ids[] = {11999999999., 1, 40000000, 2400000000., 4600000001., 7};
  for (const double id : ids) store.write(nodeAt(id, static_cast<float>(id / 1e5), 4700000), false);
  for (const double id : ids) {
    ASSERT_TRUE(store.find(id)) << id;
    EXPECT_EQ(store.find(id)->lon, static_cast<std::int32_t>(static_cast<float>(id / 1e5))) << id;
  }
  const auto all = store.findAll({7, 11999999999., 3, 2400000000.});
  EXPECT_EQ(all.size(), 3u) << "3 was never written";
  EXPECT_EQ(store.existingDatabases().size(), 1u);
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("NodesTmp*.mdb")}), QStringList{QStringLiteral("NodesTmp0.mdb")});
  store.close(false);
}

TEST_F(TempNodeStoreTest, WrittenNodesAreFoundAndMissingOnesAreNot) {
  TempNodeStore store(dir.path(), context);
  store.write(nodeAt(5, 952150, 4714100, 4), false);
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
  EXPECT_THROW(store.write(nodeAt(-3, 0, 0), false), VbError);
  EXPECT_TRUE(lastError.isEmpty()) << lastError.toStdString();

  store.close(false);
  EXPECT_FALSE(QFileInfo::exists(TempNodeStore::shardFile(dir.path(), 0)));
}

TEST_F(TempNodeStoreTest, ALookUpWithoutTheFileMakesNone) {
  TempNodeStore store(dir.path(), context);
  EXPECT_FALSE(store.find(5));
  EXPECT_TRUE(store.findAll({5, 6}).empty());
  EXPECT_TRUE(store.existingDatabases().empty());
  EXPECT_FALSE(QFileInfo::exists(TempNodeStore::shardFile(dir.path(), 0))) << "a look-up makes no file";
}

TEST_F(TempNodeStoreTest, KeptFilesAreReopenedAndTheirRowsEditedInPlace) {
  {
    TempNodeStore first(dir.path(), context);
    first.write(nodeAt(7, 100, 200), false);
    first.write(nodeAt(8, 100, 200), false);
    first.close(true);
  }
  ASSERT_TRUE(QFileInfo::exists(TempNodeStore::shardFile(dir.path(), 0)));
  TempNodeStore second(dir.path(), context);
  ASSERT_TRUE(second.find(7));
  second.write(nodeAt(7, 300, 400, 1), false);  // a duplicate: edited, and look-ups from now on
  second.write(nodeAt(8, 500, 600), false);
  EXPECT_EQ(second.find(7)->lon, 300);
  EXPECT_EQ(second.find(7)->nodeTyp, 1);
  EXPECT_EQ(second.find(8)->lat, 600);
  second.write(nodeAt(9, 1, 2), true);
  EXPECT_EQ(second.find(9)->lat, 2);
  second.close(false);
}

}  // namespace
}  // namespace korvian::mapserver
