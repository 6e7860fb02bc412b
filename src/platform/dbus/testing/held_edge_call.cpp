#include "platform/dbus/testing/held_edge_call.h"

#include "platform/dbus/testing/edge_message.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvian::dbus::testing {

namespace {

constexpr char kMethodCall = 1;
constexpr char kMethodReturn = 2;
constexpr char kError = 3;
constexpr char kNoAutoStart = 0x2;
constexpr int kFixedHeaderBytes = 16;

// A message in the little-endian wire format, built from its start.
class Wire {
 public:
  void align(int boundary) {
    while (bytes_.size() % boundary != 0) bytes_.append('\0');
  }
  void byte(char value) { bytes_.append(value); }
  void u32(quint32 value) {
    align(4);
    for (int shift = 0; shift < 32; shift += 8) bytes_.append(static_cast<char>((value >> shift) & 0xff));
  }
  void text(const QByteArray& value) {
    u32(static_cast<quint32>(value.size()));
    bytes_.append(value);
    bytes_.append('\0');
  }
  void signature(const QByteArray& value) {
    byte(static_cast<char>(value.size()));
    bytes_.append(value);
    bytes_.append('\0');
  }
  // A header field: its code and a variant of one basic type.
  void field(char code, char type, const QByteArray& value) {
    align(8);
    byte(code);
    signature(QByteArray(1, type));
    if (type == 'g') {
      signature(value);
    } else {
      text(value);
    }
  }
  void setU32At(qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
  }
  QByteArray& bytes() { return bytes_; }

 private:
  QByteArray bytes_;
};

// The header of a call, up to where its body starts; the body's length is set later.
Wire callHeader(quint32 serial, char flags, const QByteArray& service, const QByteArray& path,
                const QByteArray& interfaceName, const QByteArray& member,
                const QByteArray& bodySignature) {
  Wire wire;
  wire.byte('l');
  wire.byte(kMethodCall);
  wire.byte(flags);
  wire.byte(1);
  wire.u32(0);
  wire.u32(serial);
  wire.u32(0);
  wire.field(1, 'o', path);
  wire.field(2, 's', interfaceName);
  wire.field(3, 's', member);
  wire.field(6, 's', service);
  if (!bodySignature.isEmpty()) wire.field(8, 'g', bodySignature);
  wire.setU32At(12, static_cast<quint32>(wire.bytes().size() - kFixedHeaderBytes));
  wire.align(8);
  return wire;
}

QByteArray busQuestion(quint32 serial, const QByteArray& member) {
  return callHeader(serial, 0, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                    "org.freedesktop.DBus", member, {})
      .bytes();
}

// Two byte arrays (an array takes at most half the protocol's largest message) filling the
// message to totalBytes.
QByteArray edgeCall(quint32 serial, const QByteArray& service, const QByteArray& path,
                    const QByteArray& interfaceName, const QByteArray& member, qint64 totalBytes) {
  Wire wire = callHeader(serial, kNoAutoStart, service, path, interfaceName, member, "ayay");
  const qint64 headerBytes = wire.bytes().size();
  const qint64 contentBytes = totalBytes - headerBytes - 8;
  const qint64 first = contentBytes / 2 / 4 * 4;
  const qint64 second = contentBytes - first;
  wire.setU32At(4, static_cast<quint32>(totalBytes - headerBytes));
  QByteArray& bytes = wire.bytes();
  bytes.reserve(totalBytes);
  wire.u32(static_cast<quint32>(first));
  bytes.append(QByteArray(first, 'e'));
  wire.u32(static_cast<quint32>(second));
  bytes.append(QByteArray(second, 'e'));
  return bytes;
}

quint32 u32At(const QByteArray& bytes, qsizetype at) {
  quint32 value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<quint8>(bytes[at + i]);
  return value;
}

}  // namespace

