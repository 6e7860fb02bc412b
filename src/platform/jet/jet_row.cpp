/*
 * Turns one row of values into the bytes of a Jet 4 row. encodeJetRow goes over the columns twice,
 * first for the fixed ones and then for the variable ones, so that each group lies together in
 * column order. The helpers check a value against its column and yield its bytes, and any mismatch
 * throws before a row is returned. The null mask is filled in the first pass but appended last.
 */
#include "platform/jet/jet_row.h"

#include "common/vb/vb_error.h"
#include "platform/jet/jet_page_bytes.h"
#include "platform/jet/jet_text.h"

namespace korvian::jet {
namespace {

constexpr int kTextTooLong = 3163;
constexpr int kTypeMismatch = 3421;
constexpr int kRowTooLarge = 3047;

[[noreturn]] void wrongType(const JetColumnLayout& column) {
  throw VbError(kTypeMismatch, QStringLiteral("Data type conversion error (column %1).").arg(column.name));
}

// A Null still fills its place with zeros, because the offsets in the table definition count every
// fixed column before this one. The value must hold exactly the column's type: a qint16 for a Long
// column is refused, not widened.
void appendFixed(QByteArray& bytes, const JetColumnLayout& column, const JetValue& value) {
  if (std::holds_alternative<std::monostate>(value)) {
    bytes.append(jetFixedSize(column.type), '\0');
    return;
  }
  switch (column.type) {
    case JetType::Integer:
      if (!std::holds_alternative<qint16>(value)) wrongType(column);
      appendLittleEndian(bytes, std::get<qint16>(value));
      return;
    case JetType::Long:
      if (!std::holds_alternative<qint32>(value)) wrongType(column);
      appendLittleEndian(bytes, std::get<qint32>(value));
      return;
    case JetType::Double:
      if (!std::holds_alternative<double>(value)) wrongType(column);
      appendDouble(bytes, std::get<double>(value));
      return;
    case JetType::DateTime:
      if (!std::holds_alternative<JetDate>(value)) wrongType(column);
      appendDouble(bytes, std::get<JetDate>(value).serial);
      return;
    default: wrongType(column);
  }
}

QByteArray variableBytes(const JetColumnLayout& column, const JetValue& value) {
  // Null returns before the type check, which is how Binary, Ole and Memo columns get through;
  // with a value they throw.
  if (std::holds_alternative<std::monostate>(value)) return {};
  if (column.type != JetType::Text || !std::holds_alternative<QString>(value)) wrongType(column);
  const QString& text = std::get<QString>(value);
  // Counts UTF-16 units before encoding, so the limit is the same with and without compression.
  if (text.size() > column.textChars)
    throw VbError(kTextTooLong, QStringLiteral("The field is too small to accept the amount of data you attempted to "
                                               "add. (column %1)")
                                    .arg(column.name));
  return jetTextBytes(text, column.compressedText);
}

}  // namespace

QByteArray encodeJetRow(const JetTableLayout& table, const std::vector<JetValue>& values) {
  const auto& columns = table.columns;
  if (values.size() != columns.size())
    throw VbError(kTypeMismatch, QStringLiteral("A row of table %1 has %2 values for %3 columns.")
                                     .arg(table.name)
                                     .arg(values.size())
                                     .arg(columns.size()));
  const int columnCount = int(columns.size());
  QByteArray row;
  appendLittleEndian(row, quint16(columnCount));
  // Rounded up to whole bytes: 8 columns take one byte, 9 take two.
  QByteArray nullMask((columnCount + 7) / 8, '\0');
  for (int i = 0; i < columnCount; ++i) {
    // Bits are set for values present; a Null variable value still takes its offset slot.
    if (!std::holds_alternative<std::monostate>(values[size_t(i)])) nullMask[i / 8] = char(nullMask[i / 8] | (1 << (i % 8)));
    if (jetFixedSize(columns[size_t(i)].type) > 0) appendFixed(row, columns[size_t(i)], values[size_t(i)]);
  }
  std::vector<quint16> offsets;
  for (int i = 0; i < columnCount; ++i) {
    if (jetFixedSize(columns[size_t(i)].type) > 0) continue;
    // Offsets count from the start of the row, column count included. One too large for 16 bits
    // would wrap, but such a row exceeds kMaxJetRowSize and throws below.
    offsets.push_back(quint16(row.size()));
    row.append(variableBytes(columns[size_t(i)], values[size_t(i)]));
  }
  if (!offsets.empty()) {
    // Taken before the end offset joins the list, so it counts columns and is one less than the
    // offsets written.
    const auto variableCount = quint16(offsets.size());
    offsets.push_back(quint16(row.size()));  // end of the variable data
    for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) appendLittleEndian(row, *it);
    appendLittleEndian(row, variableCount);
  }
  row.append(nullMask);
  if (row.size() > kMaxJetRowSize)
    throw VbError(kRowTooLarge, QStringLiteral("Record is too large (table %1).").arg(table.name));
  return row;
}

}  // namespace korvian::jet
