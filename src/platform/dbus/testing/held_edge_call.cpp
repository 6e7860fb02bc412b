/*
 * Splits one very large bus call into two writes so that the moment of its routing can be chosen.
 * The constructor builds the message and sends it without its final byte; finish() sends that byte
 * together with a question to the bus and reads until both expected replies are in. Once error_ is
 * set, isHeld() is false and a later finish() gives up at once.
 */
#include "platform/dbus/testing/held_edge_call.h"

#include "platform/dbus/testing/edge_message.h"

#include <QElapsedTimer>

#include <algorithm>

namespace korvian::dbus::testing {

namespace {

// Two byte arrays (an array takes at most half the protocol's largest message) filling the
// message to totalBytes.
QByteArray edgeCall(quint32 serial, const QByteArray& service, const QByteArray& path,
                    const QByteArray& interfaceName, const QByteArray& member, qint64 totalBytes) {
  Wire wire = Wire::call(serial, Wire::kNoAutoStart, service, path, interfaceName, member, "ayay");
  const qint64 headerBytes = wire.bytes().size();
  // The 8 bytes are the two arrays' lengths, 4 each.
  const qint64 contentBytes = totalBytes - headerBytes - 8;
  // Rounding down to a multiple of 4 keeps the second length on its 4-byte boundary: 1003 content
  // bytes give 500 and 503.
  const qint64 first = contentBytes / 2 / 4 * 4;
  const qint64 second = contentBytes - first;
  QByteArray& bytes = wire.bytes();
  bytes.reserve(totalBytes);
  wire.u32(static_cast<quint32>(first));
  bytes.append(QByteArray(first, 'e'));
  wire.u32(static_cast<quint32>(second));
  bytes.append(QByteArray(second, 'e'));
  return wire.body();
}

}  // namespace

HeldEdgeCall::HeldEdgeCall(const QString& address, const QString& service, const QString& path,
                           const QString& interfaceName, const QString& member)
    : connection_(address) {
  if (!connection_.isOpen()) return;
  const QByteArray edge = edgeCall(2, service.toUtf8(), path.toUtf8(), interfaceName.toUtf8(),
                                   member.toUtf8(), kProtocolMaxMessageBytes - 8);
  connection_.write(edge.first(edge.size() - 1));
}

bool HeldEdgeCall::finish(int ceilingMs) {
  if (!isHeld()) return false;
  if (!connection_.write(QByteArray(1, 'e') + busQuestion(3, "GetId"))) return false;
  // Hello's answer, then GetId's: the edge call before it has been routed.
  QElapsedTimer clock;
  clock.start();
  for (int replies = 0; replies < 2;) {
    // The ceiling covers the whole exchange, so each read gets only what is left of it, and zero
    // once it has passed.
    const auto message = connection_.read(static_cast<int>(std::max<qint64>(ceilingMs - clock.elapsed(), 0)));
    if (!message) {
      error_ = connection_.error().isEmpty() ? QStringLiteral("the bus did not answer") : connection_.error();
      return false;
    }
    if (message->type == Wire::kError) {
      error_ = QStringLiteral("the bus refused a call");
      return false;
    }
    // Signals, such as the NameAcquired the bus sends after Hello, are read past without counting.
    if (message->type == Wire::kMethodReturn) ++replies;
  }
  return true;
}

}  // namespace korvian::dbus::testing
