#pragma once

// Writing Jet 4 database files (the format of the Access ODBC driver) for outside programs:
// tables of Integer, Long, Double, DateTime and Text columns, no indexes, no password. The
// rows are packed into data pages as they come; Close lays out the pages, the system
// catalogue and the usage maps and writes the file at once.

#include "platform/jet/jet_header_page.h"
#include "platform/jet/jet_table_layout.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace korvian::jet {

class JetDatabaseWriter {
 public:
  // A new database at path, created with locale at creationDate (a date serial). VbError 3204
  // when the file exists.
  JetDatabaseWriter(QString path, JetLocale locale, double creationDate);

  // Adds a user table; its number for AddRow.
  int AddTable(JetTableLayout table);
  // Adds a row of one value per column. VbError as encodeJetRow (jet_row.h).
  void AddRow(int table, const std::vector<JetValue>& values);
  qint64 RowCount(int table) const { return tables_.at(size_t(table)).rowCount; }

  // Writes the file; VbError 3043 when it cannot be written (no file is left then).
  void Close();
  // The file's bytes as Close writes them.
  QByteArray Bytes() const;

 private:
  struct Table {
    JetTableLayout layout;
    std::vector<std::vector<QByteArray>> pages;  // rows per data page
    int usedOnLastPage = 0;
    qint64 rowCount = 0;
  };
  static void pack(Table& table, QByteArray row);

  QString path_;
  JetLocale locale_;
  double creationDate_;
  std::vector<Table> tables_;
};

}  // namespace korvian::jet
