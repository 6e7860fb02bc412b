#pragma once

#include <QString>

#include <stdexcept>

namespace korvian::tmcdb {

// A fault in an input list: the file, the line (1-based), the column (its header name or
// number) and what is wrong. what() is "file:line: column C: text".
class ListError : public std::runtime_error {
 public:
  ListError(const QString& file, int line, const QString& column, const QString& text)
      : std::runtime_error(QStringLiteral("%1:%2: column %3: %4").arg(file).arg(line).arg(column, text).toStdString()) {}
};

}  // namespace korvian::tmcdb
