// The program's place on the session bus when libdbus closes its connection: a call at the
// protocol's edge, which the bus lengthens by the sender's name, makes the program's libdbus drop
// the stream. The program connects again and takes its names back; a second start still brings
// the first forward, and the map window's server objects are made on the new connection.

#include "platform/dbus/testing/edge_message.h"
#include "main/app/testing/program_fixture.h"

#include "main/mapwindow/window/kartenfenster.h"
#include "main/mapwindow/window/zielfenster.h"
#include "platform/session/single_instance.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QProcess>

namespace korvian {
namespace {

using testing::waitUntil;

class ProgramBusRowsTest : public testing::ProgramFixture {
 protected:
  void beforeStart() override { portsLeadNowhere(); }

  // The process that owns the name on the bus; 0 while nobody does.
  static uint ownerPid(QDBusConnection asker, const QString& name) {
    const QDBusReply<uint> pid = asker.interface()->servicePid(name);
    return pid.isValid() ? pid.value() : 0;
  }

  // The built program started again, as a user starts it a second time.
  void startSecond(QProcess& second) {
    const QString home = QDir::cleanPath(programFolder() + QStringLiteral("/../.."));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("KORVIAN_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus().address());
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + home +
                                                                      QStringLiteral("/no-system-bus"));
    environment.remove(QStringLiteral("DISPLAY"));
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(KORVIAN_BUILD_DIR "/src/main/korvian"), QStringList());
  }
};

TEST_F(ProgramBusRowsTest, ACallAtTheProtocolsEdgeLeavesTheProgramOnTheBusAndItsServersReachable) {
  QDBusConnection sender = bus().connect(QStringLiteral("edge-sender"));
  const uint pid = static_cast<uint>(QCoreApplication::applicationPid());
  ASSERT_EQ(ownerPid(sender, SingleInstance::kServiceName), pid);
  const QString firstConnection = program().sessionBus().connection().baseService();

  ASSERT_TRUE(dbus::testing::cutByEdgeCall(sender, SingleInstance::kServiceName, SingleInstance::kObjectPath))
      << "the call at the edge was not delivered";
  // The name comes back to this process, on a new connection.
  const auto ownedAgain = [&] {
    const QString current = program().sessionBus().connection().baseService();
    return current != firstConnection && sender.interface()->serviceOwner(SingleInstance::kServiceName).value() ==
                                             current;
  };
  ASSERT_TRUE(waitUntil(ownedAgain)) << "replaced " << program().sessionBus().replacements() << " times";
  EXPECT_EQ(ownerPid(sender, SingleInstance::kServiceName), pid);
  EXPECT_EQ(ownerPid(sender, SingleInstance::instanceName(pid)), pid);
  EXPECT_EQ(program().sessionBus().replacements(), 1);

  // A second start brings this one forward and ends.
  window().showMinimized();
  ASSERT_TRUE(waitUntil([&] { return window().isMinimized(); }));
  QProcess second;
  startSecond(second);
  ASSERT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; })) << "the second start still runs";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_FALSE(window().isMinimized()) << "the first was not activated";

  // The map window's key makes its map-server objects on the new connection.
  press(Qt::Key_K);
  Kartenfenster& karte = program().parts().kartenfenster();
  ASSERT_TRUE(waitUntil([&] { return karte.geladen() && karte.fenster()->isVisible(); })) << "no map window";
  KartenServer& server = karte.fenster()->server();
  ASSERT_TRUE(server.OSMOK()) << "no map-server object";
  EXPECT_TRUE(server.osm()->LastError().isEmpty()) << server.osm()->LastError().toStdString();
}

}  // namespace
}  // namespace korvian
