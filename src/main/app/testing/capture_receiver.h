#pragma once

// A receiver for program-level tests: a PTY linked as a COM port of the virtual port folder (or
// at a path of its own) that sends a capture once, a piece per tick of its own timer, as a
// serial line brings it. Bytes the line does not take now (nobody reads the port yet) are sent
// on the next tick. A receiver may be held back until something else has happened (a second
// receiver after the first one's fix), or send its capture again and again, a receiver that stays
// on however long a loaded machine takes over the row.

#include "main/gps/testing/pty_reads.h"
#include "platform/serial/port_table.h"
#include "platform/serial/pty_port.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

#include <unistd.h>

namespace korvian::testing {

class CaptureReceiver {
 public:
  CaptureReceiver(const ComPortTabelle& table, int comNr, QByteArray data, qsizetype piece = kPiece)
      : CaptureReceiver(table.virtuellerPortPfad(comNr), std::move(data), piece) {}

  // The PTY linked at `link`, a path of the user's choosing.
  CaptureReceiver(const QString& link, QByteArray data, qsizetype piece = kPiece)
      : data_(std::move(data)), piece_(piece) {
    endpoint_ = PtyEndpunkt::anlegen(link, &error_);
    if (!endpoint_) return;
    nichtBlockierend(endpoint_->master());
    QObject::connect(&tick_, &QTimer::timeout, [this] { send(); });
    tick_.start(kTickMs);
  }

  bool ready() const { return endpoint_ != nullptr; }
  const QString& error() const { return error_; }
  // The whole capture went onto the line.
  bool sent() const { return position_ >= data_.size(); }
  // More to send once the line has sent what it had.
  void add(const QByteArray& more) { data_ += more; }
  // Sends nothing until `ready` holds.
  void holdUntil(std::function<bool()> ready) { ready_ = std::move(ready); }
  // Once the whole capture went onto the line, it goes again from its start.
  void repeat() { repeat_ = true; }

 private:
  // About a 38400 baud line.
  static constexpr qsizetype kPiece = 256;
  static constexpr int kTickMs = 60;

  void send() {
    masterLeeren(endpoint_->master());  // what the program writes to its receiver
    if (sent() && repeat_ && !data_.isEmpty()) position_ = 0;
    if (sent() || (ready_ && !ready_())) return;
    const qsizetype size = std::min(piece_, data_.size() - position_);
    const ssize_t written = ::write(endpoint_->master(), data_.constData() + position_, static_cast<size_t>(size));
    if (written > 0) position_ += written;
  }

  QByteArray data_;
  qsizetype piece_;
  qsizetype position_ = 0;
  std::function<bool()> ready_;
  bool repeat_ = false;
  QString error_;
  std::unique_ptr<PtyEndpunkt> endpoint_;
  QTimer tick_;
};

}  // namespace korvian::testing
