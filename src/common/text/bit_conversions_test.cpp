/*
 * Pins the conversions between hex, decimal and bit strings with tables of inputs and expected
 * results, then runs both directions against each other. Where a conversion reports failure, the
 * value it still returns is checked too, since callers may go on with it. The tables cover the
 * edges: empty text, width 0, the lowest value of a width and the one below it.
 */
#include "common/text/bit_conversions.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(BitConversions, Hex2DualWithWidth) {
  struct Case {
    const char16_t* hex;
    int width;
    const char16_t* bits;
    bool ok;
  };
  const Case cases[] = {
      {u"1F", 8, u"00011111", true},
      {u"0", 8, u"00000000", true},
      {u"1ff", 8, u"00000000", false},         // too wide: zeros, reported
      {u"FFFFFF", 24, u"111111111111111111111111", true},
      {u"FFFFFFFF", 32, u"11111111111111111111111111111111", true},  // top bit set stays unsigned
      {u"", 8, u"", false},
      {u"1G", 8, u"", false},
      {u"123456789", 40, u"", false},          // more than eight digits
  };
  // A value that is too wide gives zeros while malformed text gives an empty string, so value and
  // flag are compared separately.
  for (const Case& c : cases) {
    const Checked<QString> result = Hex2Dual(QStringView(c.hex), c.width);
    EXPECT_EQ(result.value, QString::fromUtf16(c.bits)) << QString::fromUtf16(c.hex).toStdString();
    EXPECT_EQ(result.ok, c.ok) << QString::fromUtf16(c.hex).toStdString();
  }
}

TEST(BitConversions, Hex2DualTakesFourDigitsPerHexDigit) {
  EXPECT_EQ(Hex2Dual(u"A").value, QStringLiteral("1010"));
  // Leading zeros count towards the width: four hex digits give 16 bits although A1 alone needs
  // eight.
  EXPECT_EQ(Hex2Dual(u"00A1").value, QStringLiteral("0000000010100001"));
  EXPECT_FALSE(Hex2Dual(u"x1").ok);
}

TEST(BitConversions, Dez2DualAndDez2DualV) {
  struct Case {
    bool twosComplement;
    qint32 value;
    int width;
    const char* bits;
  };
  // -128 is the lowest value of 8 digits, so -129 falls back to zeros. Without two's complement a
  // negative value keeps only its parity digit: -3 ends in 1, -4 in 0.
  const Case cases[] = {
      {false, 5, 8, "00000101"},   {false, 256, 8, "00000000"}, {false, 0, 8, "00000000"},
      {false, 5, 0, ""},           {false, -3, 4, "0001"},      {false, -4, 4, "0000"},
      {true, -1, 8, "11111111"},   {true, -128, 8, "10000000"}, {true, 3, 8, "00000011"},
      {true, -129, 8, "00000000"}, {true, -2, 16, "1111111111111110"},
      {true, -1, 1, "1"},
  };
  for (const Case& c : cases) {
    const QString bits = c.twosComplement ? Dez2DualV(c.value, c.width) : Dez2Dual(c.value, c.width);
    EXPECT_EQ(bits, QString::fromLatin1(c.bits)) << c.value << " width " << c.width;
  }
}

TEST(BitConversions, Dual2DezReadsUnsignedAndReportsOverflow) {
  EXPECT_EQ(Dual2Dez(u"00000101").value, 5);
  EXPECT_EQ(Dual2Dez(u"101").value, 5);
  // The x counts as 0 but still holds its place: 4 + 1.
  EXPECT_EQ(Dual2Dez(u"1x1").value, 5);
  EXPECT_EQ(Dual2Dez(u"").value, 0);

  // The lower 31 ones sum to 2^31 - 1; the 32nd stops the walk and that sum is returned.
  const Checked<qint32> allOnes = Dual2Dez(QString(32, u'1'));
  EXPECT_FALSE(allOnes.ok);
  EXPECT_EQ(allOnes.value, 2147483647);
  // A leading zero 32 places from the right is not counted, so it is no overflow.
  EXPECT_TRUE(Dual2Dez(QStringLiteral("0") + QString(31, u'1')).ok);
}

TEST(BitConversions, Dual2DezVReadsTwosComplement) {
  struct Case {
    const char16_t* bits;
    qint32 value;
  };
  const Case cases[] = {
      {u"11111111", -1}, {u"10000000", -128}, {u"01111111", 127}, {u"1", -1}, {u"", 0},
      {u"10000000000000000000000000000000", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Dual2DezV(c.bits), c.value) << QString::fromUtf16(c.bits).toStdString();
  }
}

TEST(BitConversions, RoundTripsThroughBothDirections) {
  // Samples the signed 16-bit range from its lowest value up, so both signs pass through.
  for (qint32 v = -32768; v <= 32767; v += 97) {
    EXPECT_EQ(Dual2DezV(Dez2DualV(v, 16)), v);
  }
  // 65537 is 2^16 + 1, so each step changes high and low digits alike.
  for (qint32 v = 0; v < (1 << 24); v += 65537) {
    EXPECT_EQ(Dual2Dez(Dez2Dual(v, 24)).value, v);
  }
}

TEST(BitConversions, Hex2DezReadsTheWholeText) {
  EXPECT_EQ(Hex2Dez(u"FFFFFFFF"), 4294967295ULL);
  EXPECT_EQ(Hex2Dez(u"ABC"), 0xABCULL);
  EXPECT_EQ(Hex2Dez(u""), 0ULL);
  // One bad character rejects the whole text; the 12 before it is not returned.
  EXPECT_EQ(Hex2Dez(u"12G4"), std::nullopt);
}

}  // namespace
}  // namespace korvian
