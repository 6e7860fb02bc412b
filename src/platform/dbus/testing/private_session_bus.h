#pragma once

#include "common/testing/suite_time.h"

#include <QDBusConnection>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace korvian::dbus::testing {

// A session bus of its own for one test: a dbus-daemon whose configuration lists the build
// tree's service folder, so servers start by activation from the build. Servers it activates
// inherit the given environment (with the test program's folder for sanitizer reports, see
// common/testing/child_sanitizer_reports.h); what they write to stderr shows in the test's output.
// The daemon is a subreaper: every server it started stays below it while it runs, also after
// it left the bus. Independent of any bus the test itself runs under.
class PrivateSessionBus {
 public:
  explicit PrivateSessionBus(
      const QProcessEnvironment& serverEnvironment = QProcessEnvironment::systemEnvironment(),
      const QString& serviceFolder = QString::fromUtf8(KORVIAN_DBUS_SERVICE_DIR));
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  // False, with the reason in error(), when the daemon did not come up.
  bool isRunning() const { return error_.isEmpty(); }
  const QString& error() const { return error_; }
  const QString& address() const { return address_; }

  // A new connection of its own to this bus (each is a separate client). Closed by the bus's end.
  QDBusConnection connect(const QString& connectionName);
  // Closes one of the connections made by connect(): the client leaves the bus once no copy of
  // the connection is left.
  void disconnect(const QString& connectionName);
  // Creates an object over a plain factory call, keeping no copy of the connection: after
  // disconnect(connectionName) the client has left without releasing it. Empty on failure.
  QString createObject(const QString& connectionName, const QString& serviceName,
                       const QString& className);
  // Ends the daemon, as a session that ends would: every connection loses the bus. Returns once
  // every server it started has ended, those that retired from the bus before included, so that
  // what they report as they end (a leak report) belongs to the test that ran them. A server
  // still running serverEndTimeoutMs after the bus ended is killed and fails the test; the
  // reason is returned too (empty when all ended). A sanitized server checks for leaks as it
  // ends, which the suite's ceiling for what comes at once covers.
  QString stop(int serverEndTimeoutMs = korvian::testing::eventWaitMs());
  // Stops the daemon (SIGSTOP) or lets it go on: its connections stay open, but nothing moves on
  // them. stop() lets it go on first.
  void hold(bool held);
  // Waits (running events) until the name has an owner or has none; false after timeoutMs.
  bool waitForName(const QString& name, bool owned, int timeoutMs);

 private:
  bool start(const QProcessEnvironment& serverEnvironment, const QString& serviceFolder);
  void forwardErrorOutput();

  QTemporaryDir folder_;
  QProcess daemon_;
  QString address_;
  QString error_;
  QStringList connectionNames_;
};

}  // namespace korvian::dbus::testing