HeldEdgeCall::HeldEdgeCall(const QString& address, const QString& service, const QString& path,
                           const QString& interfaceName, const QString& member) {
  const QString prefix = QStringLiteral("unix:path=");
  if (!address.startsWith(prefix)) {
    error_ = QStringLiteral("not a socket path: %1").arg(address);
    return;
  }
  sockaddr_un target{};
  target.sun_family = AF_UNIX;
  const QByteArray socketPath = address.mid(prefix.size()).toLocal8Bit();
  if (socketPath.size() >= static_cast<qsizetype>(sizeof target.sun_path)) {
    error_ = QStringLiteral("socket path too long");
    return;
  }
  std::memcpy(target.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
  socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0 || ::connect(socket_, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    error_ = QStringLiteral("cannot connect: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return;
  }
  // The bus knows this process's user from the socket; the name must be that user's.
  const QByteArray auth = QByteArray(1, '\0') + "AUTH EXTERNAL " +
                          QByteArray::number(::getuid()).toHex() + "\r\n";
  if (!writeAll(auth.constData(), auth.size())) return;
  while (!read_.contains("\r\n")) {
    pollfd readable{socket_, POLLIN, 0};
    char chunk[256];
    const ssize_t got =
        ::poll(&readable, 1, edgeDeliveryCeilingMs()) > 0 ? ::read(socket_, chunk, sizeof chunk) : -1;
    if (got <= 0) {
      error_ = QStringLiteral("no answer to the authentication");
      return;
    }
    read_.append(chunk, got);
  }
  if (!read_.startsWith("OK ")) {
    error_ = QStringLiteral("authentication refused: %1").arg(QString::fromLatin1(read_.trimmed()));
    return;
  }
  read_.clear();
  const QByteArray begin = "BEGIN\r\n" + busQuestion(1, "Hello");
  if (!writeAll(begin.constData(), begin.size())) return;
  const QByteArray edge = edgeCall(2, service.toUtf8(), path.toUtf8(), interfaceName.toUtf8(),
                                   member.toUtf8(), kProtocolMaxMessageBytes - 8);
  writeAll(edge.constData(), edge.size() - 1);
}

HeldEdgeCall::~HeldEdgeCall() {
  if (socket_ >= 0) ::close(socket_);
}

bool HeldEdgeCall::finish(int ceilingMs) {
  if (!isHeld()) return false;
  const QByteArray rest = QByteArray(1, 'e') + busQuestion(3, "GetId");
  // Hello's answer, then GetId's: the edge call before it has been routed.
  return writeAll(rest.constData(), rest.size()) && readReplies(2, ceilingMs);
}

bool HeldEdgeCall::writeAll(const char* data, qint64 bytes) {
  while (bytes > 0) {
    const ssize_t written = ::send(socket_, data, static_cast<size_t>(bytes), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error_ = QStringLiteral("cannot write to the bus: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
    data += written;
    bytes -= written;
  }
  return true;
}

bool HeldEdgeCall::readReplies(int count, int ceilingMs) {
  QElapsedTimer clock;
  clock.start();
  while (repliesRead_ < count) {
    // A whole message: its fixed header, the field array padded to 8, and the body.
    if (read_.size() >= kFixedHeaderBytes) {
      const qint64 headerEnd = (kFixedHeaderBytes + u32At(read_, 12) + 7) / 8 * 8;
      const qint64 total = headerEnd + u32At(read_, 4);
      if (read_.size() >= total) {
        if (read_[1] == kError) {
          error_ = QStringLiteral("the bus refused a call");
          return false;
        }
        if (read_[1] == kMethodReturn) ++repliesRead_;
        read_.remove(0, total);
        continue;
      }
    }
    const qint64 left = ceilingMs - clock.elapsed();
    pollfd readable{socket_, POLLIN, 0};
    char chunk[4096];
    const ssize_t got = left > 0 && ::poll(&readable, 1, static_cast<int>(left)) > 0
                            ? ::read(socket_, chunk, sizeof chunk)
                            : -1;
    if (got <= 0) {
      error_ = QStringLiteral("the bus did not answer");
      return false;
    }
    read_.append(chunk, got);
  }
  return true;
}

}  // namespace korvian::dbus::testing
