/*
 * Checks the choice between UTF-8 and Windows-1252 and the round trips of Windows-1252 and
 * UTF-16LE, with inputs spelled out as bytes.
 */
#include "common/text/text_encoding.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(TextEncoding, DecodesUtf8WhenValidElseWindows1252) {
  struct Case {
    QByteArray bytes;
    QString expected;
  };
  // The last two rows fail as UTF-8, one a lead byte without its follower, one an encoded
  // surrogate, so each byte is read as Windows-1252.
  const Case cases[] = {
      {"Stra\xC3\x9F" "e", QStringLiteral("Straße")},
      {"Stra\xDF" "e", QStringLiteral("Straße")},
      {"\xEF\xBB\xBF" "M\xC3\xBCller", QStringLiteral("Müller")},
      {"\x80 5", QStringLiteral("€ 5")},
      {"\xC3", QStringLiteral("Ã")},
      {"\xED\xA0\x80", QStringLiteral("í\u00A0€")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decodeText(c.bytes), c.expected) << c.bytes.toHex().constData();
  }
}

TEST(TextEncoding, Windows1252RoundTripsItsWholeRange) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) {
    all.append(static_cast<char>(b));
  }
  // Holds for the five unassigned bytes too, which pass through as C1 controls.
  EXPECT_EQ(encodeWindows1252(decodeWindows1252(all)), all);
  EXPECT_EQ(encodeWindows1252(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
}

TEST(TextEncoding, Utf16LeRoundTripsEveryCodeUnitBehindItsMark) {
  // The length is given because the bytes contain zeros, at which a plain C string would end.
  const QByteArray bytes("\xFF\xFE"
                         "A\x00\xDF\x00\x3D\xD8\x97\xDE"  // A, sharp s, a surrogate pair
                         "\x00\xD8\r\x00\n\x00",             // a lone high surrogate, CRLF
                         16);
  ASSERT_TRUE(isUtf16Le(bytes));
  const QString text = decodeUtf16Le(bytes);
  EXPECT_EQ(text.left(4), QStringLiteral("A\u00DF\U0001F697"));
  // 16 bytes are 8 units, less one for the mark.
  EXPECT_EQ(text.size(), 7);
  EXPECT_EQ(encodeUtf16Le(text), bytes);
  EXPECT_EQ(encodeUtf16Le(QString()), QByteArray("\xFF\xFE"));
  EXPECT_FALSE(isUtf16Le(QByteArray("\xFF\xFE" "A", 3)));
  EXPECT_FALSE(isUtf16Le(QByteArray("\xFE\xFF" "\x00" "A", 4)));
}

}  // namespace
}  // namespace korvian
