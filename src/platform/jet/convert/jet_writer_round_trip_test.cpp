// Jet 4 files of the writer read back by two readers: the mdb tools and the converter's own
// reader (jet_file.h). Same tables, same column types, every value.

#include "platform/jet/jet_database_writer.h"

#include "platform/jet/convert/jet_file.h"
#include "platform/jet/testing/mdb_tools.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

namespace korvian::jet {
namespace {

using testing::mdbTables;
using testing::mdbToolOutput;
using testing::parseCsv;

using testing::kNullMark;

JetTableLayout poiTable(const QString& name) {
  return JetTableLayout{name,
                      {{QStringLiteral("Longitude"), JetType::Double},
                       {QStringLiteral("Latitude"), JetType::Double},
                       {QStringLiteral("Speed"), JetType::Integer},
                       {QStringLiteral("Ort"), JetType::Text},
                       {QStringLiteral("Text"), JetType::Text}}};
}

// Texts that take every path of the text encoding: Latin-1 (one byte each), beyond it (UCS-2),
// characters whose low byte is zero or fits a byte, quotes and commas, empty, the longest.
const QStringList kTexts{
    QStringLiteral("Radarfalle A8"),
    QStringLiteral("M\u00fcnchen Stra\u00dfe \u00e4\u00f6\u00fc"),
    QStringLiteral("\u041c\u043e\u0441\u043a\u0432\u0430 \u0391\u03b8\u03ae\u03bd\u03b1"),
    QStringLiteral("\u6771\u4eac \u0100\u0200"),
    QStringLiteral("\u0141\u00f3d\u017a"),  // all below 0x200, yet not one byte each
    QStringLiteral("say \"hi\", then; go"),
    QString(""),
    QString(255, QChar(0x0436)),
    QString(255, QLatin1Char('z')),
};

const double kDoubles[] = {0.0,
                           -0.0,
                           8.5493,
                           -179.999999999999,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::lowest(),
                           std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::denorm_min(),
                           1.0 / 3.0};

const qint16 kIntegers[] = {0, 1, -1, 30, 130, std::numeric_limits<qint16>::max(), std::numeric_limits<qint16>::min()};

// Row i of the table: values that cycle through the lists above, with Nulls between.
std::vector<JetValue> rowValues(int i) {
  const auto pick = [i](const auto& list, int step) { return list[size_t((i * step) % int(std::size(list)))]; };
  std::vector<JetValue> row{pick(kDoubles, 1), double(i) / 7.0, pick(kIntegers, 3), pick(kTexts, 5), pick(kTexts, 7)};
  if (i % 11 == 0) row[2] = std::monostate{};
  if (i % 13 == 0) row[3] = std::monostate{};
  if (i % 17 == 0) row[4] = std::monostate{};
  if (i % 19 == 0) row[0] = std::monostate{};
  return row;
}

QVariant expectedVariant(const JetValue& value) {
  if (const auto* number = std::get_if<double>(&value)) return *number;
  if (const auto* integer = std::get_if<qint16>(&value)) return int(*integer);
  if (const auto* text = std::get_if<QString>(&value)) return *text;
  return {};
}

struct WrittenFile {
  QTemporaryDir dir;
  QString path;
};

// A file of two tables: a small one and one of rows enough for well over 512 data pages, so its
// usage map is the kind that lists map pages.
constexpr int kSmallRows = 3;
constexpr int kLargeRows = 12000;

void writeFile(WrittenFile& file) {
  file.path = file.dir.filePath(QStringLiteral("written.mdb"));
  JetDatabaseWriter writer(file.path, JetLocale{}, 46000.5);
  const int small = writer.AddTable(poiTable(QStringLiteral("DANGER")));
  const int large = writer.AddTable(poiTable(QStringLiteral("Gro\u00dfe Liste")));
  for (int i = 0; i < kSmallRows; ++i) writer.AddRow(small, rowValues(i));
  for (int i = 0; i < kLargeRows; ++i) writer.AddRow(large, rowValues(i));
  writer.Close();
}

class JetWriterRoundTripTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    file_ = new WrittenFile;
    writeFile(*file_);
  }
  static void TearDownTestSuite() {
    delete file_;
    file_ = nullptr;
  }
  static WrittenFile* file_;
};
WrittenFile* JetWriterRoundTripTest::file_ = nullptr;

