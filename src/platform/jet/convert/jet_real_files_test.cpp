// Every real Jet file of the shared data, converted and read back through the database layer,
// against what the mdb tools (a separate reader of the same files) say of it.

#include "platform/jet/convert/jet_conversion.h"

#include "platform/dao/handles/dao.h"
#include "platform/jet/testing/mdb_tools.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <map>

namespace korvian::jet {
namespace {

using testing::CsvField;
using testing::parseCsv;
const auto toolOutput = testing::mdbToolOutput;

const QString kMdbFolder = QStringLiteral(KORVIAN_SHARED_DATA_DIR "/mdb");
using testing::kNullMark;

// The type and width that a converted column should have, taken from what mdb-schema prints.
struct SchemaColumn {
  dao::DataType type = dao::dbText;
  int width = 0;  // Text only
};

// Column types by mdb-schema's names; absent: left out of the conversion.
std::map<QString, SchemaColumn> schemaTypes(const QString& file, const QString& table) {
  // Currency is expected as Double because the converter stores it so. Text is missing here since
  // it carries a width and is matched by its own pattern.
  static const std::map<QString, dao::DataType> kTypes{
      {QStringLiteral("Boolean"), dao::dbBoolean},   {QStringLiteral("Byte"), dao::dbByte},
      {QStringLiteral("Integer"), dao::dbInteger},   {QStringLiteral("Long Integer"), dao::dbLong},
      {QStringLiteral("Single"), dao::dbSingle},     {QStringLiteral("Double"), dao::dbDouble},
      {QStringLiteral("Currency"), dao::dbDouble},   {QStringLiteral("DateTime"), dao::dbDate},
      {QStringLiteral("Memo/Hyperlink"), dao::dbMemo}};
  const QString schema = QString::fromUtf8(toolOutput(QStringLiteral("mdb-schema"), {file, QStringLiteral("access"), QStringLiteral("-T"), table}));
  // Takes the name from the brackets and the type up to an optional NOT NULL and comma: "[A] Text
  // (50) NOT NULL," gives A and "Text (50)". The multiline option lets ^ and $ match at each line
  // of the schema.
  static const QRegularExpression column(QStringLiteral("^\\s*\\[([^\\]]+)\\]\\s+(.+?)(?: NOT NULL)?,?\\s*$"),
                                         QRegularExpression::MultilineOption);
  static const QRegularExpression textWidth(QStringLiteral("^Text \\((\\d+)\\)$"));
  std::map<QString, SchemaColumn> types;
  for (auto match = column.globalMatch(schema); match.hasNext();) {
    const auto found = match.next();
    const QString type = found.captured(2);
    if (const auto text = textWidth.match(type); text.hasMatch())
      types[found.captured(1)] = SchemaColumn{dao::dbText, text.captured(1).toInt()};
    else if (kTypes.count(type)) types[found.captured(1)] = SchemaColumn{kTypes.at(type), 0};
  }
  return types;
}

void expectSameValue(const QVariant& ours, const CsvField& theirs, dao::DataType type, const QString& where) {
  const std::string place = where.toStdString();
  // Only an unquoted mark stands for Null. The same characters in quotes are real text and go on
  // to the comparison.
  if (theirs.text == kNullMark && !theirs.quoted) {
    // mdb-export cannot tell Null from "".
    EXPECT_TRUE(ours.isNull() || ours.toString().isEmpty()) << place;
    return;
  }
  // A failed ASSERT leaves only this function; the caller carries on with the next value.
  ASSERT_FALSE(ours.isNull()) << place;
  switch (type) {
    case dao::dbText:
    case dao::dbMemo: EXPECT_EQ(ours.toString().toStdString(), theirs.text.toStdString()) << place; break;
    case dao::dbDate:
      // The pattern has to give the same form as the date format handed to mdb-export in the test
      // below, as the two are compared as text.
      EXPECT_EQ(ours.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(), theirs.text.toStdString()) << place;
      break;
    case dao::dbBoolean: EXPECT_EQ(ours.toBool(), theirs.text == QLatin1String("1")) << place; break;
    default: {
      const double expected = theirs.text.toDouble();
      // The tolerance is relative, with a floor of 1e-9: a Single of 1000 may differ by 0.001,
      // while for a Long of 5 the floor applies. Singles get more room because they hold only
      // about seven digits.
      const double tolerance = type == dao::dbSingle ? 1e-6 : 1e-12;
      EXPECT_NEAR(ours.toDouble(), expected, std::max(1e-9, std::fabs(expected) * tolerance)) << place;
    }
  }
}

class JetRealFileTest : public ::testing::TestWithParam<const char*> {};

// Converts one file, then compares table names, column types and widths, and every kept value with
// the output of the mdb tools.
TEST_P(JetRealFileTest, ReadsBackAsTheMdbToolsSeeIt) {
  const QString source = kMdbFolder + QLatin1Char('/') + QString::fromLatin1(GetParam());
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("converted.mdb"));
  const JetConversionResult result = convertJetDatabase(source, target);
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  // The work folder is made beside the target and its name starts with a dot, so Hidden is needed
  // to notice one left behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("converted.mdb")});

