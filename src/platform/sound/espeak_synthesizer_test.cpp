/*
 * Checks the espeak-ng wrapper against the real engine and the system's voice data: speech
 * lengths, voice choice, failed starts and aborted syntheses. Each test makes its own synthesizer
 * and lets it go at the end of its scope, because a second one is refused while the first lives.
 * The result of create is asserted before use, since it is null on failure.
 */
#include "platform/sound/espeak_synthesizer.h"

#include "common/files/ini_file.h"

#include <QTemporaryDir>

namespace korvian {
namespace {

constexpr int kSpokenTextKeys[] = {0, 1, 2, 3, 5, 8, 9, 10, 11, 12};

// Seconds of 16-bit mono PCM.
double seconds(const QByteArray& pcm, int sampleRate) { return pcm.size() / 2.0 / sampleRate; }

TEST(EspeakSynthesizerTest, ShippedSpokenTextsSynthesiseToPlausibleLengths) {
  QString error;
  auto synthesizer = EspeakSynthesizer::create(QString(), &error);
  ASSERT_TRUE(synthesizer) << error.toStdString();
  EXPECT_GT(synthesizer->sampleRate(), 8000);
  for (const char* language : {"german", "english"}) {
    ASSERT_TRUE(synthesizer->selectVoice(espeakVoiceFor(language)));
    const QString file = QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR "/Data/Language/") + language + ".lng";
    for (const int key : kSpokenTextKeys) {
      const QString text = SystemAPI::INILesen(file, "Speak_Messages_1", QString::number(key));
      SCOPED_TRACE(QString("%1 %2: %3").arg(language).arg(key).arg(text).toStdString());
      ASSERT_FALSE(text.isEmpty());
      const double length = seconds(synthesizer->synthesize(text), synthesizer->sampleRate());
      // Ordinary speech runs at about 10 to 25 characters a second.
      EXPECT_GT(length, text.size() / 40.0);
      // For a text of 40 characters the two bounds are 1.0 and 9.0 seconds; the added second keeps
      // the upper one loose for very short texts.
      EXPECT_LT(length, text.size() / 5.0 + 1.0);
    }
  }
}

TEST(EspeakSynthesizerTest, VoicesNameTheirLanguagesAndSelectionFollowsTheLanguageName) {
  QString error;
  auto synthesizer = EspeakSynthesizer::create(QString(), &error);
  ASSERT_TRUE(synthesizer) << error.toStdString();
  QStringList languages;
  for (const SpeechVoiceInfo& voice : synthesizer->voices()) languages.append(voice.language);
  EXPECT_TRUE(languages.contains("de"));
  EXPECT_TRUE(languages.contains("en-gb") || languages.contains("en"));
  EXPECT_EQ(espeakVoiceFor("german"), "de");
  EXPECT_EQ(espeakVoiceFor("english"), "en");
  EXPECT_EQ(espeakVoiceFor("french"), "en");
  EXPECT_FALSE(synthesizer->selectVoice("no-such-voice"));
}

TEST(EspeakSynthesizerTest, MissingVoiceDataFailsCleanlyAndFreesTheEngine) {
  QTemporaryDir empty;
  QString error;
  EXPECT_FALSE(EspeakSynthesizer::create(empty.path(), &error));
  EXPECT_FALSE(error.isEmpty());
  // Works only if the failed start above gave the engine back; a claim left behind would make this
  // one fail too.
  auto synthesizer = EspeakSynthesizer::create(QString(), &error);
  ASSERT_TRUE(synthesizer) << error.toStdString();
  EXPECT_FALSE(EspeakSynthesizer::create(QString(), &error)) << "one engine per process";
  EXPECT_FALSE(synthesizer->synthesize("Hallo").isEmpty());
}

TEST(EspeakSynthesizerTest, AbortedSynthesisStopsEarly) {
  QString error;
  auto synthesizer = EspeakSynthesizer::create(QString(), &error);
  ASSERT_TRUE(synthesizer) << error.toStdString();
  const QString text = QString("Dies ist ein langer Satz. ").repeated(20);
  int pieces = 0;
  // The sink accepts piece 1 (1 < 2) and refuses piece 2, so a count of 2 shows that no piece came
  // after the refusal. An abort by the sink is no failure, hence true.
  EXPECT_TRUE(synthesizer->synthesize(text, [&pieces](QByteArrayView) { return ++pieces < 2; }));
  EXPECT_EQ(pieces, 2);
}

}  // namespace
}  // namespace korvian