TEST_F(JetWriterRoundTripTest, OwnReaderSeesTablesTypesAndEveryValue) {
  EXPECT_GT(QFileInfo(file_->path).size() / 4096, 600);  // the large table needs map pages
  const JetFile jet(file_->path);
  EXPECT_EQ(jet.jetVersion(), 4);
  EXPECT_EQ(jet.userTableNames(), (QStringList{QStringLiteral("DANGER"), QStringLiteral("Gro\u00dfe Liste")}));
  for (const auto& [name, rows] : {std::pair{QStringLiteral("DANGER"), kSmallRows},
                                   std::pair{QStringLiteral("Gro\u00dfe Liste"), kLargeRows}}) {
    const std::unique_ptr<JetTable> table = jet.openTable(name);
    const std::vector<JetColumn>& columns = table->columns();
    ASSERT_EQ(columns.size(), 5u);
    const ColumnKind kinds[] = {ColumnKind::Double, ColumnKind::Double, ColumnKind::Integer, ColumnKind::Text,
                                ColumnKind::Text};
    for (size_t c = 0; c < columns.size(); ++c) {
      EXPECT_EQ(columns[c].kind, kinds[c]) << c;
      EXPECT_EQ(columns[c].name, poiTable(name).columns[c].name);
    }
    EXPECT_EQ(columns[3].textWidth, 255);
    std::vector<QVariant> values;
    int row = 0;
    for (; table->nextRow(&values); ++row) {
      ASSERT_LT(row, rows);
      const std::vector<JetValue> written = rowValues(row);
      for (size_t c = 0; c < values.size(); ++c) {
        const QVariant expected = expectedVariant(written[c]);
        ASSERT_EQ(values[c].isNull(), expected.isNull()) << name.toStdString() << " row " << row << " column " << c;
        if (c < 2 && !expected.isNull()) {
          // Bit for bit, so -0.0 stays negative.
          EXPECT_EQ(std::signbit(values[c].toDouble()), std::signbit(expected.toDouble()));
          EXPECT_EQ(values[c].toDouble(), expected.toDouble()) << row;
        } else {
          EXPECT_EQ(values[c], expected) << name.toStdString() << " row " << row << " column " << c;
        }
      }
    }
    EXPECT_EQ(row, rows);
  }
}

TEST_F(JetWriterRoundTripTest, MdbToolsSeeTablesSchemaAndEveryValue) {
  EXPECT_EQ(mdbTables(file_->path), (QStringList{QStringLiteral("DANGER"), QStringLiteral("Gro\u00dfe Liste")}));
  const QString schema = QString::fromUtf8(
      mdbToolOutput(QStringLiteral("mdb-schema"), {file_->path, QStringLiteral("access"), QStringLiteral("-T"),
                                                   QStringLiteral("DANGER")}));
  static const QRegularExpression columns(
      QStringLiteral("\\[Longitude\\]\\s+Double,\\s*\\[Latitude\\]\\s+Double,\\s*\\[Speed\\]\\s+Integer,\\s*"
                     "\\[Ort\\]\\s+Text \\(255\\),\\s*\\[Text\\]\\s+Text \\(255\\)\\s*\\)"));
  EXPECT_TRUE(columns.match(schema).hasMatch()) << schema.toStdString();

  const auto csv = parseCsv(QString::fromUtf8(
      mdbToolOutput(QStringLiteral("mdb-export"), {QStringLiteral("-0"), kNullMark, file_->path, QStringLiteral("Gro\u00dfe Liste")})));
  ASSERT_EQ(csv.size(), size_t(kLargeRows) + 1);
  EXPECT_EQ(csv[0].size(), 5u);
  for (int row = 0; row < kLargeRows; ++row) {
    const std::vector<JetValue> written = rowValues(row);
    const auto& fields = csv[size_t(row) + 1];
    ASSERT_EQ(fields.size(), 5u) << row;
    for (size_t c = 0; c < 5; ++c) {
      const QVariant expected = expectedVariant(written[c]);
      const std::string where = "row " + std::to_string(row) + " column " + std::to_string(c);
      if (expected.isNull() || (c >= 3 && expected.toString().isEmpty())) {
        // mdb-export cannot tell Null from "".
        EXPECT_EQ(fields[c].text, kNullMark) << where;
        EXPECT_FALSE(fields[c].quoted) << where;
      } else if (c >= 3) {
        EXPECT_EQ(fields[c].text.toStdString(), expected.toString().toStdString()) << where;
      } else {
        // mdb-export writes 16 significant digits, -0 and the extremes included.
        std::array<char, 32> text{};
        std::snprintf(text.data(), text.size(), "%.16g", expected.toDouble());
        EXPECT_EQ(fields[c].text.toStdString(), text.data()) << where;
      }
    }
  }
}

