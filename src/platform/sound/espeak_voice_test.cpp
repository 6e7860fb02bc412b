/*
 * Exercises the voice with real synthesis and real playback, on a private PulseAudio server or
 * with no audio output at all. The fixture starts the server, points this process at it and makes
 * a German voice; timing tests then compare elapsed time with the length of the PCM that a
 * separate synthesizer yields for the same text. As the engine exists once per process, the voice
 * has to be released before such a measurement and made anew by a second SetUp.
 */
#include "platform/sound/espeak_voice.h"

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "common/testing/private_pulse_server.h"
#include "platform/sound/qt_sound_player.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

// Each test runs in its own process under ctest, so each points the audio where it needs it
// before Qt Multimedia is first used.
namespace korvian {
namespace {

const QString kGermanText = QStringLiteral("Guten Tag. Sie haben Ihr Ziel in zwölf Minuten erreicht.");

class EspeakVoicePulseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::coreApplication();
    ASSERT_TRUE(server_.running()) << "pulseaudio did not start";
    server_.useInThisProcess();
    QString error;
    voice = EspeakVoice::create(QString(), &error);
    ASSERT_TRUE(voice) << error.toStdString();
    ASSERT_TRUE(voice->selectVoice("de"));
  }

  // Milliseconds the text lasts when spoken.
  static double audioMs(const QString& text) {
    QString error;
    auto synthesizer = EspeakSynthesizer::create(QString(), &error);
    // The -1 falls below every caller's minimum, so the test stops there.
    if (!synthesizer || !synthesizer->selectVoice("de")) return -1;
    // Two bytes make a sample: 44100 bytes at 22050 Hz give 1000 ms.
    return synthesizer->synthesize(text).size() / 2.0 * 1000.0 / synthesizer->sampleRate();
  }

  testing::PrivatePulseServer server_;
  std::unique_ptr<EspeakVoice> voice;
};

TEST_F(EspeakVoicePulseTest, SynchronousSpeechReturnsAfterTheAudioWhileTimersTick) {
  voice.reset();  // the engine is measured alone first
  const double expectedMs = audioMs(kGermanText);
  ASSERT_GT(expectedMs, 1000);
  SetUp();
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start(50);
  QElapsedTimer elapsed;
  elapsed.start();
  EXPECT_TRUE(voice->speak(kGermanText, false).ok());
  const qint64 tookMs = elapsed.elapsed();
  EXPECT_FALSE(voice->isSpeaking());
  // A return before the audio has drained would fall short of this; the missing tenth is
  // tolerance.
  EXPECT_GE(tookMs, expectedMs * 0.9);
  // At 50 ms a tick, one second of speech has room for about 20; more than 5 show that speak kept
  // the event loop running.
  EXPECT_GT(ticks, 5);
  RecordProperty("audio_ms", static_cast<int>(expectedMs));
  RecordProperty("speak_ms", static_cast<int>(tookMs));
}

TEST_F(EspeakVoicePulseTest, AsynchronousSpeechReturnsAtOnceAndIsBusyUntilDrained) {
  QElapsedTimer elapsed;
  elapsed.start();
  EXPECT_TRUE(voice->speak(kGermanText, true).ok());
  // Back before the audio has drained, however slow the machine.
  EXPECT_TRUE(voice->isSpeaking());
  EXPECT_TRUE(testing::waitUntil([this] { return !voice->isSpeaking(); }));
  EXPECT_GE(voice->firstSoundMs(), 0);
  EXPECT_GE(elapsed.elapsed(), 1000) << "idle before the audio could have played";
}

