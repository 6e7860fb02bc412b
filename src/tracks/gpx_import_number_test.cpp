/*
 * Holds gpxNumber to ValLocale's answer over ordinary, malformed and extreme texts, so the direct
 * reading of plain decimals cannot drift from the general one it stands in for.
 */
#include "tracks/gpx_import_number.h"
#include "tracks/track_functions.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>

namespace korvian {
namespace {

// Whatever the text, the answer is the general reading's, to the bit.
TEST(GpxNumberTest, ReadsEveryTextAsTheGeneralReadingDoes) {
  // "47,5" takes the direct way; " 8.5", "5." and "1e3" fall through to the general one, as does
  // the last text, which is longer than plainDecimal's 64 bytes.
  const char* const cases[] = {
      "8.5",        "-47.123456789", "47,5",     "0400",      "12",        "-3",       "0.30000000000000004",
      "179.99999999999999999999", "4.9e-324",  "1e3",       "-1E-2",     "+5",       ".5",       "5.",
      "-",          "",             " 8.5",     "8.5 ",      "8.5\n",     "1.2.3",    "1,2,3",    "1.5,2",
      "0",          "-0",           "0.0",      "-0,0",      "00.000",    "inf",      "-nan",     "Norden",
      "1 000",      "١٢",           "１２",     "0x1A",      "12abc",     "--1",      "1e400",    "-1e400",
      "123456789012345678901234567890123456789012345678901234567890.5",
      "1234567890123456789012345678901234567890123456789012345678901234567890",
  };
  for (const char* text : cases) {
    const double expected = ValLocale(QString::fromUtf8(text));
    const double read = gpxNumber(text);
    // NaN equals nothing, itself included, so two NaN answers are matched apart.
    EXPECT_TRUE(read == expected || (std::isnan(read) && std::isnan(expected))) << text << ": " << read << " vs " << expected;
    // 0.0 == -0.0 holds, so a lost sign shows only here.
    EXPECT_EQ(std::signbit(read), std::signbit(expected)) << text;
  }
}

}  // namespace
}  // namespace korvian
