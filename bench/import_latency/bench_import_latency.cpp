// bench_import_latency: one client imports the Liechtenstein extract through geoloom on a private
// bus (StartImport, as the import tool does) while a second client reads StatusTxt every 20 ms.
// Figures: the longest and the 95th percentile wait of those reads, and the import's own time
// (from StartImport to its end), medians over five runs, each into a fresh program folder.
// Usage: bench_import_latency [file.osm(.bz2|.gz)]

#include "bench_support.h"
#include "mapserver/core/client/geoloom_names.h"
#include "mapserver/core/client/osm_data_proxy.h"
#include "platform/dbus/testing/private_session_bus.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using korvian::OSMDataProxy;
using korvian::dbus::testing::PrivateSessionBus;

constexpr int kRuns = 5;
constexpr int kReadEveryMs = 20;
constexpr int kServerEndMs = 60000;

struct Waits {
  double maxMs = 0;
  double p95Ms = 0;
  double importS = 0;
  bool imported = false;
};

// Lets the client's events run for a while.
void pause(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The import and the reads; both objects are released on return.
Waits importWhileReading(PrivateSessionBus& bus, const QString& osm, const QString& folder, int run) {
  OSMDataProxy importer(bus.connect(QStringLiteral("importer%1").arg(run)));
  OSMDataProxy reader(bus.connect(QStringLiteral("reader%1").arg(run)));
  Waits waits;
  if (!importer.isValid() || !reader.isValid()) return waits;
  importer.setAktDir(folder);
  reader.setAktDir(folder);
  bool ended = false;
  QObject::connect(&importer, &OSMDataProxy::WorkEnde, [&](quint8 code, const QString&) { ended = ended || code == 2; });
  QElapsedTimer importClock;
  importClock.start();
  importer.StartImport(osm);
  std::vector<double> samples;
  while (!ended) {
    QElapsedTimer clock;
    clock.start();
    (void)reader.StatusTxt();
    samples.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    pause(kReadEveryMs);
  }
  waits.importS = static_cast<double>(importClock.elapsed()) / 1000.0;
  waits.imported = importer.LastError().isEmpty();
  std::sort(samples.begin(), samples.end());
  waits.maxMs = samples.back();
  waits.p95Ms = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
  return waits;
}

// One run into a fresh program folder. A released object is closed down when the server gets to
// it, and writes into the folder then (the main database that the close-down of a writable
// object opens, the error log of a job still pending): the folder is removed once the server has
// closed both objects down and left the bus, never while it writes there.
Waits oneRun(PrivateSessionBus& bus, const QString& osm, int run) {
  QTemporaryDir folder;
  QDir(folder.path()).mkpath(QStringLiteral("Maps/OSM"));
  const Waits waits = importWhileReading(bus, osm, folder.path(), run);
  if (!bus.waitForName(QString::fromLatin1(korvian::kGeoloomService), false, kServerEndMs)) {
    std::fprintf(stderr, "run %d: the server did not end\n", run + 1);
  }
  return waits;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QString osm = argc > 1 ? QString::fromLocal8Bit(argv[1])
                               : QStringLiteral(KORVIAN_SHARED_DATA_DIR "/osm/liechtenstein-2013-08-03.osm.bz2");
  if (!QFileInfo::exists(osm)) {
    std::fprintf(stderr, "input missing: %s\n", qPrintable(osm));
    return 1;
  }
  PrivateSessionBus bus;
  if (!bus.isRunning()) {
    std::fprintf(stderr, "no private bus: %s\n", qPrintable(bus.error()));
    return 1;
  }
  std::vector<double> maxima;
  std::vector<double> p95s;
  std::vector<double> importTimes;
  for (int run = 0; run < kRuns; ++run) {
    const Waits waits = oneRun(bus, osm, run);
    if (!waits.imported) std::fprintf(stderr, "run %d: the import reported an error\n", run + 1);
    std::fprintf(stderr, "run %d: max %.1f ms, p95 %.1f ms, import %.2f s\n", run + 1, waits.maxMs, waits.p95Ms,
                 waits.importS);
    maxima.push_back(waits.maxMs);
    p95s.push_back(waits.p95Ms);
    importTimes.push_back(waits.importS);
  }
  std::printf("max_status_ms: %.1f ms\n", korvian::bench::median(maxima));
  std::printf("p95_status_ms: %.1f ms\n", korvian::bench::median(p95s));
  std::printf("import_s: %.2f s\n", korvian::bench::median(importTimes));
  return 0;
}