// Readers take a value whose first bytes are FF FE for the compressed form: a text that begins
// with U+FEFF (the byte-order mark a text file left in a name) reads back as written all the
// same, in plain and in compressed columns, by both readers; where the mark stands later it is
// an ordinary character.
TEST(JetWriterTextsTest, TextsWithTheByteOrderMarkReadBackAsWritten) {
  const QStringList texts{
      QStringLiteral("\ufeff"),
      QStringLiteral("\ufeffA"),
      QStringLiteral("A\ufeff"),
      QStringLiteral("\ufeff\ufeff"),
      QStringLiteral("\ufeffRadarfalle A8 M\u00fcnchen"),
      QStringLiteral("\ufeff\u041c\u043e\u0441\u043a\u0432\u0430 \u6771\u4eac"),
      QStringLiteral("\ufeffA\u0416b\u00e4\ufeff"),
      QStringLiteral("\ufeff") + QString(254, QChar(0x0436)),
      QStringLiteral("\ufeff") + QString(254, QLatin1Char('z')),
      QStringLiteral("Radarfalle A8"),
      QStringLiteral("\u041c\u043e\u0441\u043a\u0432\u0430"),
  };
  const QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("marks.mdb"));
  {
    JetDatabaseWriter writer(path, JetLocale{}, 46000.5);
    const int table = writer.AddTable(JetTableLayout{
        QStringLiteral("Marks"),
        {{QStringLiteral("Plain"), JetType::Text, 255, false}, {QStringLiteral("Compressed"), JetType::Text, 255, true}}});
    for (const QString& text : texts) writer.AddRow(table, {text, text});
    writer.Close();
  }

  const JetFile jet(path);
  const std::unique_ptr<JetTable> table = jet.openTable(QStringLiteral("Marks"));
  std::vector<QVariant> values;
  for (const QString& text : texts) {
    ASSERT_TRUE(table->nextRow(&values)) << text.toStdString();
    EXPECT_EQ(values[0].toString(), text) << "plain";
    EXPECT_EQ(values[1].toString(), text) << "compressed";
  }
  EXPECT_FALSE(table->nextRow(&values));

  const auto csv = parseCsv(QString::fromUtf8(
      mdbToolOutput(QStringLiteral("mdb-export"), {QStringLiteral("-0"), kNullMark, path, QStringLiteral("Marks")})));
  ASSERT_EQ(csv.size(), size_t(texts.size()) + 1);
  for (qsizetype row = 0; row < texts.size(); ++row) {
    const auto& fields = csv[size_t(row) + 1];
    ASSERT_EQ(fields.size(), 2u) << row;
    EXPECT_EQ(fields[0].text, texts[row]) << "plain, row " << row;
    EXPECT_EQ(fields[1].text, texts[row]) << "compressed, row " << row;
  }
}

}  // namespace
}  // namespace korvian::jet
