/*
 * Builds the one page that describes a table: a block of 63 bytes, an entry of 25 bytes per
 * column, the column names and the end mark 0xffff. The page grows by appending, while fields in
 * the first block are filled in once their values are known, the variable count after the entries
 * and the length after the names. Zero padding to the full page size comes last.
 */
#include "platform/jet/jet_table_definition.h"

#include "platform/jet/jet_page_bytes.h"
#include "platform/jet/jet_text.h"

#include <stdexcept>

namespace korvian::jet {
namespace {

constexpr int kFreeSpaceOffset = 2;
constexpr int kLengthOffset = 8;
constexpr int kFormatWordOffset = 12;
constexpr quint32 kFormatWord = 0x0659;  // as Jet 4 definitions and column entries carry it
constexpr int kRowCountOffset = 16;
constexpr int kAutoNumberFlagOffset = 24;
constexpr int kTableTypeOffset = 40;
constexpr char kUserTable = 0x4e;
constexpr char kSystemTable = 0x53;
constexpr int kColumnsOffset = 63;
constexpr int kTrailerSize = 8;  // counted in the free space, not in the length

// Column entry fields.
constexpr quint16 kGeneralSortOrder = 0x0409;
constexpr char kFixedFlag = 0x01;
constexpr char kUpdatableFlag = 0x02;
constexpr char kCompressedUnicodeFlag = 0x01;

// Of variableIndex and fixedOffset only the one that suits the column type is written; the other
// field stays 0.
void appendColumn(QByteArray& page, const JetColumnLayout& column, quint16 number, quint16 variableIndex,
                  quint16 fixedOffset) {
  const bool fixed = jetFixedSize(column.type) > 0;
  page.append(char(column.type));
  appendLittleEndian(page, kFormatWord);
  appendLittleEndian(page, number);
  appendLittleEndian(page, fixed ? quint16{0} : variableIndex);
  appendLittleEndian(page, number);
  appendLittleEndian(page, column.type == JetType::Text ? kGeneralSortOrder : quint16{0});
  appendLittleEndian(page, quint16{0});
  page.append(char(kUpdatableFlag | (fixed ? kFixedFlag : 0)));
  page.append(column.type == JetType::Text && column.compressedText ? kCompressedUnicodeFlag : '\0');
  appendLittleEndian(page, quint32{0});
  appendLittleEndian(page, fixed ? fixedOffset : quint16{0});
  appendLittleEndian(page, quint16(jetDeclaredSize(column)));
}

}  // namespace

QByteArray jetTableDefinitionPage(const JetTableLayout& table, quint32 rowCount, quint32 usageMap,
                                  quint32 freeSpaceMap) {
  QByteArray page(kColumnsOffset, '\0');
  page[0] = kTableDefPageType;
  page[1] = 0x01;
  putLittleEndian(page, kFormatWordOffset, kFormatWord);
  putLittleEndian(page, kRowCountOffset, rowCount);
  page[kAutoNumberFlagOffset] = 0x01;
  page[kTableTypeOffset] = table.system ? kSystemTable : kUserTable;

  quint16 variableCount = 0;
  quint16 fixedOffset = 0;
  quint16 number = 0;
  for (const JetColumnLayout& column : table.columns) {
    // The entry gets the counters as they stand before this column is counted. Double, Integer,
    // Text, Text gives fixed offsets 0 and 8, then variable indexes 0 and 1. encodeJetRow places
    // values in this same order, so the two must change together.
    appendColumn(page, column, number++, variableCount, fixedOffset);
    const int size = jetFixedSize(column.type);
    if (size > 0) {
      fixedOffset = quint16(fixedOffset + size);
    } else {
      ++variableCount;
    }
  }
  const auto columnCount = quint16(table.columns.size());
  putLittleEndian(page, kTableTypeOffset + 1, columnCount);  // the next column number
  putLittleEndian(page, kTableTypeOffset + 3, variableCount);
  putLittleEndian(page, kTableTypeOffset + 5, columnCount);
  // No logical and no real indexes (two zero counts), then the map pointers.
  putLittleEndian(page, kTableTypeOffset + 15, usageMap);
  // The pointers lie at 55 and 59, so the second ends at 63, just where the column entries begin.
  putLittleEndian(page, kTableTypeOffset + 19, freeSpaceMap);

  for (const JetColumnLayout& column : table.columns) {
    const QByteArray name = jetTextBytes(column.name, false);
    // The size is in bytes, not characters: the name "Id" gives 4.
    appendLittleEndian(page, quint16(name.size()));
    page.append(name);
  }
  appendLittleEndian(page, quint16{0xffff});
  const int length = int(page.size());
  // The longest definition is thus 4088 bytes, with free space 0. A longer one would make the
  // 16-bit free space below wrap round to a large number.
  if (length + kTrailerSize > kJet4PageSize)
    throw std::length_error("the definition of table " + table.name.toStdString() + " does not fit one page");
  putLittleEndian(page, kLengthOffset, quint32(length));
  putLittleEndian(page, kFreeSpaceOffset, quint16(kJet4PageSize - length - kTrailerSize));
  page.append(kJet4PageSize - page.size(), '\0');
  return page;
}

}  // namespace korvian::jet
