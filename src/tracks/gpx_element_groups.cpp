#include "tracks/gpx_element_groups.h"

#include <cstring>

namespace korvian {
namespace {

bool named(const pugi::xml_node& node, const char* name) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

struct OpenGroup {
  std::size_t group;
  int depth;
};

}  // namespace

ElementGroups::ElementGroups(const pugi::xml_node& root, const char* container, const char* item) {
  struct Walker : pugi::xml_tree_walker {
    const char* container;
    const char* item;
    std::vector<Group>* groups;
    std::vector<pugi::xml_node>* items;
    std::vector<OpenGroup> open;  // the containers the walk is inside, innermost last

    void closeTo(int depth) {
      while (!open.empty() && open.back().depth >= depth) {
        (*groups)[open.back().group].end = items->size();
        open.pop_back();
      }
    }
    bool for_each(pugi::xml_node& node) override {
      closeTo(depth());
      if (named(node, item) && !open.empty()) items->push_back(node);
      if (named(node, container)) {
        open.push_back({groups->size(), depth()});
        groups->push_back({node, items->size(), items->size()});
      }
      return true;
    }
  } walker;
  walker.container = container;
  walker.item = item;
  walker.groups = &groups_;
  walker.items = &items_;
  const_cast<pugi::xml_node&>(root).traverse(walker);
  walker.closeTo(0);
}

}  // namespace korvian
