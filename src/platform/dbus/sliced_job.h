#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

namespace korvian::dbus {

// A long job run in slices on its owner's event loop, so calls of every client are served
// between them: step() runs again and again for at most kSliceMs, then the loop gets its turn,
// until step() returns true; then finished() runs. A job that cannot be cut into steps runs on a
// worker thread with its own database connections instead (as UploadJob does).
class SlicedJob : public QObject {
 public:
  static constexpr int kSliceMs = 25;

  SlicedJob(std::function<bool()> step, std::function<void()> finished, QObject* parent = nullptr);

  void start() { timer_.start(); }
  void cancel() { timer_.stop(); }
  bool isRunning() const { return timer_.isActive(); }

 private:
  void runSlice();

  std::function<bool()> step_;
  std::function<void()> finished_;
  QTimer timer_;
};

}  // namespace korvian::dbus
