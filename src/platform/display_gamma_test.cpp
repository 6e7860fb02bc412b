/*
 * Checks the ramp arithmetic on plain arrays, then the XRandR layer against a display name without
 * a server, so the tests run without an X display.
 */
#include "platform/display_gamma.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(DisplayGammaRamp, IdentityRampCountsInStepsOf256) {
  const GammaRamp identity = identityGammaRamp();
  for (const auto& channel : identity) {
    EXPECT_EQ(channel[0], 0);
    EXPECT_EQ(channel[1], 256);
    // 255 * 256 = 65280, so the identity ramp ends below the 65535 an entry could hold.
    EXPECT_EQ(channel[255], 65280);
  }
}

TEST(DisplayGammaRamp, ResamplingKeepsBothEndsAndInterpolates) {
  std::array<quint16, 256> channel{};
  // With a slope of 100, an expected value divided by 100 is the position in the source channel.
  for (int i = 0; i < 256; ++i) channel[i] = static_cast<quint16>(i * 100);
  // The source position is index * 255 / (size - 1): for size 3, index 1 it is 127.5, hence 12750.
  // Size 1024, index 4 gives about 99.7 and expects 100, so results must be rounded, not cut off.
  const struct {
    int size;
    int index;
    int expected;
  } cases[] = {
      {256, 17, 1700},  // same size: unchanged
      {1024, 0, 0},     {1024, 1023, 25500}, {1024, 4, 100},  // 4 * 255 / 1023 = 0.997...
      {2, 1, 25500},    {1, 0, 0},           {3, 1, 12750},
  };
  for (const auto& c : cases) {
    const std::vector<quint16> resampled = resampleGammaChannel(channel, c.size);
    ASSERT_EQ(resampled.size(), static_cast<size_t>(c.size));
    EXPECT_EQ(resampled[c.index], c.expected) << c.size << " " << c.index;
  }
  EXPECT_TRUE(resampleGammaChannel(channel, 0).empty());
}

TEST(XRandRDisplayGammaLayer, WithoutADisplayAnswersNotAvailableAndChangesNothing) {
  XRandRDisplayGamma gamma(QStringLiteral(":97"));  // no server listens there
  EXPECT_FALSE(gamma.available());
  EXPECT_FALSE(gamma.setRamp(identityGammaRamp()));
  EXPECT_FALSE(gamma.restoreIdentity());
}

}  // namespace
}  // namespace korvian
