#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace korvian {

// The `container` elements of a tree, each with the `item` elements at any depth below it, all
// in document order. Several of them are filled by one walk of the tree (collectGroups), so
// that containers nested in each other cost no more than the tree's size; an item below
// several containers belongs to each. Without a container name every item of the tree counts.
class ElementGroups {
 public:
  ElementGroups(const char* container, const char* item) : container_(container), item_(item) {}
  // The groups below root (root itself not included), found by a walk of their own.
  ElementGroups(const pugi::xml_node& root, const char* container, const char* item);

  struct Group {
    pugi::xml_node container;
    std::size_t begin = 0;  // its items are items()[begin, end)
    std::size_t end = 0;
  };

  const std::vector<Group>& groups() const { return groups_; }
  // The items that lie below at least one container.
  const std::vector<pugi::xml_node>& items() const { return items_; }

  // One element of a walk in document order, with its name and its depth below the walk's root.
  // Most elements of a walk are neither items nor containers: their first character says so.
  void visit(const pugi::xml_node& element, const char* name, int depth) {
    if (!open_.empty() && open_.back().depth >= depth) closeTo(depth);
    if (name[0] == item_[0] || (container_ && name[0] == container_[0])) record(element, name, depth);
  }
  // Closes the containers still open when the walk ends.
  void finish() { closeTo(0); }

 private:
  struct OpenGroup {
    std::size_t group;
    int depth;
  };
  void closeTo(int depth);
  void record(const pugi::xml_node& element, const char* name, int depth);

  const char* container_;
  const char* item_;
  std::vector<Group> groups_;
  std::vector<pugi::xml_node> items_;
  std::vector<OpenGroup> open_;  // the containers the walk is inside, innermost last
};

// Fills every one of groups in one walk of the nodes below root.
void collectGroups(const pugi::xml_node& root, std::initializer_list<ElementGroups*> groups);

}  // namespace korvian
