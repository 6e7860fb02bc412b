#pragma once

#include <QDateTime>

namespace korvian {

// Source of the current time. Everything whose behaviour depends on the time takes a Clock, so
// tests can pin it.
class Clock {
 public:
  virtual ~Clock() = default;
  // Local wall-clock time.
  virtual QDateTime now() const = 0;
  // Milliseconds from a fixed start, never going backwards (the tick count).
  virtual qint64 tickMs() const = 0;
};

// The machine's clock.
class SystemClock final : public Clock {
 public:
  QDateTime now() const override;
  qint64 tickMs() const override;
};

// A clock that stands still until a test moves it.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(QDateTime start) : now_(std::move(start)) {}
  QDateTime now() const override { return now_; }
  qint64 tickMs() const override { return tick_; }
  void set(const QDateTime& time) { now_ = time; }
  void advanceMs(qint64 ms) {
    now_ = now_.addMSecs(ms);
    tick_ += ms;
  }

 private:
  QDateTime now_;
  qint64 tick_ = 0;
};

// The clock the program uses unless a caller passes another.
const Clock& systemClock();

}  // namespace korvian
