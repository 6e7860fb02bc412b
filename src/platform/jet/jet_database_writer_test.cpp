// The pieces of the Jet 4 writer on their own: the masked header, text and row encoding, usage
// maps and page layout. Reading whole files back is jet_writer_round_trip_test.cpp's job.

#include "platform/jet/jet_database_writer.h"

#include "common/vb/vb_error.h"
#include "platform/jet/jet_data_page.h"
#include "platform/jet/jet_header_page.h"
#include "platform/jet/jet_page_bytes.h"
#include "platform/jet/jet_rc4.h"
#include "platform/jet/jet_row.h"
#include "platform/jet/jet_text.h"
#include "platform/jet/jet_usage_map.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace korvian::jet {
namespace {

// Builds the value from the highest byte down. Each byte goes through quint8 first, because a
// plain char of 0x80 or more may be negative and would then set all the bits above it.
quint32 word32(const QByteArray& bytes, int at) {
  quint32 value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | quint8(bytes[at + i]);
  return value;
}
quint16 word16(const QByteArray& bytes, int at) { return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8); }

TEST(JetHeaderPageTest, MaskedPartCarriesLocaleDateAndEmptyPassword) {
  const double created = 46000.25;
  const QByteArray page = jetHeaderPage(JetLocale{0x0409, 1252}, created);
  ASSERT_EQ(page.size(), kJet4PageSize);
  // The length 20 is four lead bytes, the 15 characters of the name and its closing zero. Without
  // it QByteArray would stop at the first zero byte.
  EXPECT_EQ(page.left(20), QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
  EXPECT_EQ(page[0x14], '\x01');  // Jet 4
  // RC4 with the same key undoes itself, so a second pass over the masked slice gives the plain
  // fields. Putting them back into a copy of the page lets the checks below count offsets from the
  // page start.
  QByteArray clear = page;
  clear.replace(kMaskedHeaderOffset, kMaskedHeaderSize,
                rc4(jetHeaderMaskKey(), page.mid(kMaskedHeaderOffset, kMaskedHeaderSize)));
  EXPECT_EQ(word16(clear, 0x3c), 1252);
  EXPECT_EQ(word32(clear, 0x3e), 0u);  // not encrypted
  EXPECT_EQ(word16(clear, 0x6e), 0x0409);
  double date = 0;
  std::memcpy(&date, clear.constData() + 0x72, sizeof date);
  EXPECT_EQ(date, created);
  // The 40 password bytes are ten words, each the whole days of 46000.25, as the empty password
  // adds nothing to the mask.
  for (int i = 0; i < 40; i += 4) EXPECT_EQ(word32(clear, 0x42 + i), 46000u) << i;
  EXPECT_NE(page.mid(0x3c, 2), clear.mid(0x3c, 2));  // masked in the file
}

TEST(JetHeaderPageTest, Rc4MatchesAKnownVector) {
  // The classic "Key" / "Plaintext" test vector.
  EXPECT_EQ(rc4("Key", "Plaintext").toHex(), QByteArray("bbf316e8d940af0ad3"));
}

TEST(JetTextTest, CompressesOnlyLatin1Texts) {
  struct Case {
    QString text;
    bool compress;
    QByteArray bytes;
  };
  // The literals are split before "Ab" because a hex escape takes in all hex digits that follow
  // it, and A and b are hex digits. Expected bytes with a zero inside state their length, or they
  // would end at that zero.
  const Case cases[] = {
      {QStringLiteral("Ab"), true, QByteArray("\xff\xfe" "Ab")},
      {QStringLiteral("Ab"), false, QByteArray("A\0b\0", 4)},
      {QStringLiteral("\u00e4\u00df"), true, QByteArray("\xff\xfe\xe4\xdf")},
      {QStringLiteral("\u0416"), true, QByteArray("\x16\x04")},  // Cyrillic: no compression
      {QStringLiteral("a\u0100"), true, QByteArray("a\0\0\x01", 4)},
      {QString(), true, QByteArray()},
      // A leading U+FEFF would read as the marker: such a text always takes the marker and
      // runs, a zero byte before each switch between one-byte and UCS-2 characters.
      {QStringLiteral("\ufeff"), false, QByteArray("\xff\xfe\0\xff\xfe", 5)},
      {QStringLiteral("\ufeffAb\u0416"), true, QByteArray("\xff\xfe\0\xff\xfe\0" "Ab\0\x16\x04", 11)},
      {QStringLiteral("A\ufeff"), true, QByteArray("A\0\xff\xfe", 4)},
  };
  for (const Case& c : cases) EXPECT_EQ(jetTextBytes(c.text, c.compress).toHex(), c.bytes.toHex()) << c.text.toStdString();
}

// Readers take a zero byte at the start of a character for a switch, also among UCS-2
// characters: after a leading U+FEFF a character whose low byte is zero has no form.
TEST(JetTextTest, RefusesWhatATextBeginningWithTheMarkCannotHold) {
  // The zero low byte comes right after the mark, after a one-byte run, and as U+0000 itself. The
  // compress flag makes no difference, since a leading mark selects the run form before the flag
  // is looked at.
  for (const QString& text : {QStringLiteral("\ufeff\u0100"), QStringLiteral("\ufeffab\u4e00c"),
                              QStringLiteral("\ufeff") + QChar(0)}) {
    for (const bool compress : {false, true}) {
      try {
        jetTextBytes(text, compress);
        ADD_FAILURE() << "accepted";
      } catch (const VbError& error) {
        EXPECT_EQ(error.number(), 3421) << error.description().toStdString();
      }
    }
  }
  // With another character in front the same kind of text is plain UCS-2, where U+4E00 is simply
  // 00 4e and the mark ff fe.
  EXPECT_EQ(jetTextBytes(QStringLiteral("\u4e00\ufeff"), true).toHex(), QByteArray("004efffe"));
}

// Two fixed columns stand before two Text columns, so the variable part of a row starts at byte
// 12: 2 for the column count, 8 for the Double and 2 for the Integer.
JetTableLayout poiLikeTable() {
  return JetTableLayout{QStringLiteral("T"),
                      {{QStringLiteral("X"), JetType::Double},
                       {QStringLiteral("N"), JetType::Integer},
                       {QStringLiteral("A"), JetType::Text, 5},
                       {QStringLiteral("B"), JetType::Text, 5}}};
}

TEST(JetRowTest, LaysOutFixedVariableOffsetsAndNullMask) {
  const QByteArray row = encodeJetRow(poiLikeTable(), {1.5, std::monostate{}, QStringLiteral("ab"), std::monostate{}});
  QByteArray expected;
  appendLittleEndian(expected, quint16{4});  // columns
  appendDouble(expected, 1.5);
  appendLittleEndian(expected, quint16{0});  // the Null Integer keeps its place
  expected.append("\xff\xfe" "ab");          // A from offset 12 to 16, B empty
  // In reverse order: 16 ends the variable data, 16 is where B starts and 12 where A starts. B has
  // no bytes because its start equals the end.
  for (quint16 offset : {16, 16, 12}) appendLittleEndian(expected, offset);
  appendLittleEndian(expected, quint16{2});  // variable columns
  expected.append('\x05');                   // X and A present
  EXPECT_EQ(row.toHex(), expected.toHex());
}

TEST(JetRowTest, RefusesWhatDoesNotFit) {
  struct Case {
    std::vector<JetValue> values;
    int error;
  };
  // In turn: six characters for a column of five, a text for the Double, a Double for the Integer,
  // which is not converted, and one value for four columns.
  const Case cases[] = {
      {{1.0, qint16{1}, QStringLiteral("123456"), std::monostate{}}, 3163},
      {{QStringLiteral("1"), qint16{1}, std::monostate{}, std::monostate{}}, 3421},
      {{1.0, 1.0, std::monostate{}, std::monostate{}}, 3421},
      {{1.0}, 3421},
  };
  for (const Case& c : cases) {
    try {
      encodeJetRow(poiLikeTable(), c.values);
      // This records the failure without throwing, so the loop still goes on to the next case.
      ADD_FAILURE() << "accepted, expected " << c.error;
    } catch (const VbError& error) {
      EXPECT_EQ(error.number(), c.error) << error.description().toStdString();
    }
  }
}

TEST(JetUsageMapTest, InlineUpTo512PagesThenMapPages) {
  const JetUsageMap small = jetUsageMap({4, 5, 9}, 100);
  // One type byte, four bytes for the start page and 64 bitmap bytes.
  ASSERT_EQ(small.row.size(), 69);
  EXPECT_EQ(small.row[0], '\0');
  EXPECT_EQ(word32(small.row, 1), 0u);
  // Pages 4 and 5 are bits 4 and 5 of the first bitmap byte, page 9 is bit 1 of the second.
  EXPECT_EQ(quint8(small.row[5]), 0x30);
  EXPECT_EQ(quint8(small.row[6]), 0x02);
  EXPECT_TRUE(small.mapPages.empty());

  // Page 601 is out of reach of a 512-page map from page 0, but the two pages lie close together,
  // so the map starts at 600 instead.
  const JetUsageMap shifted = jetUsageMap({600, 601}, 100);
  EXPECT_EQ(word32(shifted.row, 1), 600u);
  EXPECT_EQ(quint8(shifted.row[5]), 0x03);

  std::vector<quint32> pages;
  // The list runs from 4 to 39995 and so passes the 32,736 pages of one map page.
  for (quint32 page = 4; page < 40000; page += 7) pages.push_back(page);
  const JetUsageMap large = jetUsageMap(pages, 50000);
  EXPECT_EQ(large.row[0], '\x01');
  ASSERT_EQ(large.row.size(), 1 + 2 * 4);  // 32,736 pages per map page
  EXPECT_EQ(word32(large.row, 1), 50000u);
  EXPECT_EQ(word32(large.row, 5), 50001u);
  ASSERT_EQ(large.mapPages.size(), 2u);
  EXPECT_EQ(large.mapPages[0][0], '\x05');
  int bits = 0;
  for (const QByteArray& page : large.mapPages)
    for (int i = 4; i < page.size(); ++i) bits += __builtin_popcount(quint8(page[i]));
  EXPECT_EQ(bits, int(pages.size()));
  // 39995 - 32736 is 7259, which is bit 3 of bitmap byte 907 on the second map page, after the
  // 4-byte header.
  const quint32 last = pages.back() - 32736;
  EXPECT_EQ(quint8(large.mapPages[1][int(4 + last / 8)] >> (last % 8)) & 1, 1);
}

TEST(JetDataPageTest, RowsFromTheEndWithOffsetsAndFreeSpace) {
  const QByteArray page = jetDataPage(7, {QByteArray(10, 'a'), QByteArray(20, 'b')});
  EXPECT_EQ(page[0], '\x01');
  EXPECT_EQ(word32(page, 4), 7u);
  EXPECT_EQ(word16(page, 12), 2);
  // The first row of 10 bytes ends with the page at 4096, the second of 20 bytes ends where the
  // first begins.
  EXPECT_EQ(word16(page, 14), 4086);
  EXPECT_EQ(word16(page, 16), 4066);
  EXPECT_EQ(word16(page, 2), 4096 - 14 - 4 - 30);
  EXPECT_EQ(page.mid(4066, 20), QByteArray(20, 'b'));
  EXPECT_FALSE(jetDataPageFits(kMaxRowsPerPage, 0, 1));
  // The 14-byte header and one 2-byte row offset leave 4080 bytes, so beside 4000 used bytes a row
  // of 80 still fits.
  EXPECT_FALSE(jetDataPageFits(0, 4000, 81));
  EXPECT_TRUE(jetDataPageFits(0, 4000, 80));
}

TEST(JetDatabaseWriterTest, RefusesAnExistingFileAndWritesWholePages) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.mdb"));
  JetDatabaseWriter writer(path, JetLocale{}, 46000);
  const int table = writer.AddTable(poiLikeTable());
  // Each row takes 24 bytes, 2 + 8 + 2 fixed, 3 for the compressed "x", 8 for offsets and count
  // and 1 for the mask, so 1000 rows need at least six data pages.
  for (int i = 0; i < 1000; ++i) writer.AddRow(table, {double(i), qint16(i), QStringLiteral("x"), std::monostate{}});
  EXPECT_EQ(writer.RowCount(table), 1000);
  writer.Close();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.size() % kJet4PageSize, 0);
  EXPECT_GT(file.size() / kJet4PageSize, 10);  // many data pages
  try {
    // The constructor itself must refuse the file, with no call of Close.
    JetDatabaseWriter again(path, JetLocale{}, 46000);
    ADD_FAILURE() << "an existing file was accepted";
  } catch (const VbError& error) {
    EXPECT_EQ(error.number(), 3204);
  }
}

TEST(JetDatabaseWriterTest, UnwritableFolderIsAnErrorAndLeavesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("missing/a.mdb"));
  // This stands outside the try block: the folder does not exist, but neither does the file, so
  // the error is expected only from Close.
  JetDatabaseWriter writer(path, JetLocale{}, 46000);
  writer.AddTable(poiLikeTable());
  try {
    writer.Close();
    ADD_FAILURE() << "no error";
  } catch (const VbError& error) {
    EXPECT_EQ(error.number(), 3043);
  }
  EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace korvian::jet
