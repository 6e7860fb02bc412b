/*
 * Drives the volume control against a fake mixer that records its writes, with a wait callback
 * that only notes the milliseconds, so a fade takes no real time. The table pins the exact levels
 * written for fades, direct writes and clamped targets. The other tests cover device numbers out
 * of range and a call made from inside a running fade.
 */
#include "main/shell/player/sound_volume.h"

#include "platform/testing/fake_mixer.h"

#include <gmock/gmock.h>

namespace korvian {
namespace {

using Write = testing::FakeMixer::Write;
using ::testing::ElementsAre;

class SoundVolumeTest : public ::testing::Test {
 protected:
  testing::FakeMixer mixer;
  std::vector<int> waits;
  // Declared after mixer and waits because it refers to both: members are built in this order and
  // destroyed in reverse.
  SoundVolume sound{mixer, [this](int ms) { waits.push_back(ms); }};
};

TEST_F(SoundVolumeTest, LargeChangesFadeInNineStepsSmallOnesSetAtOnce) {
  struct Row {
    double from, to;
    std::vector<double> written;
  };
  const Row rows[] = {
      {10, 90, {18, 26, 34, 42, 50, 58, 66, 74, 82, 90}},
      {95, 10, {86, 77, 68, 59, 50, 41, 32, 23, 14, 10}},  // Int rounds down
      {10, 35, {35}},
      {10, 40, {40}},  // a step of exactly 3 is no fade
      {50, 150, {55, 60, 65, 70, 75, 80, 85, 90, 95, 100}},  // clamped to 100 first
      {50, -20, {45, 40, 35, 30, 25, 20, 15, 10, 5, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.to);
    mixer.devices = {{row.from, row.from}};
    mixer.writes.clear();
    waits.clear();
    sound.SoundVol(0, row.to);
    std::vector<double> written;
    for (const Write& write : mixer.writes) written.push_back(write.percent);
    EXPECT_EQ(written, row.written);
    // A wait follows each write but the last: ten writes give nine waits, a direct write none.
    EXPECT_EQ(waits, std::vector<int>(row.written.size() - 1, 50));
    // Both channels must end at the target, though the level is read from channel 0 alone.
    EXPECT_THAT(mixer.devices[0], ElementsAre(row.written.back(), row.written.back()));
  }
}

TEST_F(SoundVolumeTest, ADeviceThatDoesNotExistIsLeftAlone) {
  mixer.devices = {{40}, {60}};
  EXPECT_EQ(sound.Lautstaerke(1), 60);
  sound.SoundVol(1, 45);
  EXPECT_EQ(sound.Lautstaerke(1), 45);
  for (int device : {2, -1}) {
    sound.SoundVol(device, 80);
    EXPECT_FALSE(sound.Lautstaerke(device).has_value());
  }
  EXPECT_THAT(mixer.writes, ElementsAre(Write{1, 45}));
  mixer.devices.clear();
  sound.SoundVol(0, 50);
  EXPECT_FALSE(sound.Lautstaerke(0).has_value());
}

TEST_F(SoundVolumeTest, ACallDuringAFadeDoesNothing) {
  int nested = 0;
  // The callback needs the object it is handed to, so it goes through a pointer set after
  // construction.
  SoundVolume* self = nullptr;
  SoundVolume reentering(mixer, [&](int) {
    ++nested;
    self->SoundVol(0, 0);
  });
  self = &reentering;
  mixer.devices = {{10}};
  reentering.SoundVol(0, 90);
  EXPECT_EQ(nested, 9);
  // Nine fade steps and the final write; a nested call that got through would add its own.
  EXPECT_EQ(mixer.writes.size(), 10u);
  EXPECT_EQ(mixer.devices[0][0], 90);
}

}  // namespace
}  // namespace korvian
