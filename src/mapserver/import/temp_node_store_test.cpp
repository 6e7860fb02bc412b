#include "mapserver/import/temp_node_store.h"

#include "common/vb_error.h"
#include "mapserver/core/make_table.h"

#include <gtest/gtest.h>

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

TEST_F(TempNodeStoreTest, ShardsHoldFortyMillionIdsEach) {
  const std::pair<double, int> cases[] = {{0, 0},          {39999999, 0},    {40000000, 1},   {3999999999., 99},
                                          {4000000000., 100}, {4600000000., 115}, {4800000000., 115}, {-1, -1}};
  for (const auto& [id, shard] : cases) EXPECT_EQ(TempNodeStore::shardOf(id), shard) << id;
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
  EXPECT_FALSE(store.find(80000000)) << "shard 2 was never written";
  EXPECT_FALSE(QFileInfo::exists(TempNodeStore::shardFile(dir.path(), 2))) << "a look-up makes no file";
  EXPECT_FALSE(store.find(-3));
  EXPECT_THROW(store.write(nodeAt(-3, 0, 0), false), VbError);
  EXPECT_TRUE(lastError.isEmpty()) << lastError.toStdString();

  store.close(false);
  EXPECT_FALSE(QFileInfo::exists(TempNodeStore::shardFile(dir.path(), 0)));
  EXPECT_FALSE(QFileInfo::exists(TempNodeStore::shardFile(dir.path(), 115)));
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
