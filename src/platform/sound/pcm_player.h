#pragma once

#include <QAudioSink>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <mutex>

namespace korvian {

// Plays 16-bit mono PCM through Qt Multimedia's default output while more is appended, possibly
// from another thread. Everything but append() runs on the thread that made the player.
class PcmPlayer : public QObject {
 public:
  explicit PcmPlayer(int sampleRate);
  ~PcmPlayer() override;

  // Opens the default output unless open; false when there is none or it cannot be opened.
  bool open();
  // Queues PCM for playing; any thread.
  void append(QByteArrayView pcm);
  // Drops what waits, silences and closes the output.
  void stop();
  // True while PCM waits or what was handed to the output has not played out yet.
  bool isPlaying() const;

  // 0..1 for the player's own stream.
  void setVolume(double volume);

  // Starts the measurement of firstBufferMs().
  void markRequest();
  // Milliseconds from markRequest() to the first PCM handed to the output; -1 before.
  qint64 firstBufferMs() const { return firstBufferMs_; }

 private:
  void feed();
  qint64 durationMs(qint64 bytes) const;

  const int sampleRate_;
  std::unique_ptr<QAudioSink> sink_;
  QIODevice* output_ = nullptr;
  QTimer feedTimer_;
  QElapsedTimer clock_;
  qint64 playedOutAtMs_ = 0;   // when the audio handed over ends, on clock_
  qint64 requestAtMs_ = -1;
  qint64 firstBufferMs_ = -1;
  double volume_ = 1.0;

  mutable std::mutex mutex_;
  QByteArray pending_;
};

}  // namespace korvian
