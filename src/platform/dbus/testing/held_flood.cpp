/*
 * Measures and checks how a server creates an object while large calls crowd its connection. The
 * order rests on signals to the server process: it is stopped, the bus is given flood calls, the
 * CreateObject and more flood calls, and only then does the process go on. After each batch
 * routed() waits for the bus to have taken it, which fixes the order across the two sending
 * connections. objectMadeUnderFloodFails() builds on that and then tries the new object.
 */
#include "platform/dbus/testing/held_flood.h"

#include "common/testing/event_wait.h"
#include "platform/dbus/server_host.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <csignal>

namespace korvian::dbus::testing {

namespace {

constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";

// Returns once the bus has taken and routed everything the connection sent before: the bus
// answers a connection's calls in the order they came.
bool routed(QDBusConnection connection, int ceilingMs) {
  const QDBusMessage question = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
  return connection.call(question, QDBus::Block, ceilingMs).type() ==
         QDBusMessage::ReplyMessage;
}

// Whether the process is stopped by a signal ("T" in its status).
bool stopped(uint pid) {
  QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = status.readAll();
  // The process name in parentheses may itself hold a parenthesis, so the last one is sought: in
  // "7 (a) b) T 1" the state stands two characters after it.
  const qsizetype nameEnd = line.lastIndexOf(')');
  return nameEnd >= 0 && line.mid(nameEnd + 2, 1) == "T";
}

}  // namespace

CreateUnderFlood createUnderFlood(QDBusConnection newcomer, QDBusConnection flooder,
                                  const FloodTarget& target, const QString& className,
                                  int ceilingMs) {
  CreateUnderFlood result;
  const uint pid = newcomer.interface()->servicePid(target.service).value();
  // A pid of 0 must not reach kill(), which would then stop the caller's own process group. On
  // this return the reply stays invalid and ms stays -1.
  if (pid == 0 || ::kill(static_cast<pid_t>(pid), SIGSTOP) != 0) return result;
  // The stop may take effect only after kill() has returned. No path from here to SIGCONT returns
  // early, since that would leave the server stopped.
  korvian::testing::waitUntil([&] { return stopped(pid); }, ceilingMs);
  const QString text(kFloodTextChars, u'f');
  const auto sendFlood = [&](int calls) {
    for (int i = 0; i < calls; ++i) {
      QDBusMessage set = QDBusMessage::createMethodCall(
          target.service, target.path, QString::fromLatin1(kPropertiesInterface),
          QStringLiteral("Set"));
      set << target.interfaceName << target.property << QVariant::fromValue(QDBusVariant(text));
      set.setAutoStartService(false);
      result.flood.append(flooder.asyncCall(set, ceilingMs));
    }
    // Without this wait, calls from the other connection could be routed ahead of these.
    routed(flooder, ceilingMs);
  };
  sendFlood(kFloodCallsAhead);
  QDBusMessage create = QDBusMessage::createMethodCall(
      target.service, factoryPath(target.service), QString::fromLatin1(kFactoryInterface),
      QStringLiteral("CreateObject"));
  create << className;
  create.setAutoStartService(false);
  const QDBusPendingCall created = newcomer.asyncCall(create, ceilingMs);
  routed(newcomer, ceilingMs);
  sendFlood(kFloodCallsBehind);
  QElapsedTimer clock;
  // Starting the clock before SIGCONT makes the time include the server's work on the calls ahead.
  clock.start();
  ::kill(static_cast<pid_t>(pid), SIGCONT);
  if (korvian::testing::waitUntil([&] { return created.isFinished(); }, ceilingMs)) {
    result.ms = clock.elapsed();
    result.reply = created.reply();
  }
  return result;
}

QString objectMadeUnderFloodFails(QDBusConnection newcomer, QDBusConnection flooder,
                                  const FloodTarget& target, const QString& className,
                                  int ceilingMs) {
  const CreateUnderFlood created =
      createUnderFlood(newcomer, flooder, target, className, ceilingMs);
  if (created.reply.type() != QDBusMessage::ReplyMessage) {
    return QStringLiteral("CreateObject: ") + created.reply.errorMessage();
  }
  // The Get is sent after the flood has finished, so its ceiling is not spent waiting behind the
  // held calls.
  if (!allAnswered(created.flood, ceilingMs)) return QStringLiteral("the flood was not answered");
  const QString path = qvariant_cast<QDBusObjectPath>(created.reply.arguments().value(0)).path();
  const QDBusMessage got =
      callObject(newcomer, target.service, path, QString::fromLatin1(kPropertiesInterface),
                 QStringLiteral("Get"), {target.interfaceName, target.property}, ceilingMs);
  if (got.type() != QDBusMessage::ReplyMessage) {
    return QStringLiteral("the new object at %1: %2 %3")
        .arg(path, got.errorName(), got.errorMessage());
  }
  return {};
}

bool allAnswered(const QList<QDBusPendingCall>& calls, int ceilingMs) {
  return korvian::testing::waitUntil(
      [&] {
        // An error or a timeout also finishes a call, and an empty list passes at once.
        return std::all_of(calls.begin(), calls.end(),
                           [](const QDBusPendingCall& call) { return call.isFinished(); });
      },
      ceilingMs);
}

QDBusMessage callObject(QDBusConnection client, const QString& service, const QString& path,
                        const QString& interfaceName, const QString& member,
                        const QList<QVariant>& arguments, int ceilingMs) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, interfaceName, member);
  call.setArguments(arguments);
  // A service that has no owner gives an error here instead of being started by the bus.
  call.setAutoStartService(false);
  const QDBusPendingCall pending = client.asyncCall(call, ceilingMs);
  // The empty message has the type InvalidMessage, so a caller's test for ReplyMessage fails on
  // it.
  if (!korvian::testing::waitUntil([&] { return pending.isFinished(); }, ceilingMs)) return {};
  return pending.reply();
}

}  // namespace korvian::dbus::testing
