#pragma once

// A connection to a bus written and read by hand in the wire format (little-endian), for a test
// that must do at a step of its choosing what a bus library does at once: hold a call by its last
// byte, or hold back the answer to a call it was sent.

#include <QByteArray>
#include <QString>

#include <optional>

namespace korvian::dbus::testing {

// A message in the wire format, built from its start.
class Wire {
 public:
  static constexpr char kMethodCall = 1;
  static constexpr char kMethodReturn = 2;
  static constexpr char kError = 3;
  static constexpr char kNoAutoStart = 0x2;
  static constexpr int kFixedHeaderBytes = 16;

  // The header of a message of that type up to where its body starts, with its fields (a call's
  // path, interface, member and destination; a return's reply serial and destination): the
  // body's length is set by body() or setU32At(4, ...).
  static Wire call(quint32 serial, char flags, const QByteArray& service, const QByteArray& path,
                   const QByteArray& interfaceName, const QByteArray& member, const QByteArray& bodySignature);
  static Wire methodReturn(quint32 serial, quint32 replySerial, const QByteArray& destination,
                           const QByteArray& bodySignature);

  void align(int boundary);
  void byte(char value);
  void u32(quint32 value);
  void text(const QByteArray& value);
  void signature(const QByteArray& value);
  void setU32At(qsizetype at, quint32 value);
  // Sets the body's length to what was written after the header.
  QByteArray& body();
  QByteArray& bytes() { return bytes_; }

 private:
  Wire(char type, quint32 serial, char flags);
  void field(char code, char type, const QByteArray& value);
  void endHeader();

  QByteArray bytes_;
  qsizetype headerBytes_ = 0;
};

// A call to the bus itself ("Hello", "GetId"), without arguments.
QByteArray busQuestion(quint32 serial, const QByteArray& member);
quint32 u32At(const QByteArray& bytes, qsizetype at);

class RawBusConnection {
 public:
  struct Message {
    char type = 0;
    quint32 serial = 0;
    QByteArray sender;
    QByteArray member;
    QByteArray body;
  };

  // Connects to the bus at address ("unix:path=..."), authenticates as this process's user and
  // says Hello (serial 1), whose answer comes as the first message read; error() says what failed.
  explicit RawBusConnection(const QString& address);
  ~RawBusConnection();
  RawBusConnection(const RawBusConnection&) = delete;
  RawBusConnection& operator=(const RawBusConnection&) = delete;

  bool isOpen() const { return socket_ >= 0 && error_.isEmpty(); }
  const QString& error() const { return error_; }

  // False, with the reason in error(), when not all was written.
  bool write(const QByteArray& bytes);
  // The next whole message, waiting at most waitMs for more of it (0: only what has come); none
  // when no whole message came (or, with the reason in error(), the connection failed).
  std::optional<Message> read(int waitMs);

 private:
  int socket_ = -1;
  QByteArray read_;
  QString error_;
};

}  // namespace korvian::dbus::testing
