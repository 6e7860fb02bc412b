/*
 * Runs ElementGroups on small inline documents and compares its result, written out as one string
 * per container, with the expected list. Each case takes the constructor that walks the tree
 * itself, with trk as container and pt as item.
 */
#include "tracks/gpx_element_groups.h"

#include <gtest/gtest.h>

#include <string>

namespace korvian {
namespace {

// Each group as "container id: item ids", e.g. "a:1,2".
std::vector<std::string> described(const ElementGroups& found) {
  std::vector<std::string> groups;
  for (const ElementGroups::Group& group : found.groups()) {
    std::string text = group.container.attribute("id").value() + std::string(":");
    for (std::size_t i = group.begin; i < group.end; ++i) {
      text += (i > group.begin ? "," : "") + std::string(found.items()[i].attribute("id").value());
    }
    groups.push_back(text);
  }
  return groups;
}

struct GroupCase {
  const char* xml;
  std::vector<std::string> groups;
};

class ElementGroupsTest : public ::testing::TestWithParam<GroupCase> {};

// The walk starts at the document node, so a trk that is the top element still counts as a
// container, as r does.
TEST_P(ElementGroupsTest, ContainersGetTheItemsAtAnyDepthBelowThem) {
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(GetParam().xml));
  EXPECT_EQ(described(ElementGroups(document, "trk", "pt")), GetParam().groups);
}

// In the nested case items 1, 2 and 3 are held once each: a covers [0, 3) and b, opened inside it,
// [1, 2). An empty container keeps its place with an empty range.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ElementGroupsTest,
    ::testing::Values(
        GroupCase{"<gpx><trk id='a'><s><pt id='1'/></s><s><pt id='2'/></s></trk><trk id='b'/></gpx>", {"a:1,2", "b:"}},
        GroupCase{"<gpx><pt id='0'/><trk id='a'><pt id='1'/></trk><pt id='9'/></gpx>", {"a:1"}},
        GroupCase{"<gpx><trk id='a'><pt id='1'/><trk id='b'><pt id='2'/></trk><pt id='3'/></trk></gpx>",
                  {"a:1,2,3", "b:2"}},
        GroupCase{"<trk id='r'><trk id='a'><trk id='b'/></trk><pt id='1'><pt id='2'/></pt></trk>",
                  {"r:1,2", "a:", "b:"}},
        GroupCase{"<gpx><trk id='a'><pt id='1'/></trk><x><pt id='9'/></x></gpx>", {"a:1"}},
        GroupCase{"<gpx><wpt id='x'/></gpx>", {}}));

}  // namespace
}  // namespace korvian
