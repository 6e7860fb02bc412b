#include "garmin/img/label_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvian::garmin {
namespace {

// Packs 6-bit codes most significant bit first, as the label data holds them.
QByteArray sixBit(const std::vector<int>& codes) {
  QByteArray bytes;
  quint32 buffer = 0;
  int bits = 0;
  for (const int code : codes) {
    buffer = (buffer << 6) | static_cast<quint32>(code);
    bits += 6;
    while (bits >= 8) {
      bits -= 8;
      bytes.append(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  if (bits > 0) bytes.append(static_cast<char>((buffer << (8 - bits)) & 0xFF));
  return bytes;
}

TEST(LabelDecoder, SixBitCodes) {
  struct Case {
    std::vector<int> codes;
    const char* text;
  };
  const Case cases[] = {
      {{13, 1, 9, 14, 0, 19, 20, 63}, "Main St"},
      // "ST. JOHN'S ROAD": the symbol shift gives "." and "'", never letters.
      {{19, 20, 28, 14, 0, 10, 15, 8, 14, 28, 7, 19, 0, 18, 15, 1, 4, 63}, "St. John's Road"},
      {{1, 27, 5, 2, 63}, "Aeb"},            // lower-case shift
      {{42, 41, 37, 63}, "||95|"},             // highway shield: a road number
      {{45, 2, 34, 39, 0, 8, 1, 21, 16, 20, 63}, "|Haupt|B27|"},
      {{32, 33, 0, 30, 63}, "01 "},           // 30 and 31 are markers
      {{19, 1, 14, 11, 20, 28, 13, 16, 5, 20, 5, 18, 63}, "Sankt-Peter"},
      // Country names carry their abbreviation after code 29.
      {{12, 9, 5, 3, 8, 20, 5, 14, 19, 20, 5, 9, 14, 29, 12, 9, 5, 63}, "Liechtenstein"},
      {{1, 2}, "Ab"},  // no end code: the data ends the label
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeLabel(sixBit(c.codes), 0, LabelEncoding::SixBit), QString::fromLatin1(c.text)) << c.text;
  }
  // The example bytes of the format description.
  EXPECT_EQ(decodeLabel(QByteArray::fromHex("34124E01353F"), 0, LabelEncoding::SixBit), QStringLiteral("Main St"));
}

TEST(LabelDecoder, EightBitLabels) {
  struct Case {
    QByteArray bytes;
    QString text;
  };
  const Case cases[] = {
      {QByteArray("MAIN ST\0", 8), QStringLiteral("Main St")},
      {QByteArray("FOO (BAR)\0", 10), QStringLiteral("Foo (Bar)")},
      {QByteArray("SANKT-PETER\0", 12), QStringLiteral("Sankt-Peter")},
      {QByteArray("\x04" "B27 HAUPTSTR\0", 14), QStringLiteral("|Hauptstr|B27|")},
      {QByteArray("\x05" "A7\0", 4), QStringLiteral("||A7|")},
      {QByteArray("\x02" "16\0", 4), QStringLiteral("||16|")},
      {QByteArray("A\x1D" "B\0", 4), QStringLiteral("A")},
      {QByteArray("\xC4ULESTRASSE\0", 12), QStringLiteral("Äulestrasse")},
      {QByteArray("Vaduz"), QStringLiteral("Vaduz")},  // ends with the data
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeLabel(c.bytes, 0, LabelEncoding::EightBit), c.text) << c.bytes.toHex().constData();
  }
}

TEST(LabelDecoder, Utf8LabelsKeepTheirCase) {
  EXPECT_EQ(decodeLabel(QByteArray("F\xC3\xBCrst-Franz-Josef-Strasse\0", 26), 0, LabelEncoding::Utf8),
            QStringLiteral("Fürst-Franz-Josef-Strasse"));
  EXPECT_EQ(decodeLabel(QByteArray("\x05" "A13 Rheinstrasse\0", 18), 0, LabelEncoding::Utf8),
            QStringLiteral("|Rheinstrasse|A13|"));
}

TEST(LabelDecoder, StartsAtTheGivenByteAndToleratesBadStarts) {
  const QByteArray data("\0VADUZ\0SCHAAN\0", 14);
  EXPECT_EQ(decodeLabel(data, 7, LabelEncoding::EightBit), QStringLiteral("Schaan"));
  EXPECT_EQ(decodeLabel(data, 0, LabelEncoding::EightBit), QString());
  EXPECT_EQ(decodeLabel(data, 99, LabelEncoding::EightBit), QString());
  EXPECT_EQ(decodeLabel(data, -1, LabelEncoding::SixBit), QString());
}

TEST(LabelDecoder, DataWithoutEndCodesGivesNoLabelLongerThanAnyName) {
  // Every offset into such data would otherwise decode, and be kept, as a text of the whole
  // rest of the data.
  const QByteArray endless(1 << 16, 'A');
  for (const LabelEncoding encoding : {LabelEncoding::SixBit, LabelEncoding::EightBit, LabelEncoding::Utf8}) {
    const QString text = decodeLabel(endless, 0, encoding);
    EXPECT_GT(text.size(), 255) << static_cast<int>(encoding);
    EXPECT_LE(text.size(), 1024 * 4 / 3) << static_cast<int>(encoding);
  }
  const QByteArray longName = QByteArray(300, 'X') + QByteArray("\0", 1);
  EXPECT_EQ(decodeLabel(longName, 0, LabelEncoding::Utf8).size(), 300);
}

TEST(LabelDecoder, EncodingByteOfTheHeader) {
  EXPECT_EQ(labelEncodingFromHeader(6), LabelEncoding::SixBit);
  EXPECT_EQ(labelEncodingFromHeader(9), LabelEncoding::EightBit);
  EXPECT_EQ(labelEncodingFromHeader(10), LabelEncoding::Utf8);
  EXPECT_EQ(labelEncodingFromHeader(0), LabelEncoding::EightBit);
}

}  // namespace
}  // namespace korvian::garmin