TEST_F(EspeakVoicePulseTest, StopEndsSpeechAndPurgesTheQueue) {
  voice.reset();  // the engine is measured alone first
  const double helloMs = audioMs(QStringLiteral("Hallo"));
  const double purgedMs = audioMs(kGermanText);
  ASSERT_GT(helloMs, 0);
  ASSERT_GT(purgedMs, 1000);
  SetUp();
  ASSERT_TRUE(voice->speak(kGermanText, true).ok());
  ASSERT_TRUE(voice->speak(kGermanText, true).ok());
  // Waits until sound has begun, so that stop has to end playback as well as empty the queue.
  ASSERT_TRUE(testing::waitUntil([this] { return voice->firstSoundMs() >= 0; }));
  QElapsedTimer elapsed;
  elapsed.start();
  voice->stop();
  RecordProperty("stop_ms", static_cast<int>(elapsed.elapsed()));
  EXPECT_FALSE(voice->isSpeaking());
  // An empty text stops as well; the voice speaks again afterwards.
  ASSERT_TRUE(voice->speak(kGermanText, true).ok());
  EXPECT_TRUE(voice->speak(QString(), true).ok());
  EXPECT_FALSE(voice->isSpeaking());
  // Nothing of the purged texts comes back: the next text is spoken to its end in less than its
  // own time and that of a purged one.
  elapsed.restart();
  EXPECT_TRUE(voice->speak(QStringLiteral("Hallo"), false).ok());
  // With, say, 500 ms for the greeting and 3000 ms for the purged text the limit is 3200 ms; a
  // purged text played first would bring it to 3500 ms.
  EXPECT_LT(elapsed.elapsed(), helloMs + 0.9 * purgedMs);
}

TEST_F(EspeakVoicePulseTest, GeneratedWaveSoundPlaysToItsEnd) {
  QTemporaryDir dir;
  const QString wav = dir.filePath("ding.wav");
  constexpr int kRate = 22050;
  constexpr int kSamples = kRate / 2;  // 0.5 s
  QByteArray pcm;
  for (int i = 0; i < kSamples; ++i) {
    const auto sample = static_cast<qint16>(8000 * std::sin(2 * M_PI * 880 * i / kRate));
    pcm.append(reinterpret_cast<const char*>(&sample), 2);
  }
  QByteArray header;
  // Values are copied in host byte order, which on a little-endian machine is the order WAV fields
  // have.
  const auto le32 = [&header](quint32 value) { header.append(reinterpret_cast<const char*>(&value), 4); };
  const auto le16 = [&header](quint16 value) { header.append(reinterpret_cast<const char*>(&value), 2); };
  header.append("RIFF");
  // The RIFF size counts what follows its own field: 36 header bytes and the samples. Here 11025
  // samples make 22050 bytes, so it is 22086.
  le32(36 + pcm.size());
  header.append("WAVEfmt ");
  le32(16);
  le16(1);
  le16(1);
  le32(kRate);
  le32(kRate * 2);
  le16(2);
  le16(16);
  header.append("data");
  le32(pcm.size());
  QFile file(wav);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(header + pcm);
  // Closed first, so that the buffered data are written out before the player opens the file.
  file.close();

  QtSoundPlayer player;
  QElapsedTimer elapsed;
  elapsed.start();
  player.play(wav);
  EXPECT_TRUE(player.isPlaying());
  ASSERT_TRUE(testing::waitUntil([&player] { return !player.isPlaying(); }));
  EXPECT_GE(elapsed.elapsed(), 400);
}

TEST(EspeakVoiceNoAudioTest, SpeakingWithoutAnAudioOutputReportsNoAudioDevice) {
  testing::useNoAudioServer();
  testing::coreApplication();
  QString error;
  auto voice = EspeakVoice::create(QString(), &error);
  ASSERT_TRUE(voice) << error.toStdString();
  // Opening the output fails before the text is queued, so the synchronous call below returns
  // instead of waiting and the voice stays idle.
  EXPECT_EQ(voice->speak("Hallo", true).status, SpeakResult::Status::NoAudioDevice);
  EXPECT_EQ(voice->speak("Hallo", false).status, SpeakResult::Status::NoAudioDevice);
  EXPECT_FALSE(voice->isSpeaking());
}

TEST(EspeakVoiceNoAudioTest, MissingVoiceDataGivesNoVoice) {
  QTemporaryDir empty;
  QString error;
  EXPECT_FALSE(EspeakVoice::create(empty.path(), &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace korvian
