#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace korvian::tmcdb {

// One line of a semicolon-separated list, with its 1-based line number.
struct ListLine {
  int number = 0;
  QStringList fields;
};

// The non-empty lines of a list: UTF-8, else Windows-1252; fields split at ";", trimmed, and
// freed of enclosing double quotes ("" inside them is one quote).
std::vector<ListLine> semicolonLines(const QByteArray& bytes);

}  // namespace korvian::tmcdb
