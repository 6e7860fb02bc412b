/*
 * One walk over the XML tree serves several collectors; each keeps its items in document order and
 * its containers as index ranges into them.
 */
#include "tracks/gpx_element_groups.h"

#include <cstring>

namespace korvian {

ElementGroups::ElementGroups(const pugi::xml_node& root, const char* container, const char* item)
    : ElementGroups(container, item) {
  collectGroups(root, {this});
}

void ElementGroups::closeTo(int depth) {
  // The walk does not announce leaving an element, so open containers at this depth or deeper end
  // here, innermost first.
  while (!open_.empty() && open_.back().depth >= depth) {
    groups_[open_.back().group].end = items_.size();
    open_.pop_back();
  }
}

void ElementGroups::record(const pugi::xml_node& element, const char* name, int depth) {
  const bool container = container_ && std::strcmp(name, container_) == 0;
  // Tested before the container is opened, so an element that is both item and container counts
  // for the enclosing one. Without a container name, items are taken everywhere.
  if (std::strcmp(name, item_) == 0 && (!container_ || !open_.empty())) items_.push_back(element);
  if (container) {
    open_.push_back({groups_.size(), depth});
    groups_.push_back({element, items_.size(), items_.size()});
  }
}

void collectGroups(const pugi::xml_node& root, std::initializer_list<ElementGroups*> groups) {
  struct Walker : pugi::xml_tree_walker {
    std::initializer_list<ElementGroups*> groups;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() != pugi::node_element) return true;
      const char* name = node.name();
      const int at = depth();
      for (ElementGroups* group : groups) group->visit(node, name, at);
      return true;
    }
  } walker;
  walker.groups = groups;
  const_cast<pugi::xml_node&>(root).traverse(walker);
  for (ElementGroups* group : groups) group->finish();
}

}  // namespace korvian
