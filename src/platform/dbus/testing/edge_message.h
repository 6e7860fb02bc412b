#pragma once

// A method call whose size lies at the protocol's edge: the bus takes it, then adds the sender's
// name, and the receiver's libdbus finds it longer than any message may be and closes its
// connection.

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

namespace korvian::dbus::testing {

// DBUS_MAXIMUM_MESSAGE_LENGTH.
inline constexpr qsizetype kProtocolMaxMessageBytes = 128 * 1024 * 1024;

// An array holds at most 64 MiB (DBUS_MAXIMUM_ARRAY_LENGTH): the call carries two byte arrays.
// The bytes of a method call to `service` with two byte arrays of `payload` bytes together, as
// libdbus marshals it: the fixed header, the header fields (path, destination, interface,
// member, signature "ayay"; each field starts on 8 bytes), the padding to 8 and the body (each
// array's length before its bytes, the first array's bytes a multiple of 4).
inline qsizetype byteArraysCallBytes(const QString& service, const QString& path, const QString& interfaceName,
                                     const QString& member, qsizetype payload) {
  const auto textField = [](const QString& text) { return 8 + text.toUtf8().size() + 1; };
  constexpr qsizetype kSignatureField = 4 + 6;  // code and "g", then "ayay"
  qsizetype end = 16;                           // fixed header and the fields' length
  bool first = true;
  for (const qsizetype field : {textField(path), textField(service), textField(interfaceName), textField(member),
                                kSignatureField}) {
    if (!first) end = (end + 7) & ~qsizetype(7);
    first = false;
    end += field;
  }
  const qsizetype header = (end + 7) & ~qsizetype(7);
  return header + 4 + 4 + payload;
}

// Sends, without waiting for an answer, a call of `bytes` bytes in all to the object at `path`
// of `service`. The call's data is let go as soon as it is sent.
inline bool sendCallOfSize(QDBusConnection sender, const QString& service, const QString& path, qsizetype bytes) {
  const QString interfaceName = QStringLiteral("org.korvian.Testing.Edge");
  const QString member = QStringLiteral("Take");
  const qsizetype payload = bytes - byteArraysCallBytes(service, path, interfaceName, member, 0);
  const qsizetype firstPart = (payload / 2) & ~qsizetype(3);
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interfaceName, member);
  call << QByteArray(firstPart, 'e') << QByteArray(payload - firstPart, 'e');
  call.setAutoStartService(false);
  return sender.send(call);
}

}  // namespace korvian::dbus::testing
