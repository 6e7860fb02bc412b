/*
 * Speaks the D-Bus protocol over a plain socket, without the bus library. Wire lays a message out
 * byte by byte: call() or methodReturn() writes the header, the caller appends arguments that
 * match the signature, and body() fills in the length and hands out the bytes. RawBusConnection
 * authenticates and says Hello in its constructor, after which write() sends bytes as they are and
 * read() cuts whole messages out of what has arrived. A failure of the connection leaves its
 * reason in error_.
 */
#include "platform/dbus/testing/raw_bus_connection.h"

#include "platform/dbus/testing/edge_message.h"

#include <QElapsedTimer>

#include <algorithm>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvian::dbus::testing {

namespace {

// Header fields.
constexpr char kPathField = 1;
constexpr char kInterfaceField = 2;
constexpr char kMemberField = 3;
constexpr char kReplySerialField = 5;
constexpr char kDestinationField = 6;
// Only read here, never written: the bus itself puts the sender on the messages it delivers.
constexpr char kSenderField = 7;
constexpr char kSignatureField = 8;

// Rounds up to the next multiple: 13 becomes 16 for a boundary of 8, and 16 stays 16.
qsizetype aligned(qsizetype at, int boundary) { return (at + boundary - 1) / boundary * boundary; }

}  // namespace

// Little-endian mark, type, flags and protocol version, then three numbers: body length at byte 4,
// serial at 8, length of the field array at 12. The two lengths are zero until body() and
// endHeader() fill them in.
Wire::Wire(char type, quint32 serial, char flags) {
  byte('l');
  byte(type);
  byte(flags);
  byte(1);
  u32(0);
  u32(serial);
  u32(0);
}

Wire Wire::call(quint32 serial, char flags, const QByteArray& service, const QByteArray& path,
                const QByteArray& interfaceName, const QByteArray& member, const QByteArray& bodySignature) {
  Wire wire(kMethodCall, serial, flags);
  wire.field(kPathField, 'o', path);
  wire.field(kInterfaceField, 's', interfaceName);
  wire.field(kMemberField, 's', member);
  wire.field(kDestinationField, 's', service);
  if (!bodySignature.isEmpty()) wire.field(kSignatureField, 'g', bodySignature);
  wire.endHeader();
  return wire;
}

Wire Wire::methodReturn(quint32 serial, quint32 replySerial, const QByteArray& destination,
                        const QByteArray& bodySignature) {
  Wire wire(kMethodReturn, serial, 0);
  // Written by hand because field() handles only texts and signatures. The code and the signature
  // take four bytes, so the number follows without padding.
  wire.align(8);
  wire.byte(kReplySerialField);
  wire.signature("u");
  wire.u32(replySerial);
  wire.field(kDestinationField, 's', destination);
  if (!bodySignature.isEmpty()) wire.field(kSignatureField, 'g', bodySignature);
  wire.endHeader();
  return wire;
}

// Counts from the start of the message. This suits the body too, as endHeader() makes it begin at
// a multiple of 8.
void Wire::align(int boundary) {
  while (bytes_.size() % boundary != 0) bytes_.append('\0');
}

void Wire::byte(char value) { bytes_.append(value); }

void Wire::u32(quint32 value) {
  align(4);
  for (int shift = 0; shift < 32; shift += 8) bytes_.append(static_cast<char>((value >> shift) & 0xff));
}

// The length leaves out the closing zero: "abc" is 3 as four bytes, the three letters, then 0.
void Wire::text(const QByteArray& value) {
  u32(static_cast<quint32>(value.size()));
  bytes_.append(value);
  bytes_.append('\0');
}

// Unlike a text, the length is a single byte, so nothing needs aligning, but a signature can have
// at most 255 characters.
void Wire::signature(const QByteArray& value) {
  byte(static_cast<char>(value.size()));
  bytes_.append(value);
  bytes_.append('\0');
}

