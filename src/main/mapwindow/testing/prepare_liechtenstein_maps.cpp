// Makes the Liechtenstein maps of the map window's tests once per test run: the extract imported
// and both display caches filled by the real servers on a private bus, in the folder given. As
// in a test, a sanitizer report of a server (a leak it reports as it ends) fails it.
// Usage: prepare_liechtenstein_maps <folder>

#include "common/testing/child_sanitizer_reports.h"
#include "common/testing/prepared_folder.h"
#include "main/mapwindow/testing/liechtenstein_karten.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  QTextStream err(stderr);
  if (arguments.size() != 2) {
    err << "usage: prepare_liechtenstein_maps <folder>" << Qt::endl;
    return 2;
  }
  // Before the bus: the servers it starts write their reports into the folder it names.
  korvian::testing::ChildSanitizerReports reports;
  using korvian::testing::LiechtensteinKarten;
  return korvian::testing::makePreparedFolder(arguments.at(1), LiechtensteinKarten::quellen(), [&](const QString& ordner) {
    korvian::dbus::testing::PrivateSessionBus bus;
    if (!bus.isRunning()) return bus.error();
    QStringList fehler{LiechtensteinKarten::lege(bus, ordner)};
    // Every server has ended, with what it reports, when the bus has stopped.
    fehler << bus.stop();
    for (const std::string& bericht : reports.take()) {
      fehler << QStringLiteral("a server wrote a sanitizer report: ") + QString::fromStdString(bericht);
    }
    fehler.removeAll(QString());
    return fehler.join(u'\n');
  });
}
