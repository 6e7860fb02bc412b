/*
 * Checks rounding to even, the overflow error, flooring against cutting, single precision and the
 * twip conversions, mostly with values on or next to a boundary.
 */
#include "common/vb/vb_rounding.h"

#include "common/vb/vb_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvian {
namespace {

TEST(VbRoundingTest, CIntAndCLngRoundHalvesToEven) {
  const struct {
    double value;
    int expected;
  } cases[] = {{0.5, 0},    {1.5, 2},   {2.5, 2},         {3.5, 4},
               {-0.5, 0},   {-1.5, -2}, {-2.5, -2},       {2.4999, 2},
               {2.5001, 3}, {-2.7, -3}, {32767.4, 32767}, {-32768.5, -32768}};
  // -32768.5 lies halfway and goes to the even -32768, which still fits 16 bits; -32768.6 in the
  // next test rounds to -32769 and does not.
  for (const auto& c : cases) {
    EXPECT_EQ(CInt(c.value), c.expected) << c.value;
    EXPECT_EQ(CLng(c.value), c.expected) << c.value;
  }
  EXPECT_EQ(CLng(2147483647.4), 2147483647);
  EXPECT_EQ(CLng(-2147483648.0), std::numeric_limits<qint32>::min());
  EXPECT_EQ(CLng(100000.5), 100000);
}

TEST(VbRoundingTest, OutOfRangeRaisesOverflow) {
  for (const double value : {32767.5, -32768.6, 40000.0, std::nan("")}) {
    // Caught by hand because the number and description are checked too, not just the type.
    try {
      CInt(value);
      // Reached only when CInt returns without throwing.
      ADD_FAILURE() << value << " must overflow";
    } catch (const VbError& error) {
      EXPECT_EQ(error.number(), 6);
      EXPECT_EQ(error.description(), "Overflow");
    }
  }
  EXPECT_THROW(CLng(2147483647.5), VbError);
  EXPECT_THROW(CLng(-2147483649.0), VbError);
  EXPECT_THROW(CLng(std::numeric_limits<double>::infinity()), VbError);
}

TEST(VbRoundingTest, IntFloorsAndFixCuts) {
  const struct {
    double value, intResult, fixResult;
  } cases[] = {{2.7, 2, 2}, {-2.7, -3, -2}, {-2.5, -3, -2}, {-0.1, -1, 0}, {5, 5, 5}, {-5, -5, -5}};
  for (const auto& c : cases) {
    EXPECT_EQ(Int(c.value), c.intResult) << c.value;
    EXPECT_EQ(Fix(c.value), c.fixResult) << c.value;
  }
}

TEST(VbRoundingTest, SingleKeepsSevenDigitsAndTwipsAreFifteenPerPixel) {
  EXPECT_EQ(CSng(0.1), static_cast<double>(0.1f));
  // A float holds about seven significant digits, so the later ones are lost while the difference
  // stays below 0.00001.
  EXPECT_NE(CSng(50.93612345678), 50.93612345678);
  EXPECT_NEAR(CSng(50.93612345678), 50.93612345678, 1e-5);
  EXPECT_EQ(twipsToPixels(300), 20);
  EXPECT_EQ(pixelsToTwips(22), 330);
}

}  // namespace
}  // namespace korvian
