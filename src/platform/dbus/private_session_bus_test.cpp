#include "platform/dbus/testing/private_session_bus.h"

#include "common/testing/core_application.h"
#include "common/testing/event_wait.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sys/types.h>

namespace korvian::dbus::testing {
namespace {

// Gone, or a zombie.
bool ended(pid_t pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray text = stat.readAll();
  return text.mid(text.lastIndexOf(')') + 2).startsWith('Z');
}

// Stand-ins for servers in a service folder of their own: each takes its name on the bus, leaves
// the bus at once and goes on running, as a server does that retired when its last object was
// released and now writes its leak report.
class PrivateSessionBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    korvian::testing::coreApplication();
    // Ends a while after it left the bus, and says so in its file as the last thing it does.
    addStandIn(kRetiring, QStringLiteral("sleep 2; echo ended > %1").arg(file(kRetiring)));
    // Runs on without its bus.
    addStandIn(kLingering, QStringLiteral("echo $$ > %1; exec sleep 60").arg(file(kLingering)));
  }

  void addStandIn(const QString& name, const QString& afterLeaving) {
    QFile service(services_.filePath(name + QStringLiteral(".service")));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    service.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=/bin/sh -c \"dbus-send --session --print-reply "
                                 "--dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.RequestName "
                                 "string:%1 uint32:0 >/dev/null; %2\"\n")
                      .arg(name, afterLeaving)
                      .toUtf8());
  }

  QString file(const QString& name) const { return services_.filePath(name + QStringLiteral(".txt")); }

  // Starts the stand-in and waits until it has left the bus again.
  void startAndLeave(const QString& name) {
    ASSERT_TRUE(bus_.isRunning()) << bus_.error().toStdString();
    const QDBusReply<void> started =
        bus_.connect(QStringLiteral("client")).interface()->startService(name);
    ASSERT_TRUE(started.isValid()) << started.error().message().toStdString();
    ASSERT_TRUE(bus_.waitForName(name, false, korvian::testing::eventWaitMs()));
  }

  static inline const QString kRetiring = QStringLiteral("org.korvian.test.Retiring");
  static inline const QString kLingering = QStringLiteral("org.korvian.test.Lingering");
  QTemporaryDir services_;
  PrivateSessionBus bus_{QProcessEnvironment::systemEnvironment(), services_.path()};
};

TEST_F(PrivateSessionBusTest, AServerThatRetiredFromTheBusHasEndedWhenTheBusStops) {
  startAndLeave(kRetiring);
  EXPECT_FALSE(QFile::exists(file(kRetiring))) << "it still runs";
  EXPECT_EQ(bus_.stop(), QString());
  EXPECT_TRUE(QFile::exists(file(kRetiring))) << "the bus stopped before the server ended";
}

TEST_F(PrivateSessionBusTest, AServerStillRunningAfterItsBusEndedFailsTheTestAndIsEnded) {
  startAndLeave(kLingering);
  QFile pidFile(file(kLingering));
  ASSERT_TRUE(korvian::testing::waitUntil([&] { return pidFile.size() > 0; }));
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  const pid_t server = pidFile.readAll().trimmed().toInt();
  ASSERT_GT(server, 0);
  QString reason;
  EXPECT_NONFATAL_FAILURE(reason = bus_.stop(1000), "still ran 1 s after the bus ended");
  EXPECT_TRUE(reason.contains(QString::number(server))) << reason.toStdString();
  EXPECT_TRUE(korvian::testing::waitUntil([&] { return ended(server); }));
}

}  // namespace
}  // namespace korvian::dbus::testing
