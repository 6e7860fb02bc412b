#include "platform/jet/jet_conversion_result.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvian::jet {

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
  return QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact));
}

std::optional<JetConversionResult> parseReportLine(const QByteArray& line) {
  const QJsonDocument document = QJsonDocument::fromJson(line.trimmed());
  const QJsonObject report = document.object();
  if (!document.isObject() || !report.value(QStringLiteral("ok")).isBool()) return std::nullopt;
  JetConversionResult result;
  result.ok = report.value(QStringLiteral("ok")).toBool();
  result.tables = report.value(QStringLiteral("tables")).toInt();
  result.rows = qint64(report.value(QStringLiteral("rows")).toDouble());
  for (const QJsonValue& column : report.value(QStringLiteral("leftOut")).toArray())
    result.leftOutColumns << column.toString();
  result.error = report.value(QStringLiteral("error")).toString();
  if (!result.ok && result.error.isEmpty()) return std::nullopt;
  return result;
}

}  // namespace korvian::jet