  const QStringList tables = QString::fromUtf8(toolOutput(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), source}))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  dao::Database db = dao::DBEngine::instance().OpenDatabase(target, false, true);
  QStringList converted;
  for (int i = 0; i < db.TableDefs().Count(); ++i) converted << db.TableDefs().Item(i).Name();
  // Compares the lists in order, so the tables must also have been created in the order in which
  // mdb-tables names them.
  EXPECT_EQ(converted, tables);
  EXPECT_EQ(result.tables, tables.size());

  qint64 totalRows = 0;
  for (const QString& table : tables) {
    const std::map<QString, SchemaColumn> types = schemaTypes(source, table);
    const auto csv = parseCsv(QString::fromUtf8(toolOutput(
        QStringLiteral("mdb-export"), {QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), QStringLiteral("-0"), kNullMark, source, table})));
    ASSERT_FALSE(csv.empty()) << table.toStdString();
    const std::vector<CsvField>& header = csv.front();
    dao::TableDef definition = db.TableDefs(table);
    for (const CsvField& column : header) {
      const auto type = types.find(column.text);
      // A column whose type schemaTypes does not know must be reported as left out, under the
      // table.column form that copyTable writes.
      if (type == types.end()) {
        EXPECT_TRUE(result.leftOutColumns.join(QLatin1Char('|')).contains(table + QLatin1Char('.') + column.text))
            << column.text.toStdString();
        continue;
      }
      const dao::Field field = definition.Fields()(column.text);
      EXPECT_EQ(field.Type(), type->second.type) << column.text.toStdString();
      if (type->second.type == dao::dbText) {
        EXPECT_EQ(field.Size(), type->second.width) << column.text.toStdString();
      }
    }
    dao::Recordset rs = db.OpenRecordset(table, dao::dbOpenTable);
    // Starts at 1 because csv[0] is the header. With two records csv has 3 lines and row ends at
    // 3, which the check after the loop relies on.
    size_t row = 1;
    for (; !rs.Eof(); rs.MoveNext(), ++row) {
      // Guards csv[row] below when the converted table has more rows than the export.
      ASSERT_LT(row, csv.size()) << table.toStdString();
      for (size_t i = 0; i < header.size(); ++i) {
        const auto type = types.find(header[i].text);
        // A left-out column has no field in the new table, so there is nothing to read for it.
        if (type == types.end()) continue;
        expectSameValue(rs.Fields(header[i].text).Value(), csv[row][i], type->second.type,
                        QStringLiteral("%1 row %2 %3").arg(table).arg(row).arg(header[i].text));
      }
    }
    EXPECT_EQ(row, csv.size()) << table.toStdString();
    totalRows += qint64(csv.size()) - 1;
  }
  EXPECT_EQ(result.rows, totalRows);
}

INSTANTIATE_TEST_SUITE_P(SharedData, JetRealFileTest,
                         ::testing::Values("testV1997.mdb", "fixedTextTestV2000.mdb", "testUnicodeCompV2003.mdb",
                                           "queryTestV2003.mdb"));

// testV1997.mdb with column A of the row holding "abcdefg" made Null: the bit of column 0 in
// that row's null mask (its last bytes; set means present) cleared.
QByteArray jet3FileWithANull() {
  constexpr qsizetype kPageSize = 2048;
  QFile file(kMdbFolder + QStringLiteral("/testV1997.mdb"));
  // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
  // returns one.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  const qsizetype at = bytes.indexOf("abcdefg");
  // The integer division rounds down to the start of the page: position 5000 gives 4096.
  const qsizetype page = at / kPageSize * kPageSize;
  // Reads two bytes, low one first, and keeps the low 13 bits, which is enough for any offset
  // within a 2048-byte page.
  const auto word = [&](qsizetype offset) {
    return qsizetype(quint8(bytes[offset]) | quint8(bytes[offset + 1]) << 8) & 0x1FFF;
  };
  const int rows = int(word(page + 8));
  for (int row = 0; row < rows; ++row) {
    const qsizetype start = page + word(page + 10 + 2 * row);
    // Rows are packed from the end of the page backwards: row 0 ends at the page's last byte, and
    // each later row ends just before the start of the one preceding it. For row 1 that start is
    // read at page + 10, the entry of row 0.
    const qsizetype end = row == 0 ? page + kPageSize - 1 : page + word(page + 8 + 2 * row) - 1;
    if (at < start || at > end) continue;
    // The row's first byte is its column count, and the mask takes one bit per column, rounded up
    // to whole bytes. Two columns need 1 byte, so the mask is the last byte; nine need 2, so it
    // starts one byte earlier.
    const qsizetype mask = end - (quint8(bytes[start]) + 7) / 8 + 1;
    // Only the bit changes. The text's bytes stay in the row, so a reader that ignored the mask
    // would still find them.
    bytes[mask] = char(bytes[mask] & ~1);
  }
  return bytes;
}

TEST(JetNullTest, NullStaysNullAndApartFromText) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("null.mdb"));
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(jet3FileWithANull());
  // Closing flushes the bytes to disk, so that mdb-export and the converter see the whole file.
  file.close();
  const auto csv = parseCsv(QString::fromUtf8(
      toolOutput(QStringLiteral("mdb-export"), {QStringLiteral("-0"), kNullMark, source, QStringLiteral("Table1")})));
  // The header and two rows; the changed row is the second, hence csv[2].
  ASSERT_EQ(csv.size(), 3u);
  ASSERT_EQ(csv[2][0].text, kNullMark);  // the reference reader sees the Null too

  const QString target = dir.filePath(QStringLiteral("converted.mdb"));
  const JetConversionResult result = convertJetDatabase(source, target);
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  dao::Database db = dao::DBEngine::instance().OpenDatabase(target, false, true);
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("Table1"), dao::dbOpenTable);
  // The first row keeps its text, and so does column B of the changed row below, which shows that
  // the Null stays confined to one value.
  EXPECT_EQ(rs.Fields(QStringLiteral("A")).Value().toString(), QStringLiteral("a"));
  rs.MoveNext();
  EXPECT_TRUE(rs.Fields(QStringLiteral("A")).Value().isNull());
  EXPECT_EQ(rs.Fields(QStringLiteral("B")).Value().toString(), QStringLiteral("hijklmnop"));
}

}  // namespace
}  // namespace korvian::jet
