/*
 * Checks PulseMixer without a server and against a private pulseaudio process, with pactl as a
 * second client that reads and changes the sinks. Own writes are compared at once, since they
 * change the mixer's copy directly; whatever passes through the server is polled with waitUntil().
 * The server tests are skipped where pulseaudio or pactl is not installed.
 */
#include "platform/sound/pulse_mixer.h"

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "common/testing/private_pulse_server.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>

namespace korvian {
namespace {

// pactl against the private server; its output.
QString pactl(const QStringList& arguments) {
  // Waiting for the process does not run the application's event loop, so a mixer learns of the
  // change only when the test processes events afterwards.
  QProcess process;
  process.start(QStringLiteral("pactl"), arguments);
  process.waitForFinished(testing::eventWaitMs());
  return QString::fromUtf8(process.readAllStandardOutput());
}

// One server step is about 0.0015 percent, so 35, stored as 22938, reads back as 35.0006 and
// passes. A missing value is near nothing.
bool near(std::optional<double> value, double expected) {
  return value && std::abs(*value - expected) < 0.01;
}

TEST(PulseMixerTest, WithoutAServerNothingIsAvailable) {
  testing::coreApplication();
  testing::useNoAudioServer();
  PulseMixer mixer(2000);
  EXPECT_FALSE(mixer.available());
  EXPECT_EQ(mixer.deviceCount(), 0);
  EXPECT_EQ(mixer.channelCount(0), 0);
  EXPECT_FALSE(mixer.volume(0).has_value());
  EXPECT_FALSE(mixer.setVolume(0, 50));
  EXPECT_FALSE(mixer.setChannelVolume(0, 0, 50));
}

class PulseMixerServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::coreApplication();
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
      GTEST_SKIP() << "pulseaudio or pactl is not installed";
    }
    server_ = std::make_unique<testing::PrivatePulseServer>();
    ASSERT_TRUE(server_->running()) << "pulseaudio did not start";
    // Must come before a test builds its mixer, whose constructor connects at once.
    server_->useInThisProcess();
  }

  // Held by the fixture, so it outlives the mixer, a local of the test body.
  std::unique_ptr<testing::PrivatePulseServer> server_;
};

TEST_F(PulseMixerServerTest, OwnWritesAreSeenAtOnceAndReachTheServer) {
  PulseMixer mixer;
  ASSERT_TRUE(mixer.available());
  ASSERT_EQ(mixer.deviceCount(), 1);
  EXPECT_EQ(mixer.deviceName(0), "korvian_null");
  ASSERT_EQ(mixer.channelCount(0), 2);
  EXPECT_TRUE(mixer.setVolume(0, 35));
  EXPECT_TRUE(near(mixer.volume(0, 0), 35));
  EXPECT_TRUE(near(mixer.volume(0, 1), 35));
  EXPECT_TRUE(mixer.setChannelVolume(0, 1, 20));
  EXPECT_TRUE(near(mixer.volume(0, 0), 35));
  EXPECT_TRUE(near(mixer.volume(0, 1), 20));
  EXPECT_TRUE(testing::waitUntil([] {
    const QString shown = pactl({QStringLiteral("get-sink-volume"), QStringLiteral("korvian_null")});
    return shown.contains(QLatin1String("35%")) && shown.contains(QLatin1String("20%"));
  }));
  EXPECT_TRUE(mixer.setVolume(0, 140));
  EXPECT_TRUE(near(mixer.volume(0, 0), 100)) << "never above 100";
  // Device 1 and channel 2 are the first numbers past the one stereo output.
  EXPECT_FALSE(mixer.setVolume(1, 50));
  EXPECT_FALSE(mixer.setChannelVolume(0, 2, 50));
  EXPECT_FALSE(mixer.volume(0, 2).has_value());
}

TEST_F(PulseMixerServerTest, ChangesFromOutsideAndNewOutputsAreFollowed) {
  PulseMixer mixer;
  ASSERT_TRUE(mixer.available());
  pactl({QStringLiteral("set-sink-volume"), QStringLiteral("korvian_null"), QStringLiteral("70%")});
  EXPECT_TRUE(testing::waitUntil([&] { return near(mixer.volume(0), 70); }));

  pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=second")});
  ASSERT_TRUE(testing::waitUntil([&] { return mixer.deviceCount() == 2; }));
  EXPECT_EQ(mixer.deviceName(0), "korvian_null") << "the default output is device 0";
  EXPECT_EQ(mixer.deviceName(1), "second");
  pactl({QStringLiteral("set-default-sink"), QStringLiteral("second")});
  EXPECT_TRUE(testing::waitUntil([&] { return mixer.deviceName(0) == QLatin1String("second"); }));
  EXPECT_EQ(mixer.deviceName(1), "korvian_null");
  // The 70 was set while this output was device 0; the level belongs to the output and moves with
  // it.
  EXPECT_TRUE(near(mixer.volume(1), 70));
}

}  // namespace
}  // namespace korvian
