#pragma once

#include "platform/sound/espeak_synthesizer.h"
#include "platform/sound/pcm_player.h"
#include "platform/sound/speech_voice.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace korvian {

// The program's voice: espeak-ng synthesises on a worker thread, piece by piece, and the pieces
// play through Qt Multimedia as they come, so a text starts sounding before it is synthesised.
// Made, used and destroyed on the main thread.
class EspeakVoice final : public SpeechVoice {
 public:
  // The voice over the data below dataPath (empty: the system's); null with *error set when
  // the engine cannot start.
  static std::unique_ptr<EspeakVoice> create(const QString& dataPath, QString* error);
  ~EspeakVoice() override;

  SpeakResult speak(const QString& text, bool asynchronous) override;
  void stop() override;
  bool isSpeaking() const override;
  void setVolume(int volume) override;
  int volume() const override { return volume_; }
  QList<SpeechVoiceInfo> voices() const override { return synthesizer_->voices(); }
  bool selectVoice(const QString& identifierOrLanguage) override;

  // Milliseconds from the last speak request on an idle voice to its first PCM handed to the
  // output; -1 before.
  qint64 firstSoundMs() const { return player_.firstBufferMs(); }

 private:
  explicit EspeakVoice(std::unique_ptr<EspeakSynthesizer> synthesizer);
  void work(const std::stop_token& stopToken);
  bool busyInWorker() const;

  std::unique_ptr<EspeakSynthesizer> synthesizer_;
  PcmPlayer player_;
  int volume_ = 100;

  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<QString> texts_;
  bool synthesizing_ = false;
  bool failed_ = false;           // the last synthesis failed
  quint64 generation_ = 0;        // a stop starts a new one; older pieces are dropped
  std::jthread worker_;           // last: it ends before the members it uses
};

}  // namespace korvian
