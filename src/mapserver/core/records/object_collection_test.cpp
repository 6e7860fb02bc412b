/*
 * Takes one collection through adding, lookup, errors and removal. The steps build on each other:
 * a node, a way without a key and a point take positions 1 to 3, and later checks rely on that
 * order.
 */
#include "mapserver/core/records/object_collection.h"

#include <gtest/gtest.h>

namespace korvian::mapserver {
namespace {

// Runs the call and returns the number of its VbError, or 0 if it raised none. Other exceptions
// pass through.
int errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const VbError& error) {
    return error.number();
  }
  return 0;
}

TEST(MapObjectCollectionTest, KeysPositionsAndKinds) {
  MapObjectCollection objects;
  col_IDPoint node;
  node.Name = QStringLiteral("Karlsruhe");
  col_IDPoint& stored = objects.AddNode(node, QStringLiteral("N77"));
  objects.AddWay(col_WayID{}, {});
  col_WayPoint point;
  point.NodeID = 5;
  objects.AddWayPoint(point, QStringLiteral("P5"));
  EXPECT_EQ(objects.Count(), 3);

  EXPECT_EQ(&objects.ItemNode(QStringLiteral("n77")), &stored);  // keys ignore case
  EXPECT_EQ(objects.ItemNode(1).Name, QStringLiteral("Karlsruhe"));
  EXPECT_EQ(objects.ItemWay(QStringLiteral("P5")).NodeID, 5);
  // The key is taken even though the new item is of another kind, and the count below shows that
  // nothing was added.
  EXPECT_EQ(errorOf([&] { objects.AddRelation(col_Relation{}, QStringLiteral("N77")); }), 457);
  EXPECT_EQ(objects.Count(), 3);
  EXPECT_EQ(errorOf([&] { objects.ItemNode(QStringLiteral("N78")); }), 5);
  EXPECT_EQ(errorOf([&] { objects.ItemNode(4); }), 5);
  EXPECT_EQ(errorOf([&] { objects.ItemNode(0); }), 5);
  EXPECT_EQ(errorOf([&] { objects.ItemNode(2); }), 13);  // a way, not a node

  // Removing by position must free the key as well. The way moves to position 1 and the point to
  // 2.
  objects.Remove(1);
  EXPECT_EQ(objects.Count(), 2);
  EXPECT_EQ(errorOf([&] { objects.Item(QStringLiteral("N77")); }), 5);
  objects.AddNode(node, QStringLiteral("N77"));  // the key is free again
  objects.Remove(QStringLiteral("p5"));
  int ways = 0;
  for (const auto& entry : objects) ways += std::holds_alternative<col_WayID>(*entry.object) ? 1 : 0;
  EXPECT_EQ(ways, 1);
  // The way and the node added again remain.
  EXPECT_EQ(objects.Count(), 2);
}

}  // namespace
}  // namespace korvian::mapserver
