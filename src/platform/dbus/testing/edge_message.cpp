#include "platform/dbus/testing/edge_message.h"

#include "common/testing/event_wait.h"
#include "platform/dbus/server_host.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCall>

namespace korvian::dbus::testing {

namespace {

// The fixed part of a header: byte order, type, flags, version, body length, serial and the
// length of the field array.
constexpr qint64 kFixedHeaderBytes = 16;
constexpr qint64 kLengthBytes = 4;

qint64 paddedTo8(qint64 bytes) { return (bytes + 7) / 8 * 8; }

// A header field holding a text: its code, the variant's signature ("s" or "o"), the text's
// length, the text and its end. Each field starts at a multiple of 8, and so does the body.
qint64 textField(const QString& text) {
  return paddedTo8(1 + 3 + kLengthBytes + text.toUtf8().size() + 1);
}

// The header of a call that carries the body signature.
qint64 headerBytes(const QString& service, const QString& path, const QString& interfaceName,
                   const QString& member, const QByteArray& signature) {
  const qint64 signatureField = paddedTo8(1 + 3 + 1 + signature.size() + 1);
  return kFixedHeaderBytes + textField(service) + textField(path) + textField(interfaceName) +
         textField(member) + signatureField;
}

QDBusMessage callTo(const QString& service, const QString& path, const QString& interfaceName,
                    const QString& member) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interfaceName, member);
  call.setAutoStartService(false);
  return call;
}

}  // namespace

QDBusMessage callOfTotalBytes(const QString& service, const QString& path,
                              const QString& interfaceName, const QString& member,
                              qint64 totalBytes) {
  // Two arrays, each with its length; the first one's size a multiple of 4, so that the second
  // length follows it without padding.
  const qint64 contentBytes =
      totalBytes - headerBytes(service, path, interfaceName, member, "ayay") - 2 * kLengthBytes;
  const qint64 first = contentBytes / 2 / 4 * 4;
  QDBusMessage call = callTo(service, path, interfaceName, member);
  call << QByteArray(first, 'e') << QByteArray(contentBytes - first, 'e');
  return call;
}

QDBusMessage pathCallOfTotalBytes(const QString& service, const QString& path,
                                  const QString& interfaceName, const QString& member,
                                  qint64 totalBytes) {
  const qint64 pathBytes =
      totalBytes - headerBytes(service, path, interfaceName, member, "o") - kLengthBytes - 1;
  QDBusMessage call = callTo(service, path, interfaceName, member);
  call << QVariant::fromValue(QDBusObjectPath(QLatin1Char('/') + QString(pathBytes - 1, u'p')));
  return call;
}

bool cutByEdgeCall(const QDBusConnection& sender, const QString& service, const QString& path) {
  const QDBusPendingCall edge =
      sender.asyncCall(callOfTotalBytes(service, path, QStringLiteral("org.korvian.Testing.Edge"), QStringLiteral("Take"),
                                        kProtocolMaxMessageBytes - 8),
                       edgeDeliveryCeilingMs());
  return korvian::testing::waitUntil([&] { return edge.isFinished(); }, edgeDeliveryCeilingMs());
}

QString cutOffAndBack(const QDBusConnection& sender, const QDBusConnection& observer, const QString& service,
                      int ceilingMs) {
  QDBusConnectionInterface& names = *observer.interface();
  const uint pid = names.servicePid(service).value();
  const QString ownerBefore = names.serviceOwner(service).value();
  if (pid == 0 || ownerBefore.isEmpty()) return QStringLiteral("the server does not run");
  {
    QDBusPendingCall edge = sender.asyncCall(
        callOfTotalBytes(service, factoryPath(service), QString::fromLatin1(kFactoryInterface),
                         QStringLiteral("CreateObject"), kProtocolMaxMessageBytes - 8),
        ceilingMs);
    if (!korvian::testing::waitUntil([&] { return edge.isFinished(); }, ceilingMs)) {
      return QStringLiteral("the call at the edge was not answered");
    }
  }
  QString owner;
  if (!korvian::testing::waitUntil([&] {
        owner = names.serviceOwner(service).value();
        return !owner.isEmpty() && owner != ownerBefore;
      }, ceilingMs)) {
    return QStringLiteral("the server did not take its name back (owner %1)").arg(owner);
  }
  const uint pidAfter = names.servicePid(service).value();
  return pidAfter == pid ? QString() : QStringLiteral("another process (%1, was %2) holds the name").arg(pidAfter).arg(pid);
}

}  // namespace korvian::dbus::testing
