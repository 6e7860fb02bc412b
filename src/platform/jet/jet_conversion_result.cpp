/*
 * Writes a conversion result as one line of JSON and reads such a line back. The ok field decides
 * which other fields are written and read, so counts and an error never mix. Reading is strict
 * about ok, the counts and the error text, and yields nullopt when one of them does not fit.
 */
#include "platform/jet/jet_conversion_result.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace korvian::jet {
namespace {

// Whole numbers up to 2^53 pass through a JSON number unchanged.
constexpr double kExactWholeNumbers = 9007199254740992.0;

// A count of the report: 0 when absent, nullopt for anything but a whole number 0..highest.
std::optional<qint64> reportCount(const QJsonValue& value, double highest) {
  if (value.isUndefined()) return 0;
  // A value that is no number, such as "7" in quotes, becomes -1 and is refused below. The range
  // check must precede the cast, which is undefined for a double like 1e300.
  const double number = value.toDouble(-1);
  if (!value.isDouble() || number < 0 || number > highest || number != std::floor(number)) return std::nullopt;
  return static_cast<qint64>(number);
}

}  // namespace

QString reportLine(const JetConversionResult& result) {
  QJsonObject report;
  report[QStringLiteral("ok")] = result.ok;
  if (result.ok) {
    report[QStringLiteral("tables")] = result.tables;
    report[QStringLiteral("rows")] = result.rows;
    report[QStringLiteral("leftOut")] = QJsonArray::fromStringList(result.leftOutColumns);
  } else {
    report[QStringLiteral("error")] = result.error;
  }
  // Compact output has no line breaks, and JSON escapes those inside strings, so the report stays
  // one line.
  return QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact));
}

std::optional<JetConversionResult> parseReportLine(const QByteArray& line) {
  // Text that is no JSON gives a null document, whose object is empty; the isObject check then
  // refuses it.
  const QJsonDocument document = QJsonDocument::fromJson(line.trimmed());
  const QJsonObject report = document.object();
  if (!document.isObject() || !report.value(QStringLiteral("ok")).isBool()) return std::nullopt;
  JetConversionResult result;
  result.ok = report.value(QStringLiteral("ok")).toBool();
  if (!result.ok) {
    // A failure carries its reason and nothing else.
    result.error = report.value(QStringLiteral("error")).toString();
    if (result.error.isEmpty()) return std::nullopt;
    return result;
  }
  const std::optional<qint64> tables =
      reportCount(report.value(QStringLiteral("tables")), std::numeric_limits<int>::max());
  const std::optional<qint64> rows = reportCount(report.value(QStringLiteral("rows")), kExactWholeNumbers);
  if (!tables || !rows) return std::nullopt;
  result.tables = static_cast<int>(*tables);
  result.rows = *rows;
  // A missing leftOut reads as an empty array, so it does not spoil the report.
  for (const QJsonValue& column : report.value(QStringLiteral("leftOut")).toArray())
    result.leftOutColumns << column.toString();
  return result;
}

}  // namespace korvian::jet
