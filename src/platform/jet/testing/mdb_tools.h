#pragma once

// The mdb tools (mdb-tables, mdb-schema, mdb-export), an independent reader of Jet files, as
// the Jet tests run them.

#include "common/testing/suite_time.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

namespace korvian::jet::testing {

// What the tests have mdb-export write for a Null field (its -0 option).
inline const QString kNullMark = QStringLiteral("<null>");

// A tool's standard output; a failing run or exit status fails the test.
inline QByteArray mdbToolOutput(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  EXPECT_TRUE(process.waitForFinished(korvian::testing::eventWaitMs())) << tool.toStdString();
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << tool.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << tool.toStdString() << ": " << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput();
}

// The user tables mdb-tables lists.
inline QStringList mdbTables(const QString& file) {
  return QString::fromUtf8(mdbToolOutput(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}))
      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A field of mdb-export's CSV: unquoted empty is Null.
struct CsvField {
  QString text;
  bool quoted = false;
};

// mdb-export's CSV: "" doubles a quote inside quotes; quoted fields may hold line breaks.
inline std::vector<std::vector<CsvField>> parseCsv(const QString& csv) {
  std::vector<std::vector<CsvField>> rows;
  std::vector<CsvField> row;
  CsvField field;
  bool inQuotes = false;
  bool any = false;
  for (qsizetype i = 0; i < csv.size(); ++i) {
    const QChar c = csv[i];
    if (inQuotes) {
      if (c == QLatin1Char('"') && i + 1 < csv.size() && csv[i + 1] == QLatin1Char('"')) {
        field.text += c;
        ++i;
      } else if (c == QLatin1Char('"')) {
        inQuotes = false;
      } else {
        field.text += c;
      }
    } else if (c == QLatin1Char('"')) {
      inQuotes = field.quoted = any = true;
    } else if (c == QLatin1Char(',')) {
      row.push_back(field);
      field = {};
    } else if (c == QLatin1Char('\n')) {
      row.push_back(field);
      rows.push_back(row);
      row.clear();
      field = {};
      any = false;
    } else {
      field.text += c;
      any = true;
    }
  }
  if (any || !row.empty()) {
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace korvian::jet::testing
