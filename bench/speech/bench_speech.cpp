// Prints synth_ms_200 and synth_ms_1200 (synthesis of a 200- and a 1200-character German notice)
// and first_sound_ms (from a speak request to the first PCM handed to the audio output), each
// the median of several runs. The audio goes to a private PulseAudio server with a null sink.

#include "bench_support.h"
#include "common/testing/private_pulse_server.h"
#include "platform/sound/espeak_voice.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kRuns = 7;

// The trailing space keeps the sentences apart when copies are joined.
const QString kNotice = QStringLiteral(
    "Achtung, auf der A 3 zwischen Köln-Mülheim und Leverkusen in beiden Richtungen stockender "
    "Verkehr, Gefahr durch ein defektes Fahrzeug. Sie erreichen Ihr Ziel in etwa 12 Minuten. ");

// Appends whole notices until the text is long enough, then cuts it to exactly the wanted length,
// even inside a word. The notice has 178 characters, so 200 takes two copies and 1200 takes seven.
QString germanText(int length) {
  QString text;
  while (text.size() < length) text += kNotice;
  return text.left(length);
}

using korvian::bench::median;

double synthesisMs(korvian::EspeakSynthesizer& synthesizer, const QString& text) {
  std::vector<double> runs;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer timer;
    timer.start();
    synthesizer.synthesize(text);
    runs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  return median(runs);
}

// Returns -1 as soon as a speak request is refused, dropping the runs taken so far.
double firstSoundMs(korvian::EspeakVoice& voice, const QString& text) {
  std::vector<double> runs;
  for (int run = 0; run < kRuns; ++run) {
    if (!voice.speak(text, true).ok()) return -1;
    // A negative value means no sound yet. No event loop runs here, so events are processed by
    // hand. The voice supplies the figure itself, so the sleep between polls is not added to it.
    while (voice.firstSoundMs() < 0) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    runs.push_back(static_cast<double>(voice.firstSoundMs()));
    // Ends the notice early, so the next request does not come while this one still plays.
    voice.stop();
  }
  return median(runs);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  korvian::testing::PrivatePulseServer server;
  if (!server.running()) {
    std::fprintf(stderr, "pulseaudio did not start\n");
    return 1;
  }
  // Has to come before the voice is created, so that its audio goes to the private server.
  server.useInThisProcess();
  QString error;
  {
    // Scoped to this block, so it is gone before the voice below is created.
    auto synthesizer = korvian::EspeakSynthesizer::create(QString(), &error);
    if (!synthesizer || !synthesizer->selectVoice("de")) {
      std::fprintf(stderr, "no speech engine: %s\n", qPrintable(error));
      return 1;
    }
    std::printf("synth_ms_200 %.1f\n", synthesisMs(*synthesizer, germanText(200)));
    std::printf("synth_ms_1200 %.1f\n", synthesisMs(*synthesizer, germanText(1200)));
  }
  auto voice = korvian::EspeakVoice::create(QString(), &error);
  if (!voice || !voice->selectVoice("de")) {
    std::fprintf(stderr, "no voice: %s\n", qPrintable(error));
    return 1;
  }
  std::printf("first_sound_ms %.1f\n", firstSoundMs(*voice, germanText(200)));
  return 0;
}
