/*
 * Times one import that a proxy client asks for over the bus. The outer function creates the
 * folders, has the inner one run the import and then clears up. The proxy lives only inside the
 * inner function, so it is already destroyed when the wait for the service to leave the bus
 * begins.
 */
#include "bus_import.h"

#include "mapserver/core/client/geoloom_names.h"
#include "mapserver/core/client/osm_data_proxy.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int kServerEndMs = 60000;

std::optional<double> importSeconds(korvian::dbus::testing::PrivateSessionBus& bus, ImportCall call, const QString& file,
                                    const QString& folder) {
  // Counts on over all calls, so each connection gets a name of its own: import1, import2 and so
  // on.
  static int clients = 0;
  korvian::OSMDataProxy client(bus.connect(QStringLiteral("import%1").arg(++clients)));
  if (!client.isValid()) return std::nullopt;
  client.setAktDir(folder);
  QElapsedTimer clock;
  bool ok = false;
  if (call == ImportCall::StartImport) {
    bool ended = false;
    // Connected before the call, so that an early signal is not missed; once true, ended stays
    // true whatever codes follow.
    QObject::connect(&client, &korvian::OSMDataProxy::WorkEnde, [&](quint8 code, const QString&) { ended = ended || code == 2; });
    clock.start();
    client.StartImport(file);
    while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ok = client.LastError().isEmpty();
  } else {
    clock.start();
    ok = client.ImportOSM(file);
  }
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  if (!ok) std::fprintf(stderr, "import over the bus failed: %s\n", qPrintable(client.LastError()));
  return ok ? std::optional<double>(seconds) : std::nullopt;
}

}  // namespace

std::optional<double> BusImportSeconds(korvian::dbus::testing::PrivateSessionBus& bus, ImportCall call, const QString& file,
                                       const QString& folder) {
  QDir(folder).mkpath(QStringLiteral("Maps/OSM"));
  QDir(folder).mkpath(QStringLiteral("Data/Debug"));
  const std::optional<double> seconds = importSeconds(bus, call, file, folder);
  // A timeout is only reported: the folder is still removed and the measured time still returned.
  if (!bus.waitForName(QString::fromLatin1(korvian::kGeoloomService), false, kServerEndMs)) {
    std::fprintf(stderr, "the server did not end after its import\n");
  }
  QDir(folder).removeRecursively();
  return seconds;
}