void Wire::setU32At(qsizetype at, quint32 value) {
  for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Returns the whole message, header included. The length is measured at this call, so it must be
// called again once more arguments are appended.
QByteArray& Wire::body() {
  setU32At(4, static_cast<quint32>(bytes_.size() - headerBytes_));
  return bytes_;
}

// A header field: its code and a variant of one basic type.
void Wire::field(char code, char type, const QByteArray& value) {
  align(8);
  byte(code);
  signature(QByteArray(1, type));
  if (type == 'g') {
    signature(value);
  } else {
    text(value);
  }
}

void Wire::endHeader() {
  // Measured before the padding, which belongs to neither length: fields that end at byte 61 give
  // 45, and the body starts at 64.
  setU32At(12, static_cast<quint32>(bytes_.size() - kFixedHeaderBytes));
  align(8);
  headerBytes_ = bytes_.size();
}

QByteArray busQuestion(quint32 serial, const QByteArray& member) {
  return Wire::call(serial, 0, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", member, {})
      .body();
}

quint32 u32At(const QByteArray& bytes, qsizetype at) {
  quint32 value = 0;
  // Without the cast to unsigned, a byte from 0x80 up would be sign-extended and overwrite the
  // higher bytes.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<quint8>(bytes[at + i]);
  return value;
}

RawBusConnection::RawBusConnection(const QString& address) {
  const QString prefix = QStringLiteral("unix:path=");
  if (!address.startsWith(prefix)) {
    error_ = QStringLiteral("not a socket path: %1").arg(address);
    return;
  }
  sockaddr_un target{};
  target.sun_family = AF_UNIX;
  const QByteArray socketPath = address.mid(prefix.size()).toLocal8Bit();
  // A path that just fills the array is refused too, as its closing zero would not fit.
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
  // The zero byte must come before the first command. The user id goes as the hex of its decimal
  // digits: 1000 is sent as 31303030.
  if (!write(auth)) return;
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
  // The bus sends no messages before BEGIN, so nothing is lost here, and from now on the buffer
  // holds only messages.
  read_.clear();
  // Hello has to be the first message on a connection. Its answer is not awaited here but comes
  // out of read() like any other message.
  write("BEGIN\r\n" + busQuestion(1, "Hello"));
}

RawBusConnection::~RawBusConnection() {
  if (socket_ >= 0) ::close(socket_);
}

bool RawBusConnection::write(const QByteArray& bytes) {
  const char* data = bytes.constData();
  qint64 left = bytes.size();
  while (left > 0) {
    // The socket blocks, so a bus that stops reading holds this call. MSG_NOSIGNAL makes a closed
    // connection an error instead of a signal that would end the process.
    const ssize_t written = ::send(socket_, data, static_cast<size_t>(left), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error_ = QStringLiteral("cannot write to the bus: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
    data += written;
    left -= written;
  }
  return true;
}

// Empty both when the time is up and when the bus has closed the connection; only the latter sets
// error_. A message already buffered is returned without waiting, and bytes beyond it stay for the
// next call.
std::optional<RawBusConnection::Message> RawBusConnection::read(int waitMs) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    // A whole message: its fixed header, the field array padded to 8, and the body.
    if (read_.size() >= Wire::kFixedHeaderBytes) {
      const qsizetype fieldsEnd = Wire::kFixedHeaderBytes + u32At(read_, 12);
      const qsizetype headerEnd = aligned(fieldsEnd, 8);
      // With 45 bytes of fields and a body of 8, the fields end at 61, the body starts at 64 and
      // the message ends at 72.
      const qsizetype total = headerEnd + u32At(read_, 4);
      if (read_.size() >= total) {
        Message message;
        message.type = read_[1];
        message.serial = u32At(read_, 8);
        message.body = read_.mid(headerEnd, total - headerEnd);
        // Runs to the end of the fields, not of the header, so that the final padding is not taken
        // for another field.
        for (qsizetype at = Wire::kFixedHeaderBytes; at < fieldsEnd;) {
          at = aligned(at, 8);
          const char code = read_[at];
          const char type = read_[at + 2];
          at += 4;  // code, signature length, type, its end
          if (type == 'g') {
            // Skips the length byte, the signature and its closing zero.
            at += 2 + static_cast<quint8>(read_[at]);
          } else if (type == 'u') {
            at = aligned(at, 4) + 4;
          } else {
            at = aligned(at, 4);
            const quint32 length = u32At(read_, at);
            const QByteArray value = read_.mid(at + 4, length);
            if (code == kSenderField) message.sender = value;
            if (code == kMemberField) message.member = value;
            at += 4 + length + 1;
          }
        }
        read_.remove(0, total);
        return message;
      }
    }
    // Time is counted from the start of the call, so a message that arrives in pieces does not
    // extend the wait.
    const qint64 left = waitMs - clock.elapsed();
    pollfd readable{socket_, POLLIN, 0};
    // Never below zero, because poll() takes a negative time as no limit.
    if (::poll(&readable, 1, static_cast<int>(std::max<qint64>(left, 0))) <= 0) return std::nullopt;
    char chunk[4096];
    const ssize_t got = ::read(socket_, chunk, sizeof chunk);
    if (got <= 0) {
      error_ = QStringLiteral("the bus closed the connection");
      return std::nullopt;
    }
    read_.append(chunk, got);
  }
}

}  // namespace korvian::dbus::testing
