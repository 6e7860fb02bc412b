// The media-player control against a private PulseAudio server with a null sink and a real
// media player on a private session bus, playing a generated tone into that sink.
#include "common/run/pause.h"
#include "common/testing/child_process.h"
#include "common/testing/event_wait.h"
#include "common/testing/private_pulse_server.h"
#include "common/testing/widget_application.h"
#include "main/shell/player/player_control.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/testing/fake_player_notices.h"
#include "main/shell/window_services/window_services.h"
#include "platform/sound/mpris_players.h"
#include "platform/sound/pulse_mixer.h"
#include "platform/testing/dbus_mock_bus.h"
#include "platform/testing/fake_window_system.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace korvian {
namespace {

// SetUp skips the tests when this plugin is absent, and startPlayer loads it into mpv, which gives
// the player its place on the session bus.
const QString kMprisScript = QStringLiteral("/usr/lib/mpv-mpris/mpris.so");
// Forced on the player as its media title, so the expected notice text does not depend on the name
// of the tone file.
const QString kTitle = QStringLiteral("Korvian Test Tone");

// A mono 16-bit tone of `seconds` at 8 kHz.
bool writeTone(const QString& path, int seconds) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  constexpr quint32 kRate = 8000;
  const quint32 samples = kRate * static_cast<quint32>(seconds);
  QDataStream out(&file);
  out.setByteOrder(QDataStream::LittleEndian);
  out.writeRawData("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 36 bytes of header remain, plus 2 per sample,
  // so 30 seconds give 240000 samples and 480036.
  out << quint32(36 + samples * 2);
  out.writeRawData("WAVEfmt ", 8);
  // Format chunk of 16 bytes: PCM, one channel, 8000 samples and 16000 bytes per second, 2 bytes
  // per frame, 16 bits.
  out << quint32(16) << quint16(1) << quint16(1) << kRate << quint32(kRate * 2) << quint16(2) << quint16(16);
  out.writeRawData("data", 4);
  out << quint32(samples * 2);
  for (quint32 n = 0; n < samples; ++n) out << qint16(std::lround(6000 * std::sin(n * 2 * M_PI * 440 / kRate)));
  return out.status() == QDataStream::Ok;
}

class PlayerIntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here ends SetUp before any server is started; the test body is not run, but TearDown
    // still is.
    for (const char* tool : {"pulseaudio", "pactl", "mpv", "dbus-daemon"}) {
      if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) GTEST_SKIP() << tool << " is not installed";
    }
    if (!QFile::exists(kMprisScript)) GTEST_SKIP() << "mpv-mpris is not installed";
    pulse_ = std::make_unique<testing::PrivatePulseServer>();
    ASSERT_TRUE(pulse_->running()) << "pulseaudio did not start";
    // This comes before PulseMixer is built, so that the mixer opens the private server and not
    // the user's own.
    pulse_->useInThisProcess();
    ASSERT_TRUE(bus_.start()) << "dbus-daemon did not start";
    takeDialogDefaults(values_.settings);
    // Tick announces a new song through row 15; #1 is where the song goes, so the tone gives
    // "Title: Korvian Test Tone".
    values_.texts.SprachTexte[15][kMessageColumn] = QStringLiteral("Title: #1");
    mixer_ = std::make_unique<PulseMixer>();
    ASSERT_TRUE(mixer_->available());
    players_ = std::make_unique<MprisPlayers>(bus_.connection());
    sound_ = std::make_unique<SoundVolume>(*mixer_, wait_);
    // The constant true answers anzeigeGezeigt, which keeps Tick from setting the volume for a
    // display that is not shown.
    control_ = std::make_unique<PlayerControl>(PlayerControlLinks{
        values_, fix_, notices_, *players_, *sound_, services_, display_, timer_, [] { return true; }, wait_});
  }
  void TearDown() override {
    if (player_.state() != QProcess::NotRunning) testing::stopProcess(player_, 5000);
  }

  bool startPlayer() {
    if (!writeTone(folder_.filePath(QStringLiteral("tone.wav")), 30)) return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The player must register on the private bus, where players_ looks for it, and play into the
    // private server.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
    environment.insert(QStringLiteral("PULSE_SERVER"), pulse_->address());
    environment.insert(QStringLiteral("HOME"), folder_.path());
    player_.setProcessEnvironment(environment);
    // The loop keeps the 30-second tone from ending during the test. Started means only that the
    // process runs, so callers must still wait until the player shows up on the bus.
    player_.start(QStringLiteral("mpv"),
                  {QStringLiteral("--no-config"), QStringLiteral("--no-video"), QStringLiteral("--ao=pulse"),
                   QStringLiteral("--loop=inf"), QStringLiteral("--script=") + kMprisScript,
                   QStringLiteral("--force-media-title=") + kTitle, folder_.filePath(QStringLiteral("tone.wav"))});
    return player_.waitForStarted(testing::eventWaitMs());
  }

  // The status as the player itself reports it.
  QString statusAtPlayer() const {
    // Asks over the bus without going through players_, so that the effect of a command is checked
    // independently of the class that sent it.
    QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.mpris.MediaPlayer2.mpv"),
                                                      QStringLiteral("/org/mpris/MediaPlayer2"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
    const QDBusMessage reply = bus_.connection().call(get, QDBus::Block, testing::eventWaitMs());
    // No answer gives an empty status, which equals no expected one, so playerSays goes on asking
    // until its time is up.
    if (reply.arguments().isEmpty()) return {};
    return reply.arguments().first().value<QDBusVariant>().variant().toString();
  }
  bool playerSays(const QString& status) {
    return testing::waitUntil([&] { return statusAtPlayer() == status; });
  }
  void tick() {
    control_->Tick();
    QCoreApplication::processEvents();
  }
  QString pactl(const QStringList& arguments) const {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(testing::eventWaitMs());
    return QString::fromUtf8(process.readAllStandardOutput());
  }

  // The order matters: members are destroyed in reverse, so control_ goes before the objects it
  // refers to, and both servers outlive player_ and the mixer. The application has to exist before
  // the Qt objects below it.
  QApplication& application_ = testing::widgetApplication();
  QTemporaryDir folder_;
  std::unique_ptr<testing::PrivatePulseServer> pulse_;
  testing::DBusMockBus bus_{QStringLiteral("player-integration")};
  QProcess player_;
  ProgramValues values_;
  GpsFix fix_;
  testing::FakePlayerNotices notices_;
  testing::FakeWindowSystem display_;
  std::function<void(int)> wait_ = [](int ms) { Pause(ms); };
  WindowServices services_{display_, WindowServiceTargets{}, applicationScreens, wait_};
  QTimer timer_;
  std::unique_ptr<PulseMixer> mixer_;
  std::unique_ptr<MprisPlayers> players_;
  std::unique_ptr<SoundVolume> sound_;
  std::unique_ptr<PlayerControl> control_;
};

