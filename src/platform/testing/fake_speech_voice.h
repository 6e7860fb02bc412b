#pragma once

#include "platform/sound/speech_voice.h"

#include <QStringList>

namespace korvian::testing {

// A voice that records what it is asked to say. A text counts as being spoken until the test
// calls finish() (or stop() purges it); synchronous requests finish at once.
class FakeSpeechVoice final : public SpeechVoice {
 public:
  SpeakResult speak(const QString& text, bool asynchronous) override {
    if (text.isEmpty()) {
      stop();
      return {};
    }
    if (!nextResult.ok()) return nextResult;
    spoken.append(text);
    speaking_ = asynchronous;
    return {};
  }
  void stop() override {
    speaking_ = false;
    ++stops;
  }
  bool isSpeaking() const override { return speaking_; }
  void setVolume(int volume) override { volume_ = volume; }
  int volume() const override { return volume_; }
  QList<SpeechVoiceInfo> voices() const override { return installed; }
  bool selectVoice(const QString& identifierOrLanguage) override {
    for (const SpeechVoiceInfo& voice : installed) {
      if (voice.identifier == identifierOrLanguage || voice.language == identifierOrLanguage) {
        selected = identifierOrLanguage;
        return true;
      }
    }
    return false;
  }

  // Ends the text being spoken.
  void finish() { speaking_ = false; }

  QStringList spoken;
  int stops = 0;
  QList<SpeechVoiceInfo> installed{{"Fake", "fake", "de"}};
  QString selected;
  // What the next speak request answers (Ok speaks).
  SpeakResult nextResult;

 private:
  bool speaking_ = false;
  int volume_ = 100;
};

}  // namespace korvian::testing
