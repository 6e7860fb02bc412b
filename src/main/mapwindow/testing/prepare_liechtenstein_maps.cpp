// Makes the Liechtenstein maps of the map window's tests once per test run: the extract imported
// and both display caches filled by the real servers on a private bus, in the folder given.
// Usage: prepare_liechtenstein_maps <folder>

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
  using korvian::testing::LiechtensteinKarten;
  return korvian::testing::makePreparedFolder(arguments.at(1), LiechtensteinKarten::quellen(), [](const QString& ordner) {
    korvian::dbus::testing::PrivateSessionBus bus;
    if (!bus.isRunning()) return bus.error();
    return LiechtensteinKarten::lege(bus, ordner);
  });
}
