#include "common/drawing/colour.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(RGBtoARGB, SwapsRedAndBlueAndMakesOpaqueOrBlack) {
  struct Case {
    qint32 windowsColour;
    quint32 argb;
  };
  const Case cases[] = {
      {0x0000FF, 0xFFFF0000u},    // red
      {0xFF0000, 0xFF0000FFu},    // blue
      {0x00FF00, 0xFF00FF00u},    // green
      {0x123456, 0xFF563412u},
      {0xFFFFFF, 0xFFFFFFFFu},    // white
      {0, 0xFF000000u},           // black by rule
      {-2147483633, 0xFF000000u},  // a system colour
      {0x1000000, 0xFF000000u},   // above the colour range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<quint32>(RGBtoARGB(c.windowsColour)), c.argb) << c.windowsColour;
  }
}

TEST(ColourOf, TakesArgbAsItIsOnlyWhenFlagged) {
  EXPECT_EQ(colourOf(0x440000FF, true).rgba(), 0x440000FFu);
  EXPECT_EQ(colourOf(0x0000FF, false).rgba(), 0xFFFF0000u);
}

}  // namespace
}  // namespace korvian
