#pragma once

// Connections to a loopback port made the way another local process makes them: with plain
// sockets, so that they stand in the listener's queue before the program's events run.

#include "common/testing/suite_time.h"

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <deque>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvian::testing {

// One connection; connected() once the kernel has it, accepted or not.
class LoopbackConnection {
 public:
  // Waits at most waitMs for the connection to stand.
  explicit LoopbackConnection(quint16 port, int waitMs = eventWaitMs())
      : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
    if (fd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      connected_ = true;
      return;
    }
    if (errno != EINPROGRESS) return;
    pollfd writable{fd_, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    connected_ = ::poll(&writable, 1, waitMs) == 1 && ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
                 error == 0;
  }
  // Closed with a reset, so that no port of a flood waits out TIME_WAIT.
  ~LoopbackConnection() {
    if (fd_ < 0) return;
    const linger reset{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(fd_);
  }
  LoopbackConnection(const LoopbackConnection&) = delete;
  LoopbackConnection& operator=(const LoopbackConnection&) = delete;

  bool connected() const { return connected_; }
  // True when all bytes went into the kernel's buffer.
  bool send(const QByteArray& bytes) const {
    return connected_ && ::send(fd_, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) == bytes.size();
  }
  // False once the other end closed or reset the connection.
  bool open() const {
    char byte = 0;
    const ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return connected_ && (n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)));
  }

 private:
  int fd_;
  bool connected_ = false;
};

// A local process that opens connections to a port as fast as it can and holds them, played by
// a thread: up to kHeld at once (then its oldest goes), at most kMost in all, until it is
// destroyed.
class ConnectFlood {
 public:
  static constexpr std::size_t kHeld = 200;
  static constexpr int kMost = 200000;

  explicit ConnectFlood(quint16 port) : thread_([this, port] { flood(port); }) {}
  ~ConnectFlood() {
    stop_ = true;
    thread_.join();
  }
  ConnectFlood(const ConnectFlood&) = delete;
  ConnectFlood& operator=(const ConnectFlood&) = delete;

  // How many connections stood so far.
  int opened() const { return opened_; }

 private:
  void flood(quint16 port) {
    std::deque<LoopbackConnection> held;
    for (int tries = 0; !stop_ && tries < kMost; ++tries) {
      if (held.size() >= kHeld) held.pop_front();
      held.emplace_back(port, 100);
      if (held.back().connected()) ++opened_;
    }
  }

  std::atomic<bool> stop_{false};
  std::atomic<int> opened_{0};
  // Last: it starts once the rest is made.
  std::thread thread_;
};

}  // namespace korvian::testing
