/*
 * Checks the date and little-endian conversions against fixed values, comparing dates as formatted
 * text so that day and second both count.
 */
#include "platform/jet/convert/jet_values.h"

#include <gtest/gtest.h>

namespace korvian::jet {
namespace {

TEST(JetValuesTest, DatesCountDaysFrom1899WithTheTimeAsTheFractionsMagnitude) {
  // -0.5 truncates to day 0 and gives noon of 1899-12-30, not of the day before. 2958465.9999884
  // lies 86398.998 seconds into its day and reaches 23:59:59 only because seconds are rounded.
  const struct {
    double days;
    const char* expected;
  } cases[] = {
      {0.0, "1899-12-30 00:00:00"},     {1.5, "1899-12-31 12:00:00"},
      {-1.25, "1899-12-29 06:00:00"},   {-0.5, "1899-12-30 12:00:00"},
      {29850.0, "1981-09-21 00:00:00"}, {2958465.9999884, "9999-12-31 23:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jetDateTime(c.days).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(), c.expected) << c.days;
  }
  for (const double outside : {-700000.0, 3000000.0, std::nan(""), HUGE_VAL}) EXPECT_FALSE(jetDateTime(outside).isValid());
}

TEST(JetValuesTest, IntegersAreLittleEndianAndSigned) {
  // The top byte read is 0xFE, 0xFF, 0x7F and 0x80 at sizes 1, 2, 4 and 8, so only size 4 is
  // positive.
  const unsigned char bytes[] = {0xFE, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80};
  EXPECT_EQ(littleEndianInteger(bytes, 1), -2);
  EXPECT_EQ(littleEndianInteger(bytes, 2), -2);
  EXPECT_EQ(littleEndianInteger(bytes, 4), 0x7FFFFFFE);
  EXPECT_EQ(littleEndianInteger(bytes, 8), std::int64_t(0x800000007FFFFFFEULL));
  const unsigned char one[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F};
  EXPECT_EQ(littleEndianDouble(one), 1.0);
  const unsigned char minusOneAndHalf[] = {0x00, 0x00, 0xC0, 0xBF};
  EXPECT_EQ(littleEndianSingle(minusOneAndHalf), -1.5f);
}

}  // namespace
}  // namespace korvian::jet
