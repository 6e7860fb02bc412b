/*
 * Converts a KML document in one pass: pugixml parses the bytes, a loop collects the Placemark
 * elements, and each one becomes a quoted speed camera record or a POI line, as `danger` decides.
 * Coordinates are passed on as the text found, without a check that they are numbers. A document
 * that does not parse returns early with only the error message. The counters go up before a line
 * is written, so a placemark without coordinates is counted although it adds no line.
 */
#include "main/poi/import/kml_conversion.h"

#include "main/poi/import/html_text.h"
#include "main/poi/import/quoted_fields.h"
#include "main/poi/import/speed_camera_list.h"
#include "main/poi/store/poi_line.h"
#include "platform/formats/xml_text.h"

#include <pugixml.hpp>

#include <cmath>
#include <vector>

namespace korvian {

namespace {

const QString kScdbPrefix = QStringLiteral("#SCDB_");

QString oneLine(QString text) {
  // The pair goes first, otherwise CR LF would turn into two blanks.
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

QString childText(const pugi::xml_node& parent, const char* name) {
  return oneLine(QString::fromStdString(xmlTextContent(parent.child(name))));
}

int lineOf(const QByteArray& bytes, std::ptrdiff_t offset) {
  // The clamp keeps the parser's byte offset inside the data. With two line feeds before the
  // offset the result is 3.
  const qsizetype end = std::clamp<qsizetype>(offset, 0, bytes.size());
  return static_cast<int>(bytes.left(end).count('\n')) + 1;
}

// Every Placemark element in document order, found without recursion.
std::vector<pugi::xml_node> placemarks(const pugi::xml_document& document) {
  std::vector<pugi::xml_node> found;
  pugi::xml_node node = document.first_child();
  while (node) {
    if (node.type() == pugi::node_element && std::string_view(node.name()) == "Placemark") {
      // The children of a Placemark are not visited; the walk goes on with its next sibling.
      found.push_back(node);
    } else if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    // Climbing past the document node leaves node null, which ends the outer loop.
    if (node) node = node.next_sibling();
  }
  return found;
}

// Longitude and latitude texts of Point/coordinates; empty when it holds fewer than two.
QStringList coordinates(const pugi::xml_node& placemark) {
  // Parts after the second are dropped: "11.5,48.1,0" gives "11.5" and "48.1".
  const QStringList parts = childText(placemark.child("Point"), "coordinates").trimmed().split(QLatin1Char(','));
  if (parts.size() < 2) return {};
  return {parts[0].trimmed(), parts[1].trimmed()};
}

// A description as the label shows it: the text of one holding HTML.
QString descriptionText(const pugi::xml_node& placemark) {
  const QString description = childText(placemark, "description");
  return looksLikeHtml(description) ? htmlText(description) : description;
}

QString numberText(double value) { return QString::number(value, 'g', 15); }

}  // namespace

int scdbSpeed(const QString& stylePart) {
  const double number = leadingNumber(stylePart);
  // The range is checked before the cast, since casting a double that int cannot hold is
  // undefined. Fractions are cut: 50.7 becomes 50.
  int speed = std::isfinite(number) && std::fabs(number) < 32768 ? static_cast<int>(number) : 0;
  // Negating 0 changes nothing, so an "Ampel" style without a number still reaches the word checks
  // below, where the first match wins.
  if (stylePart.contains(QLatin1String("Ampel"))) speed = -speed;
  if (speed != 0) return speed;
  if (stylePart.contains(QLatin1String("variabel"))) return 1001;
  if (stylePart.contains(QLatin1String("Section"))) return 1002;
  if (stylePart.contains(QLatin1String("Tunnel"))) return 1003;
  return 0;
}

KmlUmwandlung convertKml(const QByteArray& bytes, bool danger) {
  KmlUmwandlung result;
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default);
  if (!parsed) {
    result.loadError = QStringLiteral("Error:") + QString::fromUtf8(parsed.description()) + QLatin1Char('\r') +
                       QStringLiteral("Line: ") + QString::number(lineOf(bytes, parsed.offset));
    return result;
  }
  result.loaded = true;
  if (danger) result.lines.append(kSpeedCameraHeader);
  for (const pugi::xml_node& placemark : placemarks(document)) {
    ++result.placemarks;
    const QStringList lonLat = coordinates(placemark);
    if (danger) {
      const QString style = childText(placemark, "styleUrl").trimmed();
      if (!style.startsWith(kScdbPrefix)) {
        ++result.skipped;
        continue;
      }
      // Cuts the prefix and the last three characters: "#SCDB_80_12" leaves "80_12" and then "80".
      // The min keeps chopped() within the text, so "#SCDB_7" gives an empty part and speed 0.
      const QString part = style.mid(kScdbPrefix.size()).chopped(std::min<qsizetype>(3, style.size() - kScdbPrefix.size()));
      const QString description = childText(placemark, "description");
      const QString name = placemark.child("description")
                               ? numberText(leadingNumber(description.section(QLatin1Char(','), 0, 0)))
                               : QString();
      if (lonLat.isEmpty()) continue;
      result.lines.append(joinQuotedFields(
          {QStringLiteral("MANUAL"), lonLat[0], lonLat[1], name, QString::number(scdbSpeed(part))}));
    } else {
      QString label = childText(placemark, "name");
      // The element's presence decides, so an empty description still adds the " - ".
      if (placemark.child("description")) label += QStringLiteral(" - ") + descriptionText(placemark);
      if (lonLat.isEmpty()) continue;
      result.lines.append(formatPoiLine(lonLat[0], lonLat[1], label));
    }
  }
  return result;
}

}  // namespace korvian
