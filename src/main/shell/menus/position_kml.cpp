/*
 * Builds the KML tree in memory with pugixml, turns it into UTF-8 bytes and hands these to a
 * QSaveFile. The helpers append below the node they are given, so the order of calls is the order
 * of elements in the file. The coordinate texts are made once and shared by the view and the
 * placemark, which therefore name the same spot.
 */
#include "main/shell/menus/position_kml.h"

#include <QSaveFile>

#include <pugixml.hpp>

#include <sstream>

namespace korvian {
namespace {

std::string utf8(const QString& text) { return text.toStdString(); }

// The numbers arrive as finished text, so no locale can change their decimal mark.
void fraction(pugi::xml_node parent, const char* name, const char* x, const char* y) {
  pugi::xml_node node = parent.append_child(name);
  node.append_attribute("x") = x;
  node.append_attribute("y") = y;
  node.append_attribute("xunits") = "fraction";
  node.append_attribute("yunits") = "fraction";
}

void textChild(pugi::xml_node parent, const char* name, const std::string& text) {
  parent.append_child(name).text().set(text.c_str());
}

// pugixml splits a text holding "]]>" over two CDATA sections.
void cdataChild(pugi::xml_node parent, const char* name, const std::string& text) {
  parent.append_child(name).append_child(pugi::node_cdata).set_value(text.c_str());
}

void logo(pugi::xml_node folder, const PositionKml& position) {
  pugi::xml_node overlay = folder.append_child("ScreenOverlay");
  textChild(overlay, "name", utf8(position.programmName + QStringLiteral(" Logo")));
  textChild(overlay.append_child("Icon"), "href",
            utf8(position.makerServer + QStringLiteral("/bilder/") + position.programmName.toLower() +
                 QStringLiteral("earth.gif")));
  fraction(overlay, "overlayXY", "0.1", "0.8");
  fraction(overlay, "screenXY", "0.05", "0.95");
  fraction(overlay, "size", "0", "0");
}

void placemark(pugi::xml_node folder, const PositionKml& position, const std::string& lon, const std::string& lat) {
  pugi::xml_node mark = folder.append_child("Placemark");
  cdataChild(mark, "description", utf8(position.beschreibung));
  textChild(mark, "name", utf8(position.name));
  textChild(mark, "visibility", "1");
  pugi::xml_node icon = mark.append_child("Style").append_child("IconStyle").append_child("Icon");
  textChild(icon, "href", "root://icons/palette-4.png");
  textChild(icon, "x", "224");
  textChild(icon, "y", "192");
  textChild(icon, "w", "32");
  textChild(icon, "h", "32");
  pugi::xml_node point = mark.append_child("Point");
  textChild(point, "extrude", "1");
  textChild(point, "altitudeMode", "relativeToGround");
  // KML wants longitude before latitude, then the height in metres, here above ground:
  // "7.5,50.936,2".
  textChild(point, "coordinates", lon + ',' + lat + ",2");
}

}  // namespace

// QString::number ignores the locale. Fifteen significant digits keep a decimal value as entered,
// without binary rounding noise, and 'g' drops trailing zeros: 12.0 becomes "12".
QString kmlKoordinate(double grad) { return QString::number(grad, 'g', 15); }

bool PositionKmlSchreiben(const QString& path, const PositionKml& position) {
  const std::string lon = utf8(kmlKoordinate(position.laenge));
  const std::string lat = utf8(kmlKoordinate(position.breite));
  pugi::xml_document document;
  // Added by hand because the declaration pugixml writes by itself for UTF-8 output names no
  // encoding.
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  pugi::xml_node kml = document.append_child("kml");
  kml.append_attribute("xmlns") = "http://www.opengis.net/kml/2.2";
  pugi::xml_node folder = kml.append_child("Folder");
  textChild(folder, "visibility", "1");
  if (!position.makerServer.isEmpty()) logo(folder, position);
  pugi::xml_node lookAt = folder.append_child("LookAt");
  textChild(lookAt, "longitude", lon);
  textChild(lookAt, "latitude", lat);
  textChild(lookAt, "range", "1000");
  textChild(lookAt, "tilt", "54");
  textChild(lookAt, "heading", "-35");
  placemark(folder, position, lon, lat);

  std::ostringstream text;
  document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const std::string bytes = text.str();
  // The result needs no test here: QSaveFile remembers a write error, and commit() then returns
  // false and leaves the old file in place.
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return file.commit();
}

}  // namespace korvian
