/*
 * Checks the balancing twice: against a fake mixer through a table of cases, and against a real
 * PulseAudio server started for the test. The table compares the result, the channels afterwards
 * and the boxes shown, so a case that must not ask or must not write is caught as well. The second
 * test sets unequal volumes with pactl, runs the same function and reads the outcome back with
 * pactl, independently of the mixer class under test.
 */
#include "main/navlink/system_check/balance.h"

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"
#include "common/testing/private_pulse_server.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/sound/pulse_mixer.h"
#include "platform/testing/fake_mixer.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

namespace korvian {
namespace {

LanguageTexts texte() {
  LanguageTexts t;
  t.SprachTexte[60][kMessageColumn] = QStringLiteral("Configuration");
  t.SprachTexte[61][kMessageColumn] = QStringLiteral("Balance?");
  t.SprachTexte[62][kMessageColumn] = QStringLiteral("Error");
  t.SprachTexte[63][kMessageColumn] = QStringLiteral("The volume could not be set.");
  return t;
}

// The fake mixer holds its channels in percent as doubles, so raw values are converted without
// rounding to whole percents. Otherwise 0x8000 and 0x7FFF, one raw step apart, would look equal.
constexpr double raw(std::uint32_t wert) { return wert * 100.0 / Mixer::kRawNormal; }

TEST(Balance, EqualisesToTheLouderChannel) {
  struct Fall {
    const char* name;
    std::vector<std::vector<double>> geraete;
    int device;
    bool ohneFrage;
    bool ja;
    bool schreibFehler;
    BalanceErgebnis ergebnis;
    std::vector<double> danach;  // channels of the device afterwards
    QStringList boxen;
  };
  const QString frage = QStringLiteral("question|Configuration|Balance?");
  // In the cases that ask nothing, `boxen` is empty, so an unexpected question fails the case even
  // when the result is right. "/balance asks nothing" has `ja` false on purpose: a question put by
  // mistake would be answered No and give Abgelehnt.
  const std::vector<Fall> faelle = {
      {"8000h/7FFFh", {{raw(0x8000), raw(0x7FFF)}}, 0, false, true, false, BalanceErgebnis::Angeglichen,
       {raw(0x8000), raw(0x8000)}, {frage}},
      {"right louder", {{raw(100), raw(0x9000)}}, 0, false, true, false, BalanceErgebnis::Angeglichen,
       {raw(0x9000), raw(0x9000)}, {frage}},
      {"equal asks nothing", {{50, 50}}, 0, false, true, false, BalanceErgebnis::Gleich, {50, 50}, {}},
      {"No keeps them", {{50, 40}}, 0, false, false, false, BalanceErgebnis::Abgelehnt, {50, 40}, {frage}},
      {"/balance asks nothing", {{50, 40}}, 0, true, false, false, BalanceErgebnis::Angeglichen, {50, 50}, {}},
      {"second output", {{50, 50}, {raw(0x4000), raw(0x9000)}}, 1, false, true, false, BalanceErgebnis::Angeglichen,
       {raw(0x9000), raw(0x9000)}, {frage}},
      {"index at the count", {{50, 40}}, 1, false, true, false, BalanceErgebnis::KeinGeraet, {50, 40}, {}},
      {"negative index", {{50, 40}}, -1, false, true, false, BalanceErgebnis::KeinGeraet, {50, 40}, {}},
      {"failing write", {{50, 40}}, 0, false, true, true, BalanceErgebnis::Fehler, {50, 40},
       {frage, QStringLiteral("critical|Error|The volume could not be set.")}},
  };
  for (const Fall& fall : faelle) {
    testing::FakeMixer mixer;
    mixer.devices = fall.geraete;
    mixer.failRawWrites = fall.schreibFehler;
    testing::RecordingPrompts prompts;
    prompts.answerYes = fall.ja;
    EXPECT_EQ(Balance(mixer, fall.device, fall.ohneFrage, prompts, texte()), fall.ergebnis) << fall.name;
    // The two invalid indices have no device of their own to look at. Clamping turns -1 into 0,
    // and 1 with a single device into 0, so the check shows that the existing device kept 50 and
    // 40.
    const size_t geraet = static_cast<size_t>(std::clamp(fall.device, 0, static_cast<int>(fall.geraete.size()) - 1));
    EXPECT_EQ(mixer.devices[geraet], fall.danach) << fall.name;
    EXPECT_EQ(prompts.boxes, fall.boxen) << fall.name;
  }
}

TEST(Balance, EqualisesAPulseAudioOutput) {
  testing::coreApplication();
  if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
    GTEST_SKIP() << "pulseaudio or pactl is not installed";
  }
  const testing::PrivatePulseServer server;
  ASSERT_TRUE(server.running()) << "pulseaudio did not start";
  // Comes before the PulseMixer is made, so that the mixer meets the private server and not the
  // user's own sound set-up.
  server.useInThisProcess();
  const auto pactl = [&](const QStringList& argumente) {
    QProcess prozess;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("PULSE_SERVER"), server.address());
    prozess.setProcessEnvironment(umgebung);
    prozess.start(QStringLiteral("pactl"), argumente);
    prozess.waitForFinished(testing::eventWaitMs());
    return QString::fromUtf8(prozess.readAllStandardOutput());
  };
  pactl({QStringLiteral("set-sink-volume"), QStringLiteral("korvian_null"), QStringLiteral("50%"), QStringLiteral("40%")});
  PulseMixer mixer;
  ASSERT_TRUE(mixer.available());
  testing::RecordingPrompts prompts;
  EXPECT_EQ(Balance(mixer, 0, false, prompts, texte()), BalanceErgebnis::Angeglichen);
  // The new volume may reach the server a little after the call returns, so the output is asked
  // repeatedly. At the start 50% stands there for the left channel only; once the right one has
  // gone from 40% to 50% it is counted twice.
  EXPECT_TRUE(testing::waitUntil([&] {
    const QString gezeigt = pactl({QStringLiteral("get-sink-volume"), QStringLiteral("korvian_null")});
    return gezeigt.count(QStringLiteral("50%")) == 2;
  })) << pactl({QStringLiteral("get-sink-volume"), QStringLiteral("korvian_null")}).toStdString();
}

}  // namespace
}  // namespace korvian
