/*
 * Carries a termination signal out of its handler into Qt: the handler writes the number as one
 * byte into a pipe, and the notifier on the read end lets the event loop read it back and emit it.
 */
#include "platform/session/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace korvian {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

int signalPipe[2] = {-1, -1};

extern "C" void writeSignalNumber(int signalNumber) {
  const unsigned char number = static_cast<unsigned char>(signalNumber);
  // write may change errno under the interrupted code, so it is put back.
  const int savedErrno = errno;
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
  errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  // Non-blocking, so a full pipe cannot hang the handler and readPending ends once the pipe is
  // empty.
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
  struct sigaction action {};
  action.sa_handler = writeSignalNumber;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signalNumber : kSignals) ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  if (notifier_ == nullptr) return;
  // Reset before the pipe closes, so later signals no longer reach a handler that needs it.
  for (int signalNumber : kSignals) std::signal(signalNumber, SIG_DFL);
  delete notifier_;
  ::close(signalPipe[0]);
  ::close(signalPipe[1]);
  signalPipe[0] = signalPipe[1] = -1;
}

void TerminationSignals::readPending() {
  unsigned char number = 0;
  while (::read(signalPipe[0], &number, 1) == 1) emit received(number);
}

}  // namespace korvian
