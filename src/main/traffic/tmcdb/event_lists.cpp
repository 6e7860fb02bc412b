/*
 * Turns the bytes of a semicolon list into typed rows, guided by a table of columns. readOwnList()
 * checks the number of cells in a line, has cell() convert each one, and refuses repeated keys.
 * The first fault throws, so a caller gets the whole list or nothing.
 */
#include "main/traffic/tmcdb/event_lists.h"

#include "main/traffic/tmcdb/list_values.h"
#include "main/traffic/tmcdb/semicolon_lines.h"

#include <QSet>

namespace korvian::tmcdb {

namespace {

QVariant cell(const ListColumn& column, const QString& text, const CellPlace& place) {
  if (text.isEmpty()) {
    if (column.required) {
      throw place.error(QStringLiteral("the value is missing"));
    }
    return {};
  }
  if (column.type == dao::dbText) {
    if (text.size() > column.width) {
      throw place.error(QStringLiteral("longer than %1 characters").arg(column.width));
    }
    return text;
  }
  const qint64 number = wholeNumber(text, place);
  // Both limits are included, and the check runs in 64 bits, so 4294967297 is refused before the
  // cast could wrap it to 1.
  if (number < column.lowest || number > column.highest) {
    throw place.error(QStringLiteral("must be %1 to %2: \"%3\"").arg(column.lowest).arg(column.highest).arg(text));
  }
  return static_cast<qint32>(number);
}

}  // namespace

std::vector<QVariantList> readOwnList(const QByteArray& bytes, const QString& fileName,
                                      std::span<const ListColumn> columns, int keyColumns) {
  const std::vector<ListLine> lines = semicolonLines(bytes);
  std::vector<QVariantList> rows;
  QSet<QString> keys;
  // Starts at 1 to pass over the header, whose names are not compared; a header alone gives an
  // empty result.
  for (std::size_t l = 1; l < lines.size(); ++l) {
    const ListLine& line = lines[l];
    if (line.fields.size() != static_cast<qsizetype>(columns.size())) {
      throw ListError(fileName, line.number, QString::number(line.fields.size()),
                      QStringLiteral("%1 columns expected").arg(columns.size()));
    }
    QVariantList row;
    QStringList key;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const CellPlace place{fileName, line.number, QString::fromLatin1(columns[c].name)};
      row.append(cell(columns[c], line.fields[static_cast<qsizetype>(c)], place));
      if (static_cast<int>(c) < keyColumns) {
        // Upper case makes P;1;3 and p;1;3 the same key.
        key.append(row.back().toString().toUpper());
      }
    }
    // The separator keeps cells apart: without it, 1 and 11 would join to the same text as 11 and
    // 1.
    const QString joined = key.join(u'\x1f');
    if (keys.contains(joined)) {
      throw ListError(fileName, line.number, QString::fromLatin1(columns[0].name),
                      QStringLiteral("duplicate key %1").arg(key.join(u' ')));
    }
    keys.insert(joined);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace korvian::tmcdb
