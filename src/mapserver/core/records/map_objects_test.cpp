/*
 * Tests the from and to lists of col_Relation: which ids are kept, at which positions, and which
 * error a position outside the list raises.
 */
#include "mapserver/core/records/map_objects.h"

#include "common/vb/vb_error.h"

#include <gtest/gtest.h>

namespace korvian::mapserver {
namespace {

std::vector<std::int32_t> fromList(const col_Relation& relation) {
  std::vector<std::int32_t> ids;
  // Members_from is the highest position, not a count, hence the <=. An unused list therefore
  // yields its single 0.
  for (int i = 0; i <= relation.Members_from(); ++i) ids.push_back(relation.Member_from(i));
  return ids;
}

TEST(RelationListsTest, FirstIdTakesPositionZeroAndZeroesAreOverwritten) {
  struct Case {
    std::vector<std::int32_t> written;
    std::vector<std::int32_t> stored;
  };
  // In the last case 7 fills position 0, 0 takes position 1 and 8 then overwrites that 0.
  const Case cases[] = {
      {{}, {0}},
      {{11, 12, 13}, {11, 12, 13}},
      {{0, 7}, {7}},
      {{7, 0, 8}, {7, 8}},
  };
  for (const Case& c : cases) {
    col_Relation relation;
    for (std::int32_t id : c.written) relation.setFromWayID(id);
    EXPECT_EQ(fromList(relation), c.stored);
  }
}

TEST(RelationListsTest, PositionOutsideTheListRaisesIndexError) {
  col_Relation relation;
  relation.setToWayID(5);
  EXPECT_EQ(relation.Members_to(), 0);
  EXPECT_EQ(relation.Member_to(0), 5);
  try {
    relation.Member_to(1);
    FAIL() << "no error";
  } catch (const VbError& error) {
    EXPECT_EQ(error.number(), 9);
  }
  // The from list was never written, yet position 0 exists there; -1 is outside all the same.
  EXPECT_THROW(relation.Member_from(-1), VbError);
}

}  // namespace
}  // namespace korvian::mapserver
