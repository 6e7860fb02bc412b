#pragma once

// OSM XML files read and written element by element, for files made from an extract (the
// benchmarks' variants of it, the tests' maps drawn otherwise).

#include <QFile>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace korvian::mapserver::testing {

// The elements of an OSM XML file below its root (bounds, node, way, relation) with their
// children (nd, tag, member), read with an XML reader: any well-formed file, whatever its
// quoting, line breaks or order of attributes.
struct OsmElement {
  using Attributes = std::vector<std::pair<QString, QString>>;
  struct Child {
    QString name;
    Attributes attributes;
  };

  QString name;
  Attributes attributes;
  std::vector<Child> children;

  // The value of an attribute; empty when it is missing.
  static QString valueOf(const Attributes& attributes, QStringView name);
  static void setValue(Attributes& attributes, QStringView name, const QString& value);
  QString value(QStringView attribute) const { return valueOf(attributes, attribute); }
  void setValue(QStringView attribute, const QString& value) { setValue(attributes, attribute, value); }
};

// Hands every element of the file to each, in file order. False when the file cannot be read or
// is not well-formed XML.
inline bool ForEachOsmElement(const QString& file, const std::function<void(OsmElement&)>& each);

// Writes an OSM XML file element by element.
class OsmWriter {
 public:
  OsmWriter() = default;
  OsmWriter(const OsmWriter&) = delete;
  OsmWriter& operator=(const OsmWriter&) = delete;

  bool open(const QString& file);
  void write(const OsmElement& element);
  // Ends the file; false when it could not be written whole.
  bool close();

 private:
  std::unique_ptr<QFile> file_;
  std::unique_ptr<QXmlStreamWriter> xml_;
};

namespace osm_elements_detail {

inline OsmElement::Attributes attributesOf(const QXmlStreamReader& xml) {
  OsmElement::Attributes attributes;
  for (const QXmlStreamAttribute& attribute : xml.attributes()) {
    attributes.emplace_back(attribute.qualifiedName().toString(), attribute.value().toString());
  }
  return attributes;
}

inline void writeAttributes(QXmlStreamWriter& xml, const OsmElement::Attributes& attributes) {
  for (const auto& [name, value] : attributes) xml.writeAttribute(name, value);
}

}  // namespace osm_elements_detail

inline QString OsmElement::valueOf(const Attributes& attributes, QStringView name) {
  for (const auto& [key, value] : attributes) {
    if (key == name) return value;
  }
  return {};
}

inline void OsmElement::setValue(Attributes& attributes, QStringView name, const QString& value) {
  for (auto& [key, old] : attributes) {
    if (key == name) {
      old = value;
      return;
    }
  }
  attributes.emplace_back(name.toString(), value);
}

inline bool ForEachOsmElement(const QString& file, const std::function<void(OsmElement&)>& each) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QXmlStreamReader xml(&in);
  OsmElement element;
  int depth = 0;  // 1 in the root, 2 in an element, 3 in a child
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 2) {
        element = OsmElement{xml.name().toString(), osm_elements_detail::attributesOf(xml), {}};
      } else if (depth == 3) {
        element.children.push_back({xml.name().toString(), osm_elements_detail::attributesOf(xml)});
      }
    } else if (token == QXmlStreamReader::EndElement) {
      if (depth == 2) each(element);
      --depth;
    }
  }
  return !xml.hasError() && in.error() == QFile::NoError;
}


inline bool OsmWriter::open(const QString& file) {
  file_ = std::make_unique<QFile>(file);
  if (!file_->open(QIODevice::WriteOnly)) return false;
  xml_ = std::make_unique<QXmlStreamWriter>(file_.get());
  xml_->setAutoFormatting(true);
  xml_->setAutoFormattingIndent(1);
  xml_->writeStartDocument();
  xml_->writeStartElement(QStringLiteral("osm"));
  xml_->writeAttribute(QStringLiteral("version"), QStringLiteral("0.6"));
  return true;
}

inline void OsmWriter::write(const OsmElement& element) {
  xml_->writeStartElement(element.name);
  osm_elements_detail::writeAttributes(*xml_, element.attributes);
  for (const OsmElement::Child& child : element.children) {
    xml_->writeEmptyElement(child.name);
    osm_elements_detail::writeAttributes(*xml_, child.attributes);
  }
  xml_->writeEndElement();
}

inline bool OsmWriter::close() {
  xml_->writeEndDocument();
  const bool written = !xml_->hasError() && file_->error() == QFile::NoError;
  file_->close();
  return written && file_->error() == QFile::NoError;
}

}  // namespace korvian::mapserver::testing
