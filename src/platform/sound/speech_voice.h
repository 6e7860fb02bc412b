#pragma once

#include <QString>
#include <QList>

namespace korvian {

// A voice of the speech engine and the language it speaks.
struct SpeechVoiceInfo {
  QString name;        // shown to the user
  QString identifier;  // what selectVoice takes
  QString language;    // e.g. "de", "en-gb"
};

// The outcome of a speak request.
struct SpeakResult {
  enum class Status {
    Ok,
    NoAudioDevice,  // no audio output, or the output could not be opened
    VoiceFailed,    // the chosen voice could not synthesise the text
    Failed,         // anything else; `text` says what
  };
  Status status = Status::Ok;
  QString text;

  bool ok() const { return status == Status::Ok; }
};

// The engine keeps the priority as state only: an alert interrupts by stop and requeue.
enum class SpeechPriority { Normal, Alert };

// The program's one speech voice. Texts spoken asynchronously queue behind the one speaking.
class SpeechVoice {
 public:
  virtual ~SpeechVoice() = default;

  // Speaks text. Asynchronous requests return at once; synchronous ones return when the text
  // has been played, processing pending events meanwhile (handlers may run, as in Pause).
  // An empty text stops the voice and purges everything queued.
  virtual SpeakResult speak(const QString& text, bool asynchronous) = 0;
  // Stops the running text and purges the queued ones.
  virtual void stop() = 0;
  // True from a speak request until its audio has been played out (the running state "speaking").
  virtual bool isSpeaking() const = 0;

  // 0..100; 100 is the full level of the voice's own stream.
  virtual void setVolume(int volume) = 0;
  virtual int volume() const = 0;

  virtual QList<SpeechVoiceInfo> voices() const = 0;
  // Chooses the voice by its identifier or language; false when none matches.
  virtual bool selectVoice(const QString& identifierOrLanguage) = 0;

  void setPriority(SpeechPriority priority) { priority_ = priority; }
  SpeechPriority priority() const { return priority_; }

 private:
  SpeechPriority priority_ = SpeechPriority::Normal;
};

}  // namespace korvian
