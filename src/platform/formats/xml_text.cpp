#include "platform/formats/xml_text.h"

namespace korvian {

std::string xmlTextContent(const pugi::xml_node& node) {
  // Text parsed into an element itself (pugi::parse_embed_pcdata) comes before its children.
  std::string text = node.type() == pugi::node_element ? node.value() : "";
  pugi::xml_node current = node.first_child();
  while (current) {
    if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata) {
      text += current.value();
    } else if (current.type() == pugi::node_element) {
      text += current.value();
      if (current.first_child()) {
        current = current.first_child();
        continue;
      }
    }
    // On to the next sibling, climbing out of the elements that have none left.
    while (current != node && !current.next_sibling()) {
      current = current.parent();
    }
    if (current == node) {
      break;
    }
    current = current.next_sibling();
  }
  return text;
}

}  // namespace korvian
