#pragma once

#include <QObject>

class QSocketNotifier;

namespace korvian {

// SIGTERM, SIGHUP and SIGINT as a Qt signal on the main thread: the handler only writes the
// signal number into a pipe that the event loop watches. One object per process.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 Q_SIGNALS:
  void received(int signalNumber);

 private:
  void readPending();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace korvian
