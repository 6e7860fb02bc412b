/*
 * Takes POI text lines apart into coordinates, label, postcode and town, and writes such lines.
 * parsePoiLine splits the line and finds the label; poiLabelParts then cuts postcode and town out
 * of it and can also be called with coordinates already known.
 */
#include "main/poi/store/poi_line.h"

#include "common/vb/vb_val.h"

namespace korvian {

namespace {

QString blankWhenEmpty(const QString& text) { return text.isEmpty() ? QStringLiteral(" ") : text; }

}  // namespace

double leadingNumber(const QString& text) {
  try {
    return Val(text);
  } catch (const std::exception&) {
    return 0;  // beyond a Double: no real coordinate
  }
}

bool beginsWithNumber(const QString& text) {
  const QString trimmed = text.trimmed();
  qsizetype i = 0;
  if (i < trimmed.size() && (trimmed[i] == QLatin1Char('-') || trimmed[i] == QLatin1Char('+'))) ++i;
  if (i < trimmed.size() && trimmed[i] == QLatin1Char('.')) ++i;
  // "-.5" passes, "-" and "lon" do not. The limit of 128 keeps out the digits of other scripts,
  // which isDigit accepts.
  return i < trimmed.size() && trimmed[i].isDigit() && trimmed[i].unicode() < 128;
}

PoiZeile poiLabelParts(double longitude, double latitude, const QString& rawLabel) {
  PoiZeile poi;
  poi.longitude = longitude;
  poi.latitude = latitude;
  QString label = rawLabel;
  QString plz;
  QString ort;
  if (label.size() >= 7 && label[0] == QLatin1Char('[') && label[6] == QLatin1Char(']')) {
    // Five characters between the brackets, not checked for digits. The character after the
    // bracket, normally a blank, is dropped with it.
    plz = label.mid(1, 5);
    label = label.mid(8);
  }
  if (label.contains(QLatin1Char(']'))) {
    // The bracket searches start at positions 2 and 9, so a "]" further forward closes no town.
    // "Shop [Town] x" has them at 5 and 10, which gives the town "Town" and the label "Shop  x"
    // with both blanks.
    const qsizetype open = label.indexOf(QLatin1Char('['), 2);
    const qsizetype close = label.indexOf(QLatin1Char(']'), 9);
    if (open >= 0 && close > open) {
      ort = label.mid(open + 1, close - open - 1);
      label = label.left(open) + label.mid(close + 1);
    }
  }
  // Cut after postcode and town are out, so they do not count towards the 255 characters.
  poi.text = blankWhenEmpty(label.left(kMaxPoiText));
  poi.plz = blankWhenEmpty(plz);
  poi.ort = blankWhenEmpty(ort);
  return poi;
}

std::optional<PoiZeile> parsePoiLine(const QString& line) {
  if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) return std::nullopt;
  const qsizetype firstComma = line.indexOf(QLatin1Char(','));
  if (firstComma < 0 || !beginsWithNumber(line.left(firstComma))) return std::nullopt;
  const double longitude = leadingNumber(line.left(firstComma));
  const QString rest = line.mid(firstComma + 1);
  const qsizetype secondComma = rest.indexOf(QLatin1Char(','));
  // Without a second comma the whole rest is read; the number at its start counts.
  const double latitude = leadingNumber(secondComma < 0 ? rest : rest.left(secondComma));
  QString label;
  // A quote takes precedence over the second comma, so commas inside a quoted label are kept.
  const qsizetype quote = rest.indexOf(QLatin1Char('"'));
  if (quote >= 0) {
    label = rest.mid(quote + 1);
    // The last character is taken as the closing quote.
    label.chop(1);
    qsizetype start = 0;
    while (start < label.size() && label[start] == QLatin1Char(' ')) ++start;
    label = label.mid(start);
  } else if (secondComma >= 0) {
    label = rest.mid(secondComma + 1);
  }
  return poiLabelParts(longitude, latitude, label);
}

QString formatPoiLine(const QString& longitude, const QString& latitude, const QString& label) {
  return longitude + QLatin1Char(',') + latitude + QStringLiteral(",\"") + label + QLatin1Char('"');
}

}  // namespace korvian
