/*
 * Streams 16-bit mono PCM into a Qt audio sink by pushing. append() collects bytes in a queue
 * behind a mutex and posts feed() to the player's thread; feed() moves over what the sink has room
 * for and keeps a timer running while bytes remain. An estimate of when the handed-over audio ends
 * keeps isPlaying() true after the queue has emptied. Nothing reaches the sink until open() has
 * succeeded, and after stop() it must be opened again.
 */
#include "platform/sound/pcm_player.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include <algorithm>

namespace korvian {
namespace {

constexpr int kFeedIntervalMs = 10;
constexpr int kBytesPerSample = 2;
// Audio the output may buffer ahead. A stream takes a while to start on a fresh server; a
// larger first write bridges that instead of leaving the text waiting behind a stalled feed.
constexpr int kOutputBufferMs = 1000;

}  // namespace

PcmPlayer::PcmPlayer(int sampleRate) : sampleRate_(sampleRate) {
  clock_.start();
  feedTimer_.setInterval(kFeedIntervalMs);
  connect(&feedTimer_, &QTimer::timeout, this, &PcmPlayer::feed);
}

PcmPlayer::~PcmPlayer() { stop(); }

bool PcmPlayer::open() {
  if (output_ != nullptr) return true;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return false;
  QAudioFormat format;
  format.setSampleRate(sampleRate_);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!sink_) {
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->setBufferSize(sampleRate_ * kBytesPerSample * kOutputBufferMs / 1000);
  }
  sink_->setVolume(volume_);
  output_ = sink_->start();
  if (output_ == nullptr || sink_->error() == QAudio::OpenError) {
    sink_.reset();
    output_ = nullptr;
    return false;
  }
  return true;
}

void PcmPlayer::append(QByteArrayView pcm) {
  {
    const std::scoped_lock lock(mutex_);
    pending_.append(pcm);
  }
  // Posted, not called: the sink and the timer belong to the player's thread, and the caller may
  // be on another.
  QMetaObject::invokeMethod(this, &PcmPlayer::feed, Qt::QueuedConnection);
}

void PcmPlayer::feed() {
  if (output_ == nullptr) return;
  const std::scoped_lock lock(mutex_);
  const qint64 free = sink_->bytesFree();
  // Rounds the free room down to whole samples, so 4801 free bytes count as 4800; a shorter queue
  // is taken whole.
  const qint64 bytes = std::min<qint64>(free - free % kBytesPerSample, pending_.size());
  const qint64 written = bytes > 0 ? output_->write(pending_.constData(), bytes) : 0;
  if (written > 0) {
    pending_.remove(0, written);
    const qint64 now = clock_.elapsed();
    if (firstBufferMs_ < 0 && requestAtMs_ >= 0) firstBufferMs_ = now - requestAtMs_;
    // Counts from the later of the old end and now, so a pause between writes is not taken for
    // audio. At 24000 Hz 4800 bytes last 100 ms: with the old end at 500 and now at 800, the new
    // end is 900.
    playedOutAtMs_ = std::max(playedOutAtMs_, now) + durationMs(written);
  }
  if (pending_.isEmpty()) {
    feedTimer_.stop();
  } else if (!feedTimer_.isActive()) {
    feedTimer_.start();
  }
}

void PcmPlayer::stop() {
  {
    const std::scoped_lock lock(mutex_);
    pending_.clear();
  }
  feedTimer_.stop();
  // The sink stays for the next text: making a new stream costs time at every alert.
  if (sink_) sink_->stop();
  output_ = nullptr;
  playedOutAtMs_ = 0;
}

bool PcmPlayer::isPlaying() const {
  {
    const std::scoped_lock lock(mutex_);
    if (!pending_.isEmpty()) return true;
  }
  return output_ != nullptr && clock_.elapsed() < playedOutAtMs_;
}

void PcmPlayer::setVolume(double volume) {
  volume_ = std::clamp(volume, 0.0, 1.0);
  if (sink_) sink_->setVolume(volume_);
}

void PcmPlayer::markRequest() {
  requestAtMs_ = clock_.elapsed();
  firstBufferMs_ = -1;
}

qint64 PcmPlayer::durationMs(qint64 bytes) const {
  return bytes * 1000 / (static_cast<qint64>(sampleRate_) * kBytesPerSample);
}

}  // namespace korvian
