#pragma once

#include <QString>

#include <optional>

namespace korvian {

// One POI as a group table stores it.
struct PoiZeile {
  double longitude = 0;
  double latitude = 0;
  QString text;  // the label, at most 255 characters; " " when empty
  QString plz = QStringLiteral(" ");
  QString ort = QStringLiteral(" ");
  bool operator==(const PoiZeile&) const = default;
};

// Longest label the import stores.
inline constexpr int kMaxPoiText = 255;

// A label with its postcode and town cut out: "[12345] label" gives the postcode, a town in
// square brackets further on is cut out with the blanks around it kept. Empty parts become " ".
PoiZeile poiLabelParts(double longitude, double latitude, const QString& label);

// A POI line: longitude, latitude and the label (normally quoted), separated by commas, with a
// "." as decimal sign. nullopt for comments (empty, or beginning with ";") and for lines whose
// text before the first comma is no number (header lines).
std::optional<PoiZeile> parsePoiLine(const QString& line);

// The POI line of a POI for the intermediate files: longitude, latitude, quoted label.
QString formatPoiLine(const QString& longitude, const QString& latitude, const QString& label);

// The number the text begins with (Val); 0 for none and for a number beyond a Double.
double leadingNumber(const QString& text);

// Whether the text (blanks around it ignored) begins with a decimal number.
bool beginsWithNumber(const QString& text);

}  // namespace korvian
