/*
 * Reads or replaces the text of one XML node chosen by XPath. Both entry points load the whole
 * file into a tree and select the node from its document element; reading then collects the text,
 * while writing changes the tree, serialises it into memory and replaces the file in one step. The
 * encoding and byte order mark noted while loading are used again for saving. A file that cannot
 * be loaded gives a return value, whereas a bad path or a missing node raises, in both cases
 * before anything is written.
 */
#include "platform/formats/xml_access.h"

#include "common/files/atomic_file.h"
#include "common/vb/vb_error.h"
#include "platform/formats/xml_text.h"

#include <QFile>

#include <pugixml.hpp>

#include <optional>
#include <string>

namespace korvian::SystemAPI {
namespace {

// By default the parser drops the declaration, document type, comments, processing instructions
// and whitespace-only text between elements. They are kept because saving writes the tree back,
// and what is not in it would vanish from the file.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration |
                                   pugi::parse_doctype | pugi::parse_comments | pugi::parse_pi |
                                   pugi::parse_ws_pcdata;

// Selected nodes are handles into dokument, so this object must outlive them.
struct GeladenesDokument {
  pugi::xml_document dokument;
  pugi::xml_encoding kodierung = pugi::encoding_utf8;
  bool bom = false;
};

// The parsed file, or nothing when it cannot be read or does not parse.
std::optional<GeladenesDokument> laden(const QString& datei) {
  QFile file(datei);
  if (!file.open(QIODevice::ReadOnly)) {
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  std::optional<GeladenesDokument> geladen(std::in_place);
  // load_buffer works on its own copy, so the tree stays valid after bytes is gone.
  const pugi::xml_parse_result ergebnis =
      geladen->dokument.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                                    kParseOptions);
  if (!ergebnis || !geladen->dokument.document_element()) {
    return std::nullopt;
  }
  geladen->kodierung = ergebnis.encoding;
  // The tree does not hold the byte order mark, so it is looked up in the raw bytes for
  // XMLSchreiben to restore.
  geladen->bom = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
                 bytes.startsWith("\xFE\xFF");
  return geladen;
}

pugi::xpath_node auswaehlen(const pugi::xml_document& dokument, const QString& xpath) {
  pugi::xpath_node knoten;
  try {
    // Relative paths start at the document element, so "GPS/mode" and "/settings/GPS/mode" reach
    // the same node below a settings root.
    knoten = dokument.document_element().select_node(xpath.toUtf8().constData());
  } catch (const pugi::xpath_exception& fehler) {
    throw VbError(5, QStringLiteral("Invalid XPath: %1").arg(QString::fromUtf8(fehler.what())),
                  QStringLiteral("SystemAPI.XML"));
  }
  if (!knoten) {
    throw VbError(91, QStringLiteral("Object variable or With block variable not set"),
                  QStringLiteral("SystemAPI.XML"));
  }
  return knoten;
}

// Removes the element's children leaf by leaf: the parser's own removal recurses into the
// subtree and would exhaust the stack on deep nesting.
void kinderEntfernen(const pugi::xml_node& element) {
  pugi::xml_node knoten = element.first_child();
  while (knoten) {
    if (knoten.first_child()) {
      knoten = knoten.first_child();
      continue;
    }
    // The parent is fetched before the removal, which invalidates the leaf. For a child a holding
    // b, followed by text, b goes first, then a, now a leaf itself, then the text; the loop ends
    // when element has no first child.
    pugi::xml_node eltern = knoten.parent();
    eltern.remove_child(knoten);
    knoten = eltern == element ? element.first_child() : eltern;
  }
}

// An element's text replaces all its children; an attribute or text node takes the value.
bool textSetzen(const pugi::xpath_node& knoten, const std::string& wert) {
  if (knoten.attribute()) {
    return knoten.attribute().set_value(wert.c_str());
  }
  pugi::xml_node element = knoten.node();
  // Text, CDATA and comment nodes take the value directly. The document node has none to set, so
  // "/" yields false and the file stays as it was.
  if (element.type() != pugi::node_element) {
    return element.set_value(wert.c_str());
  }
  kinderEntfernen(element);
  return element.append_child(pugi::node_pcdata).set_value(wert.c_str());
}

class ByteArrayWriter final : public pugi::xml_writer {
 public:
  void write(const void* data, size_t size) override {
    // The library may deliver its output in several pieces, so each is appended.
    bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
  }
  QByteArray bytes;
};

}  // namespace

QString XMLLesen(const QString& datei, const QString& xpath) {
  const std::optional<GeladenesDokument> geladen = laden(datei);
  if (!geladen) {
    return QStringLiteral("X");
  }
  const pugi::xpath_node knoten = auswaehlen(geladen->dokument, xpath);
  if (knoten.attribute()) {
    return QString::fromUtf8(knoten.attribute().value());
  }
  const pugi::xml_node node = knoten.node();
  const bool mitKindern = node.type() == pugi::node_element || node.type() == pugi::node_document;
  return QString::fromStdString(mitKindern ? xmlTextContent(node) : std::string(node.value()));
}

bool XMLSchreiben(const QString& datei, const QString& xpath, const QString& text) {
  std::optional<GeladenesDokument> geladen = laden(datei);
  if (!geladen) {
    return false;
  }
  const pugi::xpath_node knoten = auswaehlen(geladen->dokument, xpath);
  if (!textSetzen(knoten, text.toStdString())) {
    return false;
  }
  ByteArrayWriter writer;
  // Raw output adds no indentation or line breaks; the original whitespace is already in the tree
  // as text.
  const unsigned format = pugi::format_raw | (geladen->bom ? pugi::format_write_bom : 0u);
  geladen->dokument.save(writer, PUGIXML_TEXT(""), format, geladen->kodierung);
  return writeFileAtomically(datei, writer.bytes);
}

}  // namespace korvian::SystemAPI
