/*
 * Runs speech through a queue shared by the main thread and one worker. speak appends a text and
 * wakes the worker, which synthesises it without holding the lock and hands each piece of PCM to
 * the player. mutex_ guards the queue and the flags, and generation_ tells pieces of a stopped
 * text from current ones: stop raises it, so the sink refuses the next piece.
 */
#include "platform/sound/espeak_voice.h"

#include <QCoreApplication>

namespace korvian {

std::unique_ptr<EspeakVoice> EspeakVoice::create(const QString& dataPath, QString* error) {
  auto synthesizer = EspeakSynthesizer::create(dataPath, error);
  if (!synthesizer) return nullptr;
  return std::unique_ptr<EspeakVoice>(new EspeakVoice(std::move(synthesizer)));
}

EspeakVoice::EspeakVoice(std::unique_ptr<EspeakSynthesizer> synthesizer)
    : synthesizer_(std::move(synthesizer)),
      player_(synthesizer_->sampleRate()),
      worker_([this](const std::stop_token& stopToken) { work(stopToken); }) {}

// With the generation raised and the queue empty, a running synthesis aborts at its next piece;
// the stop request then ends the worker's wait, so join does not sit through the remaining texts.
EspeakVoice::~EspeakVoice() {
  {
    const std::scoped_lock lock(mutex_);
    ++generation_;
    texts_.clear();
  }
  worker_.request_stop();
  worker_.join();
}

void EspeakVoice::work(const std::stop_token& stopToken) {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, stopToken, [this] { return !texts_.empty(); });
    if (stopToken.stop_requested()) return;
    const QString text = std::move(texts_.front());
    texts_.pop_front();
    const quint64 generation = generation_;
    synthesizing_ = true;
    // Unlocked because the sink takes the same mutex for each piece, and speak and stop must get
    // in meanwhile.
    lock.unlock();
    const bool ok = synthesizer_->synthesize(text, [this, generation](QByteArrayView pcm) {
      const std::scoped_lock pieceLock(mutex_);
      if (generation != generation_) return false;
      player_.append(pcm);
      return true;
    });
    lock.lock();
    synthesizing_ = false;
    if (generation == generation_) failed_ = !ok;
    changed_.notify_all();
  }
}

SpeakResult EspeakVoice::speak(const QString& text, bool asynchronous) {
  if (text.isEmpty()) {
    stop();
    return {};
  }
  // Taken before the text is queued, which would itself make the voice busy.
  const bool wasIdle = !isSpeaking();
  if (!player_.open()) return {SpeakResult::Status::NoAudioDevice, {}};
  if (wasIdle) player_.markRequest();
  {
    const std::scoped_lock lock(mutex_);
    failed_ = false;
    texts_.push_back(text);
  }
  changed_.notify_all();
  if (asynchronous) return {};
  // Waits as Pause does: events run, so timers tick and notices arrive meanwhile.
  while (isSpeaking()) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const std::scoped_lock lock(mutex_);
  if (failed_) return {SpeakResult::Status::VoiceFailed, {}};
  return {};
}

void EspeakVoice::stop() {
  {
    std::unique_lock lock(mutex_);
    ++generation_;
    texts_.clear();
    // The running synthesis aborts at its next piece.
    changed_.wait(lock, [this] { return !synthesizing_; });
  }
  player_.stop();
}

bool EspeakVoice::busyInWorker() const {
  const std::scoped_lock lock(mutex_);
  return synthesizing_ || !texts_.empty();
}

// The worker is asked first: it appends its pieces before it clears synthesizing_, so a text
// passing from worker to player between the two checks still counts as speaking.
bool EspeakVoice::isSpeaking() const { return busyInWorker() || player_.isPlaying(); }

void EspeakVoice::setVolume(int volume) {
  volume_ = std::clamp(volume, 0, 100);
  player_.setVolume(volume_ / 100.0);
}

bool EspeakVoice::selectVoice(const QString& identifierOrLanguage) {
  return synthesizer_->selectVoice(identifierOrLanguage);
}

}  // namespace korvian
