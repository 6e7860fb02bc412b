/*
 * Checks Val with a table of texts and expected numbers, and separately the inputs that must
 * throw.
 */
#include "common/vb/vb_val.h"

#include "common/vb/vb_error.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(VbValTest, ReadsTheLeadingNumberLikeTheOriginal) {
  // The cases sit on the edges of the reader: unfinished exponents, a second decimal point, and
  // the hex values on both sides of the 16-bit limit, where "&H8000" is negative and "&H10000" is
  // not.
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"  42", 42},
      {"\t-3.5abc", -3.5},
      {"1 2 3", 123},
      {"1 615 198th Street", 1615198},
      {"+7", 7},
      {"-", 0},
      {".5", 0.5},
      {"5.", 5},
      {"1,5", 1},
      {"1.2.3", 1.2},
      {"2e3", 2000},
      {"2E-2x", 0.02},
      {"1.5D2", 150},
      {"3e", 3},
      {"3e+", 3},
      {"&H10", 16},
      {"&hff", 255},
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&O17", 15},
      {"&17", 15},
      {"&H", 0},
      {"&X1", 0},
      {"4807.038,N", 4807.038},
      {"1e-400", 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
  }
}

// "&H100000000" is one more than 0xFFFFFFFF, the largest radix value accepted.
TEST(VbValTest, HugeNumbersOverflow) {
  EXPECT_THROW(Val("1e400"), VbError);
  EXPECT_THROW(Val("&H100000000"), VbError);
}

}  // namespace
}  // namespace korvian
