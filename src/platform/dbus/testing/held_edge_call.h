#pragma once

// A call at the protocol's edge (edge_message.h) that the bus holds back: it is written on a
// connection of its own, all but its last byte, so the bus has read nearly all of it and routes
// nothing yet. finish() writes that byte, and the call follows at once whatever was queued for its
// receiver meanwhile (while that receiver is stopped, say), without the seconds the bus takes to
// read 128 MiB.

#include "platform/dbus/testing/raw_bus_connection.h"

#include <QString>

namespace korvian::dbus::testing {

class HeldEdgeCall {
 public:
  // Connects to the bus at address ("unix:path=...") and writes the call of member of the
  // object at path of service, all but its last byte; error() says what failed.
  HeldEdgeCall(const QString& address, const QString& service, const QString& path,
               const QString& interfaceName, const QString& member);
  HeldEdgeCall(const HeldEdgeCall&) = delete;
  HeldEdgeCall& operator=(const HeldEdgeCall&) = delete;

  bool isHeld() const { return connection_.isOpen() && error_.isEmpty(); }
  const QString& error() const { return error_.isEmpty() ? connection_.error() : error_; }

  // Writes the last byte, and returns once the bus has routed the call (it answers a question
  // sent behind it); false, with the reason in error(), when that did not happen within
  // ceilingMs.
  bool finish(int ceilingMs);

 private:
  RawBusConnection connection_;
  QString error_;
};

}  // namespace korvian::dbus::testing
