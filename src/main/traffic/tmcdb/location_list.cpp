/*
 * Turns the bytes of a location list into rows ready for the POINTS table. The header line fixes
 * where each wanted column stands; then the cells of each later line are fetched in the order of
 * kPointColumns and converted by their PointValue. The first bad cell throws, so a caller gets the
 * complete list or nothing.
 */
#include "main/traffic/tmcdb/location_list.h"

#include "main/traffic/tmcdb/list_error.h"
#include "main/traffic/tmcdb/list_values.h"
#include "main/traffic/tmcdb/semicolon_lines.h"

#include <QSet>

#include <cmath>

namespace korvian::tmcdb {

namespace {

constexpr double kUnitsPerDegree = 100000;
constexpr qint64 kLargestLocationCode = 65535;
constexpr double kLargestCoordinate = 180 * kUnitsPerDegree;

// Header names compare without case and without "_", "-" and spaces, so "First Name",
// "FIRST-NAME" and "first_name" are one column.
QString headerKey(QString name) {
  return name.toUpper().remove(u'_').remove(u'-').remove(u' ');
}

// Index of every column of kPointColumns in the header.
std::array<qsizetype, kPointColumns.size()> columnPositions(const ListLine& header, const QString& fileName) {
  QStringList keys;
  for (const QString& field : header.fields) {
    keys.append(headerKey(field));
  }
  std::array<qsizetype, kPointColumns.size()> positions{};
  for (std::size_t c = 0; c < kPointColumns.size(); ++c) {
    qsizetype at = keys.indexOf(headerKey(QString::fromLatin1(kPointColumns[c].listName)));
    // The name used in lists comes first, the database name second: X_KOORDINATE is tried before
    // X_KOORD. If a header repeats a name, its first column wins.
    if (at < 0) {
      at = keys.indexOf(headerKey(QString::fromLatin1(kPointColumns[c].name)));
    }
    if (at < 0) {
      throw ListError(fileName, header.number, QString::fromLatin1(kPointColumns[c].listName),
                      QStringLiteral("the column is missing"));
    }
    positions[c] = at;
  }
  return positions;
}

QVariant coordinate(const QString& text, const CellPlace& place) {
  if (text.isEmpty()) {
    return {};
  }
  QString degrees = text;
  degrees.replace(u',', u'.');
  // The decimal mark alone decides the unit: "6,52" is degrees and becomes 652000, while "652000"
  // is already in 1/100000 degree.
  if (degrees.contains(u'.')) {
    const double value = decimalNumber(degrees, place) * kUnitsPerDegree;
    // Written as a negation so that NaN, for which every comparison is false, would be refused
    // too.
    if (!(std::fabs(value) <= kLargestCoordinate)) {
      throw place.error(QStringLiteral("coordinate out of range: \"%1\"").arg(text));
    }
    // The product can land just beside a whole number, so it is rounded; a plain cast could turn
    // 681715.99 into 681715.
    return static_cast<qint32>(std::lround(value));
  }
  const qint64 units = wholeNumber(text, place);
  if (std::llabs(units) > static_cast<qint64>(kLargestCoordinate)) {
    throw place.error(QStringLiteral("coordinate out of range: \"%1\"").arg(text));
  }
  return static_cast<qint32>(units);
}

QVariant value(PointValue kind, const QString& text, const CellPlace& place) {
  switch (kind) {
    case PointValue::Code:
      return longOrNull(text, place);
    case PointValue::Text:
      return text.isEmpty() ? QVariant() : QVariant(text);
    case PointValue::Flag:
      return flagOrNull(text, place);
    case PointValue::Coordinate:
      return coordinate(text, place);
  }
  return {};
}

}  // namespace

std::vector<QVariantList> readLocationList(const QByteArray& bytes, const QString& fileName) {
  const std::vector<ListLine> lines = semicolonLines(bytes);
  if (lines.empty()) {
    throw ListError(fileName, 1, QStringLiteral("-"), QStringLiteral("the list is empty"));
  }
  const auto positions = columnPositions(lines.front(), fileName);
  std::vector<QVariantList> rows;
  QSet<qint64> codes;
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const ListLine& line = lines[l];
    QVariantList row;
    for (std::size_t c = 0; c < kPointColumns.size(); ++c) {
      const CellPlace place{fileName, line.number, QString::fromLatin1(kPointColumns[c].listName)};
      // A line may end early: cells beyond its last field count as empty and become Null, which
      // only the location code does not allow.
      const QString text = positions[c] < line.fields.size() ? line.fields[positions[c]] : QString();
      row.append(value(kPointColumns[c].kind, text, place));
    }
    const CellPlace codePlace{fileName, line.number, QString::fromLatin1(kPointColumns[0].listName)};
    // An empty code becomes 0 and so fails the same range check as a code that is too small.
    const qint64 code = row[0].isNull() ? 0 : row[0].toLongLong();
    if (code < 1 || code > kLargestLocationCode) {
      throw codePlace.error(QStringLiteral("location code must be 1 to 65535"));
    }
    if (codes.contains(code)) {
      throw codePlace.error(QStringLiteral("duplicate location code %1").arg(code));
    }
    codes.insert(code);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace korvian::tmcdb
