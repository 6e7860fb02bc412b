/*
 * Checks the number parsing and field splitting of NMEA sentences, mostly at their limits: empty,
 * cut-off, overlong and out-of-range input.
 */
#include "main/gps/nmea/nmea_fields.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace korvian {
namespace {

TEST(NmeaNumber, LeadingNumberOfAField) {
  // Only 17 decimals are read, so the tiny value gives 0; of the 21-digit one, 17 digits are kept
  // and four scale by ten.
  const std::pair<const char*, double> faelle[] = {
      {"", 0},          {"545.4", 545.4},   {"-30.1", -30.1},     {"+2", 2},
      {"08", 8},        {" 12", 12},        {"0.0005", 0.0005},   {"23*7B", 23},
      {"A", 0},         {"1.2.3", 1.2},     {"4807.038", 4807.038},
      {"0.000000000000000000012", 0},       {"123456789012345678901", 123456789012345678901.0},
  };
  for (const auto& [text, wert] : faelle) {
    EXPECT_DOUBLE_EQ(nmeaNumber(text), wert) << text;
  }
}

TEST(NmeaWholeNumber, WholePartOrZeroBeyondAnInt) {
  // The fraction is cut towards zero, so -3.9 gives -3; the int limits themselves still fit, one
  // beyond gives 0.
  const std::pair<QByteArray, int> faelle[] = {
      {"", 0},           {"7", 7},          {"-3.9", -3},     {"08*5C", 8},
      {"2147483647", 2147483647},           {"-2147483648", -2147483647 - 1},
      {"2147483648", 0}, {"-2147483649", 0}, {QByteArray(40, '9'), 0}, {"-" + QByteArray(40, '9'), 0},
  };
  for (const auto& [text, wert] : faelle) {
    EXPECT_EQ(nmeaWholeNumber(text), wert) << text.toStdString();
  }
}

TEST(NmeaDegrees, CoordinateFields) {
  EXPECT_DOUBLE_EQ(nmeaDegrees("4807.038", 2), 48 + 7.038 / 60);
  EXPECT_DOUBLE_EQ(nmeaDegrees("01131.000", 3), 11 + 31.0 / 60);
  // Shorter than its degree digits: the cut is clamped to the field's size and the empty minutes
  // count as 0.
  EXPECT_DOUBLE_EQ(nmeaDegrees("4", 2), 4);
  EXPECT_DOUBLE_EQ(nmeaDegrees("", 3), 0);
}

TEST(NmeaFields, SplitWithoutChecksum) {
  const NmeaFields felder("$GPGGA,123519,,N*47");
  EXPECT_EQ(felder.count(), 4);
  EXPECT_EQ(felder[0], QByteArrayView("$GPGGA"));
  EXPECT_EQ(felder[1], QByteArrayView("123519"));
  EXPECT_TRUE(felder[2].isEmpty());
  EXPECT_EQ(felder[3], QByteArrayView("N"));
  EXPECT_FALSE(felder.has(4));
  // Slots past the count are uninitialised, so the index must be checked against the count, not
  // the capacity.
  EXPECT_TRUE(felder[40].isEmpty());
  // 100 commas would make 101 fields; splitting stops once the 48th is stored.
  EXPECT_EQ(NmeaFields(QByteArray(100, ',')).count(), NmeaFields::kMaxFields);
}

}  // namespace
}  // namespace korvian
