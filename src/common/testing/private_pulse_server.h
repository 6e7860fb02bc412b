#pragma once

// A private PulseAudio server for tests of audio output: a null sink that plays in real time,
// reachable only through a socket in its own temporary folder. Started as the test's child and
// stopped with the object.

#include "common/testing/child_process.h"
#include "common/testing/suite_time.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace korvian::testing {

class PrivatePulseServer {
 public:
  PrivatePulseServer() {
    if (!folder_.isValid()) return;
    const QString script = folder_.filePath(QStringLiteral("server.pa"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write("load-module module-null-sink sink_name=korvian_null\n"
               "load-module module-native-protocol-unix auth-anonymous=1 socket=" +
               socketPath().toLocal8Bit() +
               "\n"
               "set-default-sink korvian_null\n");
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder_.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_.path());
    environment.remove(QStringLiteral("PULSE_SERVER"));
    // Off the session bus: servers of parallel tests would compete for one bus name there.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    server_.setProcessEnvironment(environment);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // As root the server needs --system=false to run as a plain per-user server.
    server_.start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                   QStringLiteral("--system=false"), QStringLiteral("--use-pid-file=no"),
                   QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-level=error"),
                   QStringLiteral("-F"), script});
    const QDeadlineTimer deadline(eventWaitMs());
    while (!QFileInfo::exists(socketPath()) && server_.state() != QProcess::NotRunning &&
           !deadline.hasExpired()) {
      server_.waitForFinished(20);
    }
  }
  ~PrivatePulseServer() { stopProcess(server_, ceilingMs(5000)); }
  PrivatePulseServer(const PrivatePulseServer&) = delete;
  PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

  bool running() const { return server_.state() == QProcess::Running && QFileInfo::exists(socketPath()); }
  // The value of PULSE_SERVER that reaches this server.
  QString address() const { return QStringLiteral("unix:") + socketPath(); }
  // Points this process's audio at the server; call before Qt Multimedia is first used.
  void useInThisProcess() const { qputenv("PULSE_SERVER", address().toLocal8Bit()); }

 private:
  QString socketPath() const { return folder_.filePath(QStringLiteral("native")); }

  QTemporaryDir folder_;
  QProcess server_;
};

// Points this process's audio at a server that does not exist, so no output is found.
inline void useNoAudioServer() { qputenv("PULSE_SERVER", "unix:/nonexistent/korvian-no-audio"); }

}  // namespace korvian::testing
