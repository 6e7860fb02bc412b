#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <vector>

namespace korvian {

// The `container` elements below a node, each with the `item` elements at any depth below it,
// all in document order. Found in one walk of the tree, so that containers nested in each
// other cost no more than the tree's size; an item below several containers belongs to each.
class ElementGroups {
 public:
  ElementGroups(const pugi::xml_node& root, const char* container, const char* item);

  struct Group {
    pugi::xml_node container;
    std::size_t begin = 0;  // its items are items()[begin, end)
    std::size_t end = 0;
  };

  const std::vector<Group>& groups() const { return groups_; }
  // The items that lie below at least one container.
  const std::vector<pugi::xml_node>& items() const { return items_; }

 private:
  std::vector<Group> groups_;
  std::vector<pugi::xml_node> items_;
};

}  // namespace korvian
