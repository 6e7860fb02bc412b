/*
 * Estimates a message's size by adding up its arguments, without marshalling them, and builds the
 * error for one over the limit. estimatedSize() calls sizeOf() on each argument, which calls
 * itself for what variants, maps and lists contain. The message header is not counted.
 */
#include "platform/dbus/message_size.h"

#include "platform/dbus/bus_errors.h"

#include <QAssociativeIterable>
#include <QDBusVariant>
#include <QSequentialIterable>
#include <QStringView>

namespace korvian::dbus {

namespace {

constexpr qint64 kLengthBytes = 4;

// The text's length in UTF-8, without making the UTF-8 copy (a large message's text would be
// held twice more while it is counted).
qint64 utf8Length(QStringView text) {
  qint64 bytes = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800) {
      bytes += 2;
    } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      bytes += 4;
      // Skips the low half of the pair, which would otherwise count as a lone surrogate and make 5
      // bytes of 4.
      ++i;
    } else if (QChar::isSurrogate(unit)) {
      bytes += 1;  // a lone surrogate goes as '?'
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

qint64 sizeOf(const QVariant& value) {
  const QMetaType type = value.metaType();
  switch (type.id()) {
    case QMetaType::QString:
      return kLengthBytes + utf8Length(*static_cast<const QString*>(value.constData())) + 1;
    case QMetaType::QByteArray:
      return kLengthBytes + value.toByteArray().size();
    default:
      break;
  }
  if (type == QMetaType::fromType<QDBusVariant>()) {
    return sizeOf(qvariant_cast<QDBusVariant>(value).variant()) + kLengthBytes;
  }
  if (value.canConvert<QAssociativeIterable>()) {
    qint64 bytes = kLengthBytes;
    const auto map = value.value<QAssociativeIterable>();
    for (auto entry = map.begin(); entry != map.end(); ++entry) {
      bytes += sizeOf(entry.key()) + sizeOf(entry.value());
    }
    return bytes;
  }
  if (value.canConvert<QSequentialIterable>()) {
    // The list's length comes first, then its elements: a QStringList of "ab" and "c" counts 4 +
    // (4 + 2 + 1) + (4 + 1 + 1) = 17, an empty one 4.
    qint64 bytes = kLengthBytes;
    for (const QVariant& element : value.value<QSequentialIterable>()) bytes += sizeOf(element);
    return bytes;
  }
  // Numbers end up here, a qint32 as 4. An invalid variant has a type of size 0 and counts 1.
  return std::max<qint64>(type.sizeOf(), 1);
}

}  // namespace

qint64 estimatedSize(const QDBusMessage& message) {
  qint64 bytes = 0;
  for (const QVariant& argument : message.arguments()) bytes += sizeOf(argument);
  return bytes;
}

QDBusMessage tooLargeReply(const QDBusMessage& message, qint64 bytes) {
  // The error goes to the sender of message, so message has to be the call that is refused.
  return message.createErrorReply(
      QString::fromLatin1(kTooLargeErrorName),
      QStringLiteral("%1 bytes are more than the limit of %2 bytes of a bus message")
          .arg(bytes)
          .arg(kMaxMessageBytes));
}

}  // namespace korvian::dbus