TEST_F(PlayerIntegrationTest, VolumesRoundTripAndAnOutsideChangeIsSeenAtTheNextTick) {
  for (const double percent : {40.0, 90.0, 10.0, 35.0}) {
    SCOPED_TRACE(percent);
    control_->Sollautstaerke = 0;
    sound_->SoundVol(0, percent);
    ASSERT_TRUE(sound_->Lautstaerke(0).has_value());
    EXPECT_NEAR(*sound_->Lautstaerke(0), percent, 0.01);
    const QString expected = QString::number(percent) + QLatin1Char('%');
    EXPECT_TRUE(testing::waitUntil([&] {
      return pactl({QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")}).contains(expected);
    }));
  }
  EXPECT_FALSE(sound_->Lautstaerke(1).has_value());

  values_.NaviTyp = 5;
  // With value 221 at 0 and check 205 off the volume control writes nothing, and with check 246
  // off no window is switched, so only the watch for outside changes is left.
  values_.settings.EinstWerte[1][221] = QStringLiteral("0");
  values_.settings.EinstCheck[205] = false;
  values_.settings.EinstCheck[246] = false;
  // Target and volume are both 35, so the first tick sees no difference. At 60 the tenths are 600
  // against 350, which starts the announcement time.
  control_->Sollautstaerke = static_cast<float>(*sound_->Lautstaerke(0));
  tick();
  EXPECT_EQ(notices_.zeit, 0);
  pactl({QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"), QStringLiteral("60%")});
  // The tick must not run before the mixer has seen the new volume, or it would find nothing
  // changed.
  ASSERT_TRUE(testing::waitUntil([&] { return std::abs(sound_->Lautstaerke(0).value_or(0) - 60) < 0.01; }));
  tick();
  EXPECT_NE(notices_.zeit, 0) << "the outside change counts as an announcement";
}

TEST_F(PlayerIntegrationTest, ARealPlayerIsAnnouncedPausedForANoticeResumedAndEnded) {
  values_.settings.EinstCheck[38] = false;
  ASSERT_TRUE(startPlayer());
  const auto seenAs = [&](PlaybackStatus status) {
    const MediaPlayerInfo info = players_->info(players_->players().value(0));
    return info.title == kTitle && info.status == status;
  };
  ASSERT_TRUE(testing::waitUntil([&] { return seenAs(PlaybackStatus::Playing); }));
  ASSERT_TRUE(playerSays(QStringLiteral("Playing")));
  tick();
  ASSERT_EQ(notices_.posted.size(), 1u);
  EXPECT_EQ(notices_.posted[0].text, QStringLiteral("Title: ") + kTitle);

  // A queued notice makes Tick pause the player; once the queue is empty again, the flag set with
  // that pause lets it play on.
  notices_.queued = 1;
  tick();
  EXPECT_TRUE(playerSays(QStringLiteral("Paused")));
  // The program resumes only a player it has seen paused.
  ASSERT_TRUE(testing::waitUntil([&] { return seenAs(PlaybackStatus::Paused); }));
  tick();
  notices_.queued = 0;
  tick();
  EXPECT_TRUE(playerSays(QStringLiteral("Playing")));

  control_->PlayerBeenden();
  EXPECT_TRUE(player_.waitForFinished(testing::eventWaitMs())) << "Quit ends the player";
  EXPECT_TRUE(testing::waitUntil([&] { return players_->players().isEmpty(); }));
}

}  // namespace
}  // namespace korvian
