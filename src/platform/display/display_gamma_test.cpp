/*
 * Checks the ramp arithmetic directly, the dimming rules of DisplayGamma through a fake that
 * records the ramps written, and the XRandR layer against a display that refuses connections. For
 * the last, HeldDisplayNumber occupies a display number for as long as the test needs it, so the
 * result does not depend on an X server running on the machine.
 */
#include "platform/display/display_gamma.h"

#include "platform/testing/fake_display_gamma.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvian {
namespace {

TEST(DisplayGammaRamp, IdentityRampCountsInStepsOf256) {
  const GammaRamp identity = identityGammaRamp();
  for (const auto& channel : identity) {
    EXPECT_EQ(channel[0], 0);
    EXPECT_EQ(channel[1], 256);
    EXPECT_EQ(channel[255], 65280);
  }
}

// Size 3 at index 1 falls on position 127.5, halfway between 12700 and 12800, hence 12750. Size
// 1024 at index 4 gives about 99.7, which rounds to 100.
TEST(DisplayGammaRamp, ResamplingKeepsBothEndsAndInterpolates) {
  std::array<quint16, 256> channel{};
  for (int i = 0; i < 256; ++i) channel[i] = static_cast<quint16>(i * 100);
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

// The cap applies before the cast, as a steep slope would otherwise wrap around in 16 bits. Slope
// 0.8 gives 40960 at entry 200.
GammaRamp rampOfSlope(double slope) {
  GammaRamp ramp{};
  for (auto& channel : ramp) {
    for (int i = 0; i < 256; ++i) channel[i] = static_cast<quint16>(std::min(65535.0, 256 * i * slope));
  }
  return ramp;
}

TEST(DisplayGammaDimming, FactorMultipliesEveryRampUntilLifted) {
  testing::FakeDisplayGamma gamma;
  EXPECT_DOUBLE_EQ(dimmingFactorOfAlpha(190), 65.0 / 255);
  EXPECT_DOUBLE_EQ(dimmingFactorOfAlpha(0), 1.0);
  // An alpha above 255 is clamped, so the factor stops at 0 and does not turn negative.
  EXPECT_DOUBLE_EQ(dimmingFactorOfAlpha(300), 0.0);

  const GammaRamp night = rampOfSlope(0.8);
  ASSERT_TRUE(gamma.setRamp(night));
  ASSERT_TRUE(gamma.setDimming(dimmingFactorOfAlpha(190)));
  // The ramp already set is written again, dimmed.
  EXPECT_EQ(gamma.ramps.back()[1][200], std::lround(night[1][200] * 65.0 / 255));

  // A fade step or the identity set meanwhile keeps the dimming.
  ASSERT_TRUE(gamma.restoreIdentity());
  // Here 65280 * 65 / 255 is 16640.
  EXPECT_EQ(gamma.ramps.back()[0][255], std::lround(65280 * 65.0 / 255));
  EXPECT_EQ(gamma.ramps.back()[2][0], 0);
  EXPECT_DOUBLE_EQ(gamma.dimming(), 65.0 / 255);

  // Lifting the dimming returns the last ramp as it was asked for.
  ASSERT_TRUE(gamma.setDimming(1.0));
  EXPECT_EQ(gamma.ramps.back(), identityGammaRamp());
  EXPECT_EQ(gamma.ramp(), identityGammaRamp());
}

// The factor is stored before the failing write, so the next ramp set with a display back is
// dimmed: 65280 * 0.5 = 32640.
TEST(DisplayGammaDimming, WithoutADisplayTheFactorIsKeptForLater) {
  testing::FakeDisplayGamma gamma;
  gamma.display = false;
  EXPECT_FALSE(gamma.setDimming(0.5));
  gamma.display = true;
  ASSERT_TRUE(gamma.restoreIdentity());
  EXPECT_EQ(gamma.ramps.back()[0][255], 32640);
}

// A display number no X server can take while the test runs: its abstract socket is bound
// here (without listening, so a client is refused) and its socket file is missing. The name
// "unix:<n>" keeps the client off TCP.
class HeldDisplayNumber {
 public:
  HeldDisplayNumber() {
    for (int number = 4000; number < 4100 && socket_ < 0; ++number) {
      // An existing socket file may belong to a running server that a client could still reach by
      // it, so such a number is skipped.
      if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) continue;
      const int candidate = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
      std::memcpy(address.sun_path + 1, path.data(), path.size());  // abstract: a leading zero byte
      // An abstract name is as long as the address length says, without a closing zero. Counting
      // the whole sun_path would bind a different name, padded with zeros, and leave the wanted
      // one free.
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
      if (::bind(candidate, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        socket_ = candidate;
        name_ = QStringLiteral("unix:%1").arg(number);
      } else {
        ::close(candidate);
      }
    }
  }
  // Closing the descriptor frees the abstract name; there is no socket file to remove.
  ~HeldDisplayNumber() {
    if (socket_ >= 0) ::close(socket_);
  }
  // A copy would close the same descriptor twice.
  HeldDisplayNumber(const HeldDisplayNumber&) = delete;
  HeldDisplayNumber& operator=(const HeldDisplayNumber&) = delete;
  const QString& name() const { return name_; }

 private:
  int socket_ = -1;
  QString name_;
};

TEST(XRandRDisplayGammaLayer, WithoutADisplayAnswersNotAvailableAndChangesNothing) {
  const HeldDisplayNumber held;
  // The name stays empty when all 100 numbers were in use, and an empty name would make the layer
  // open the environment's DISPLAY.
  ASSERT_FALSE(held.name().isEmpty()) << "no display number could be held";
  XRandRDisplayGamma gamma(held.name());
  EXPECT_FALSE(gamma.available());
  EXPECT_FALSE(gamma.setRamp(identityGammaRamp()));
  EXPECT_FALSE(gamma.restoreIdentity());
}

}  // namespace
}  // namespace korvian
