#include "platform/dbus/testing/private_session_bus.h"

#include "common/testing/child_process.h"
#include "common/testing/suite_time.h"
#include "platform/dbus/server_host.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMultiHash>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>
#include <utility>

#include <signal.h>
#include <sys/prctl.h>

namespace korvian::dbus::testing {

namespace {

using korvian::testing::ceilingMs;

constexpr int kServerEndPollMs = 20;

// A daemon asked to end (or killed) is gone at once; only a hang reaches this.
int daemonStopCeilingMs() { return ceilingMs(5000); }

// The parent of a process, 0 when it has ended or is unknown.
qint64 parentOf(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  // "pid (name) state ppid ...": the name may hold spaces and parentheses.
  const QByteArray text = stat.readAll();
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  return fields.size() > 1 && fields[0] != "Z" ? fields[1].toLongLong() : 0;
}

// Gone, or a zombie nobody has reaped yet.
bool processEnded(qint64 pid) { return parentOf(pid) == 0; }

// The running processes below root, its children's children included.
QList<qint64> descendantsOf(qint64 root) {
  QMultiHash<qint64, qint64> children;
  const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number) continue;
    if (const qint64 parent = parentOf(pid); parent != 0) children.insert(parent, pid);
  }
  QList<qint64> found;
  QList<qint64> next{root};
  while (!next.isEmpty()) {
    const QList<qint64> below = children.values(next.takeFirst());
    found += below;
    next += below;
  }
  return found;
}

// The limits of the real session bus (session.conf); the daemon's own defaults are far lower,
// 32 MB messages among them. Its time limits grow with the suite's time scale: the bus gives a
// sanitized server on a busy machine as long to start (and a client to authenticate) as the
// tests wait for it, and never gives up before their own ceiling does.
QString sessionLimits() {
  static constexpr std::pair<const char*, qint64> kLimits[] = {
      {"max_incoming_bytes", 1000000000},     {"max_incoming_unix_fds", 250000000},
      {"max_outgoing_bytes", 1000000000},     {"max_outgoing_unix_fds", 250000000},
      {"max_message_size", 1000000000},       {"max_completed_connections", 100000},
      {"max_incomplete_connections", 10000},  {"max_connections_per_user", 100000},
      {"max_pending_service_starts", 10000},  {"max_names_per_connection", 50000},
      {"max_match_rules_per_connection", 50000}, {"max_replies_per_connection", 50000},
  };
  static constexpr std::pair<const char*, int> kTimeLimitsMs[] = {
      {"service_start_timeout", 120000}, {"auth_timeout", 240000}, {"pending_fd_timeout", 150000}};
  QString limits;
  const auto add = [&limits](const char* name, qint64 value) {
    limits += QStringLiteral("  <limit name=\"%1\">%2</limit>\n").arg(QLatin1String(name)).arg(value);
  };
  for (const auto& [name, value] : kLimits) add(name, value);
  for (const auto& [name, quietMs] : kTimeLimitsMs) add(name, ceilingMs(quietMs));
  return limits;
}

QString configText(const QString& socketPath, const QString& serviceFolder) {
  return QStringLiteral(
             "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
             "<busconfig>\n"
             "  <type>session</type>\n"
             "  <listen>unix:path=%1</listen>\n"
             "  <servicedir>%2</servicedir>\n"
             "%3"
             "  <policy context=\"default\">\n"
             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
             "    <allow eavesdrop=\"true\"/>\n"
             "    <allow own=\"*\"/>\n"
             "  </policy>\n"
             "</busconfig>\n")
      .arg(socketPath.toHtmlEscaped(), serviceFolder.toHtmlEscaped(), sessionLimits());
}

}  // namespace

PrivateSessionBus::PrivateSessionBus(const QProcessEnvironment& serverEnvironment,
                                     const QString& serviceFolder) {
  if (!start(serverEnvironment, serviceFolder) && daemon_.state() != QProcess::NotRunning) {
    daemon_.kill();
    daemon_.waitForFinished(daemonStopCeilingMs());
  }
}

PrivateSessionBus::~PrivateSessionBus() {
  for (const QString& name : connectionNames_) QDBusConnection::disconnectFromBus(name);
  stop();
}

void PrivateSessionBus::hold(bool held) {
  if (daemon_.state() == QProcess::Running) ::kill(static_cast<pid_t>(daemon_.processId()), held ? SIGSTOP : SIGCONT);
}

