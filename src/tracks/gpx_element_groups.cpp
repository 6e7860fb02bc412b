#include "tracks/gpx_element_groups.h"

#include <cstring>

namespace korvian {

ElementGroups::ElementGroups(const pugi::xml_node& root, const char* container, const char* item)
    : ElementGroups(container, item) {
  collectGroups(root, {this});
}

void ElementGroups::closeTo(int depth) {
  while (!open_.empty() && open_.back().depth >= depth) {
    groups_[open_.back().group].end = items_.size();
    open_.pop_back();
  }
}

void ElementGroups::visit(const pugi::xml_node& node, int depth) {
  closeTo(depth);
  const char* name = node.name();
  if (std::strcmp(name, item_) == 0 && (!container_ || !open_.empty())) items_.push_back(node);
  if (container_ && std::strcmp(name, container_) == 0) {
    open_.push_back({groups_.size(), depth});
    groups_.push_back({node, items_.size(), items_.size()});
  }
}

void collectGroups(const pugi::xml_node& root, std::initializer_list<ElementGroups*> groups) {
  struct Walker : pugi::xml_tree_walker {
    std::initializer_list<ElementGroups*> groups;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() != pugi::node_element) return true;
      for (ElementGroups* group : groups) group->visit(node, depth());
      return true;
    }
  } walker;
  walker.groups = groups;
  const_cast<pugi::xml_node&>(root).traverse(walker);
  for (ElementGroups* group : groups) group->finish();
}

}  // namespace korvian
