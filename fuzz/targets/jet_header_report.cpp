// The converter's small readers: the start of a Jet file, checked before libmdb sees it (the
// input is the whole file), a table's property block, checked before libmdb walks it (the
// input is the block), and its report lines, read by the program that ran it (each line of the
// input). A report read is written again and must read back the same.
// Then the Jet writer's round trip: a table whose columns and rows the input spells, written
// as a Jet 4 file, must pass the header check and read back through the converter's reader
// with every value. The writer may refuse only a text the format cannot hold.
#include "common/vb/vb_error.h"
#include "fuzz/support/fuzz_input.h"
#include "platform/jet/convert/jet_error.h"
#include "platform/jet/convert/jet_file.h"
#include "platform/jet/convert/jet_header.h"
#include "platform/jet/convert/jet_property_block.h"
#include "platform/jet/jet_conversion_result.h"
#include "platform/jet/jet_database_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool sameReport(const korvian::jet::JetConversionResult& a, const korvian::jet::JetConversionResult& b) {
  return a.ok == b.ok && a.tables == b.tables && a.rows == b.rows && a.leftOutColumns == b.leftOutColumns &&
         a.error == b.error;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "written Jet file does not read back: %s\n", what);
  std::abort();
}

using korvian::fuzz::FuzzInput;
using namespace korvian::jet;

constexpr int kMaxColumns = 6;
constexpr int kMaxRows = 400;

JetTableLayout spelledTable(FuzzInput& input) {
  JetTableLayout table{QStringLiteral("T"), {}, false};
  const int columns = 1 + input.takeByte() % kMaxColumns;
  for (int c = 0; c < columns; ++c) {
    const quint8 kind = input.takeByte();
    JetColumnLayout column{QStringLiteral("C%1").arg(c), JetType::Double};
    if (kind % 3 == 1) column.type = JetType::Integer;
    if (kind % 3 == 2) {
      column.type = JetType::Text;
      column.textChars = 1 + input.takeByte();
      column.compressedText = kind & 0x80;
    }
    table.columns.push_back(column);
  }
  return table;
}

// A character the reader gives back as it was: no NUL (the reader's strings end there), no
// surrogate halves, no noncharacters.
QChar readableChar(quint16 unit) {
  if (unit == 0 || (unit >= 0xd800 && unit < 0xe000) || unit >= 0xfffe) return QLatin1Char('?');
  return QChar(unit);
}

JetValue spelledValue(FuzzInput& input, const JetColumnLayout& column) {
  const quint8 control = input.takeByte();
  if (control % 7 == 0) return std::monostate{};
  const auto word = [&input] { return quint16(input.takeByte() | input.takeByte() << 8); };
  switch (column.type) {
    case JetType::Integer: return qint16(word());
    case JetType::Text: {
      QString text;
      const int length = std::min<int>(control >> 1, column.textChars);
      for (int i = 0; i < length; ++i) text += control & 1 ? readableChar(input.takeByte()) : readableChar(word());
      return text;
    }
    default: {
      quint64 bits = 0;
      for (int i = 0; i < 8; ++i) bits |= quint64(input.takeByte()) << (8 * i);
      double value = 0;
      std::memcpy(&value, &bits, sizeof value);
      return value;
    }
  }
}

// A text that begins with U+FEFF (to readers the mark of the compressed form) and holds a
// character whose low byte is zero, which that form cannot hold.
bool unstorable(const JetValue& value) {
  const auto* text = std::get_if<QString>(&value);
  return text && text->startsWith(QChar(0xfeff)) &&
         std::any_of(text->begin(), text->end(), [](QChar c) { return (c.unicode() & 0xff) == 0; });
}

bool sameValue(const JetValue& written, const QVariant& read) {
  if (std::holds_alternative<std::monostate>(written)) return read.isNull();
  if (read.isNull()) return false;
  if (const auto* number = std::get_if<double>(&written)) {
    const double back = read.toDouble();
    if (std::isnan(*number)) return std::isnan(back);
    return std::memcmp(number, &back, sizeof back) == 0;
  }
  if (const auto* integer = std::get_if<qint16>(&written)) return read.toInt() == *integer;
  return read.toString() == std::get<QString>(written);
}

void writerRoundTrip(FuzzInput input) {
  const JetTableLayout table = spelledTable(input);
  const QString path = korvian::fuzz::scratchFolder().filePath(QStringLiteral("never-written.mdb"));
  JetDatabaseWriter writer(path, JetLocale{}, 46000);
  const int number = writer.AddTable(table);
  std::vector<std::vector<JetValue>> rows;
  while (input.rest().size() > 0 && rows.size() < kMaxRows) {
    std::vector<JetValue> row;
    for (const JetColumnLayout& column : table.columns) row.push_back(spelledValue(input, column));
    try {
      writer.AddRow(number, row);
    } catch (const korvian::VbError& error) {
      if (error.number() == 3421 && std::any_of(row.begin(), row.end(), unstorable)) continue;
      fail(qPrintable(error.description()));
    }
    rows.push_back(std::move(row));
  }
  const QByteArray bytes = writer.Bytes();
  try {
    checkJetHeader(bytes.left(kJetHeaderBytes), bytes.size());
    const JetFile file(korvian::fuzz::scratchFile(QStringLiteral("written.mdb"), bytes));
    if (file.userTableNames() != QStringList{table.name}) fail("table list");
    const std::unique_ptr<JetTable> read = file.openTable(table.name);
    if (read->columns().size() != table.columns.size()) fail("column count");
    std::vector<QVariant> values;
    for (const auto& row : rows) {
      if (!read->nextRow(&values)) fail("missing row");
      for (size_t c = 0; c < row.size(); ++c)
        if (!sameValue(row[c], values[c])) fail("value");
    }
    if (read->nextRow(&values)) fail("extra row");
  } catch (const JetError& error) {
    fail(error.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian::jet;
    const QByteArray bytes = input.rest();
    try {
      checkJetHeader(bytes.left(kJetHeaderBytes), bytes.size());
    } catch (const JetError&) {
      // Refused with a reason: the documented answer.
    }
    propertyBlockIsWhole(bytes);
    for (const QByteArray& line : bytes.split('\n')) {
      const std::optional<JetConversionResult> report = parseReportLine(line);
      if (!report) continue;
      const QString written = reportLine(*report);
      const std::optional<JetConversionResult> again = parseReportLine(written.toUtf8());
      if (!again || !sameReport(*report, *again)) {
        std::fprintf(stderr, "report does not read back: %s\n", qPrintable(written));
        std::abort();
      }
    }
    writerRoundTrip(input);
  });
}