QString PrivateSessionBus::stop(int serverEndTimeoutMs) {
  hold(false);
  // What runs below the daemon now is every server it started that has not ended: orphans stay
  // below a subreaper.
  const QList<qint64> servers = daemon_.state() == QProcess::Running ? descendantsOf(daemon_.processId()) : QList<qint64>();
  korvian::testing::stopProcess(daemon_, daemonStopCeilingMs());
  forwardErrorOutput();
  // The servers end as they lose the bus; a sanitizer's report of theirs belongs to this test.
  const QDeadlineTimer deadline(serverEndTimeoutMs);
  QStringList running;
  for (const qint64 server : servers) {
    while (!processEnded(server) && !deadline.hasExpired()) QThread::msleep(kServerEndPollMs);
    if (processEnded(server)) continue;
    running.append(QString::number(server));
    ::kill(static_cast<pid_t>(server), SIGKILL);
  }
  if (running.isEmpty()) return {};
  const QString reason = QStringLiteral("servers the private bus started (pid %1) still ran %2 s after the bus ended")
                             .arg(running.join(QStringLiteral(", ")))
                             .arg(serverEndTimeoutMs / 1000.0);
  ADD_FAILURE() << reason.toStdString();
  return reason;
}

void PrivateSessionBus::forwardErrorOutput() {
  const QList<QByteArray> lines = daemon_.readAllStandardError().split('\n');
  for (const QByteArray& line : lines) {
    if (!line.isEmpty() && !line.contains("Failed to set fd limit")) {
      std::cerr << line.constData() << '\n';
    }
  }
}

bool PrivateSessionBus::start(const QProcessEnvironment& serverEnvironment,
                              const QString& serviceFolder) {
  if (!folder_.isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return false;
  }
  const QString socketPath = folder_.filePath(QStringLiteral("bus"));
  const QString configPath = folder_.filePath(QStringLiteral("session.conf"));
  QFile config(configPath);
  if (!config.open(QIODevice::WriteOnly) ||
      config.write(configText(socketPath, serviceFolder).toUtf8()) < 0) {
    error_ = QStringLiteral("cannot write %1").arg(configPath);
    return false;
  }
  config.close();

  address_ = QStringLiteral("unix:path=") + socketPath;
  QProcessEnvironment environment = serverEnvironment;
  // Activated servers find this bus as their session bus too.
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
  daemon_.setProcessEnvironment(environment);
  // Activated servers write to the daemon's stderr: it goes on to the test's output, without the
  // daemon's complaint about resource limits it may not raise.
  QObject::connect(&daemon_, &QProcess::readyReadStandardError, [this] { forwardErrorOutput(); });
  // Servers are started by a helper that leaves them behind: as a subreaper the daemon takes
  // them back, so that each one is found below it until it has ended.
  daemon_.setChildProcessModifier([] { ::prctl(PR_SET_CHILD_SUBREAPER, 1); });
  daemon_.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                 QStringLiteral("--config-file=") + configPath});
  if (!daemon_.waitForStarted(korvian::testing::eventWaitMs())) {
    error_ = QStringLiteral("dbus-daemon did not start: %1").arg(daemon_.errorString());
    return false;
  }
  if (!korvian::testing::waitForLine(daemon_, korvian::testing::eventWaitMs())) {
    error_ = QStringLiteral("dbus-daemon printed no address");
    return false;
  }
  return true;
}

QDBusConnection PrivateSessionBus::connect(const QString& connectionName) {
  connectionNames_.append(connectionName);
  return QDBusConnection::connectToBus(address_, connectionName);
}

void PrivateSessionBus::disconnect(const QString& connectionName) {
  connectionNames_.removeAll(connectionName);
  QDBusConnection::disconnectFromBus(connectionName);
}

QString PrivateSessionBus::createObject(const QString& connectionName, const QString& serviceName,
                                       const QString& className) {
  QDBusMessage create = QDBusMessage::createMethodCall(serviceName, factoryPath(serviceName),
                                                       QString::fromLatin1(kFactoryInterface),
                                                       QStringLiteral("CreateObject"));
  create << className;
  const QDBusMessage reply = connect(connectionName).call(create, QDBus::Block, korvian::testing::eventWaitMs());
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
}

bool PrivateSessionBus::waitForName(const QString& name, bool owned, int timeoutMs) {
  const QString probeName = QStringLiteral("korvian-bus-probe");
  QDBusConnection probe = QDBusConnection::connectToBus(address_, probeName);
  const QDeadlineTimer deadline(timeoutMs);
  bool reached = false;
  while (probe.isConnected()) {
    reached = probe.interface()->isServiceRegistered(name).value() == owned;
    if (reached || deadline.hasExpired()) break;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
  }
  QDBusConnection::disconnectFromBus(probeName);
  return reached;
}

}  // namespace korvian::dbus::testing
