#pragma once

#include "platform/sound/speech_voice.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace korvian {

// Text to 16-bit mono PCM over libespeak-ng. The library keeps one engine per process, so at
// most one synthesizer exists at a time; its calls are serialised and may come from any thread.
class EspeakSynthesizer {
 public:
  // Receives each piece of PCM as it is made; returning false aborts the synthesis.
  using PcmSink = std::function<bool(QByteArrayView pcm)>;

  // Starts the engine with the voice data below dataPath (the folder holding espeak-ng-data,
  // or that folder itself; empty: the system's data). Null with *error set when the data are
  // missing or a synthesizer exists already.
  static std::unique_ptr<EspeakSynthesizer> create(const QString& dataPath, QString* error);
  ~EspeakSynthesizer();
  EspeakSynthesizer(const EspeakSynthesizer&) = delete;
  EspeakSynthesizer& operator=(const EspeakSynthesizer&) = delete;

  int sampleRate() const { return sampleRate_; }
  QList<SpeechVoiceInfo> voices() const;
  // Chooses a voice by its identifier or language ("de", "en").
  bool selectVoice(const QString& identifierOrLanguage);

  // Synthesises text, handing the PCM to sink piece by piece. False when the engine failed
  // (not when the sink aborted).
  bool synthesize(const QString& text, const PcmSink& sink);
  // The whole PCM of text; empty when synthesis failed.
  QByteArray synthesize(const QString& text);

 private:
  explicit EspeakSynthesizer(int sampleRate) : sampleRate_(sampleRate) {}

  int sampleRate_;
  mutable std::mutex mutex_;
};

// The espeak-ng voice for the program's language name: "de" for "german", "en" otherwise.
QString espeakVoiceFor(const QString& sprachName);

}  // namespace korvian
