#pragma once

#include <pugixml.hpp>

#include <string>

namespace korvian {

// All text below a node (text and CDATA sections, also text kept in the elements themselves)
// in document order, as UTF-8. Walks the tree without recursion, so that elements nested to any
// depth are read.
std::string xmlTextContent(const pugi::xml_node& node);

}  // namespace korvian
