/*
 * Checks estimatedSize() on texts of each UTF-8 length and on broken surrogates, taking the
 * expected size from Qt's own toUtf8() so that the hand-written count is held against it.
 */
#include "platform/dbus/message_size.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>

#include <gtest/gtest.h>

namespace korvian::dbus {
namespace {

// A text counts as its UTF-8 bytes on the wire, with its length and its terminating zero.
TEST(MessageSizeTest, ATextCountsItsBytesInUtf8) {
  const struct {
    const char* name;
    QString text;
  } cases[] = {
      {"ASCII", QStringLiteral("Vaduz")},
      {"two-byte letters", QStringLiteral("Straße nach Zürich")},
      {"three-byte letters", QStringLiteral("東京 €")},
      {"a pair of surrogates", QString::fromUtf8("Karte \xF0\x9F\x97\xBA")},
      {"a lone surrogate", QString(QChar(0xD83D)) + QStringLiteral("x")},
      {"a lone surrogate at the end", QStringLiteral("x") + QChar(0xD83D)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDBusMessage message = QDBusMessage::createMethodCall("org.korvian.Probe", "/p", "i", "m");
    message << c.text << QVariant::fromValue(QDBusVariant(c.text));
    const qint64 wire = c.text.toUtf8().size() + 4 + 1;
    // The text is sent plain and inside a variant, which adds 4: "Vaduz" gives 5 + 4 + 1 = 10 on
    // its own, so 10 + 10 + 4 = 24.
    EXPECT_EQ(estimatedSize(message), wire + wire + 4);
  }
}

}  // namespace
}  // namespace korvian::dbus
