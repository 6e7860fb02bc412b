#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace korvian::jet {

// What one conversion of a Jet file did: the counts, or why it failed.
struct JetConversionResult {
  bool ok = false;
  int tables = 0;
  qint64 rows = 0;
  QStringList leftOutColumns;  // "Table.Column (OLE)"
  QString error;               // the reason, when not ok

  static JetConversionResult failure(const QString& reason) {
    JetConversionResult result;
    result.error = reason;
    return result;
  }
};

// The converter's report: one line of compact JSON, and back (nullopt when it is no report).
QString reportLine(const JetConversionResult& result);
std::optional<JetConversionResult> parseReportLine(const QByteArray& line);

}  // namespace korvian::jet
