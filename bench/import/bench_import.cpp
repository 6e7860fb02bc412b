// The OSM import through OSMData on a whole country (Liechtenstein, unpacked first, not timed),
// on the same extract with its ids spread as in a real country extract, on a small piece cut
// from it (an import's fixed cost) and on a file four times its size made from it, against
// mkgmap --route on the same files in the same run. Each import runs in a child process of its
// own, so its peak memory (VmHWM) is its own. The extract and the small piece are imported also
// as the clients ask for them, through geoloom on a private bus: StartImport until WorkEnde 2 (the
// import tool; import_feedgate_s) and ImportOSM until its answer (the map window;
// import_program_s). Five rounds, alternating the ways of importing and mkgmap; medians. All
// programs run on the same two cores (the first two this process may use), so that the peer's
// threads get no more of the machine than the import. Figures go to stdout.
//
//   bench_import [OSM file, default the shared Liechtenstein extract] [folder for the files]
//
// The files lie in a temporary folder below the given folder, by default the folder of this
// program (in the build tree, on disk).

#include "bench_support.h"
#include "bus_import.h"
#include "four_fold_file.h"
#include "small_extract_file.h"
#include "spread_ids_file.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/import/import_run.h"
#include "platform/dbus/testing/private_session_bus.h"
#include "platform/stream/compressed_file_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace {

using namespace korvian::mapserver;

constexpr int kRounds = 5;

void print(const char* name, double value, const char* unit) {
  std::printf("%s: %.3f%s%s\n", name, value, *unit ? " " : "", unit);
  std::fflush(stdout);
}

using korvian::bench::median;

using korvian::bench::peakRssMb;

// An import run that keeps its counters for the report.
class CountedRun final : public ImportJob {
 public:
  CountedRun(OSMData& server, const QString& file, ImportCounters& out) : run_(server, file), out_(out) {}
  ~CountedRun() override { out_ = run_.counters(); }
  bool step() override { return run_.step(); }
  bool succeeded() const override { return run_.succeeded(); }

 private:
  ImportRun run_;
  ImportCounters& out_;
};

// The child: one import into a fresh program folder; prints its figures as "name value" lines.
int runChild(const QString& file, const QString& folder) {
  QDir(folder).mkpath(QStringLiteral("Maps/OSM"));
  QDir(folder).mkpath(QStringLiteral("Data/Debug"));
  ImportCounters counters;
  OSMData::setImportJobFactory([&counters](OSMData& server, const QString& osm) {
    return std::make_unique<CountedRun>(server, osm, counters);
  });
  OSMData server;
  server.setAktDir(folder);
  QElapsedTimer timer;
  timer.start();
  const bool ok = server.ImportOSM(file);
  const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  if (!ok) std::fprintf(stderr, "import failed: %s\n", qPrintable(server.LastError()));
  int tiles = 0;
  for (const QString& name : QDir(folder + QStringLiteral("/Maps/OSM")).entryList({QStringLiteral("TL1*.mdb")})) {
    if (name != QLatin1String("TL1Relations.mdb") && name != QLatin1String("TL1POI.mdb")) ++tiles;
  }
  std::printf("seconds %.6f\npeak %.3f\nnodes %d\nways %d\nrelations %d\ntiles %d\nok %d\n", seconds, peakRssMb(),
              counters.NodesRead, counters.WaysRead, counters.RelationsRead,
              tiles, ok ? 1 : 0);
  return ok ? 0 : 1;
}

// One import in a child process; its figures by name.
std::map<QString, double> importInChild(const QString& file, const QString& folder) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), file, folder});
  child.waitForFinished(-1);
  std::map<QString, double> figures;
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() == 2) figures[QString::fromLatin1(parts[0])] = parts[1].toDouble();
  }
  QDir(folder).removeRecursively();
  return figures;
}

// Pins this process, and so every child it starts, to the first kCores cores it may use.
constexpr int kCores = 2;

int pinToFirstCores() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
  cpu_set_t pinned;
  CPU_ZERO(&pinned);
  int count = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && count < kCores; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &pinned);
      ++count;
    }
  }
  return sched_setaffinity(0, sizeof pinned, &pinned) == 0 ? count : 0;
}

std::optional<double> mkgmapSeconds(const QString& mkgmap, const QString& file, const QString& folder) {
  QDir(folder).mkpath(QStringLiteral("."));
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start(mkgmap, {QStringLiteral("--route"), QStringLiteral("--output-dir=") + folder, file});
  process.waitForFinished(-1);
  const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  QDir(folder).removeRecursively();
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
  return seconds;
}

bool unpack(const QString& packed, const QString& plain) {
  korvian::CompressedFileReader in;
  QFile out(plain);
  if (!in.open(packed) || !out.open(QIODevice::WriteOnly)) return false;
  QByteArray buffer(1 << 20, '\0');
  for (;;) {
    const qint64 n = in.read(buffer.data(), buffer.size());
    if (n < 0) return false;
    if (n == 0) return true;
    out.write(buffer.constData(), n);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 4 && args[1] == QLatin1String("--child")) return runChild(args[2], args[3]);

  const QString input = args.size() > 1 ? args[1]
                                        : QStringLiteral(KORVIAN_SHARED_DATA_DIR "/osm/liechtenstein-2013-08-03.osm.bz2");
  if (!QFileInfo::exists(input)) {
    std::fprintf(stderr, "input missing: %s\n", qPrintable(input));
    return 1;
  }
  QTemporaryDir work((args.size() > 2 ? args[2] : QCoreApplication::applicationDirPath()) +
                     QStringLiteral("/bench_import-XXXXXX"));
  const QString plain = work.filePath(QStringLiteral("extract.osm"));
  const QString fourFold = work.filePath(QStringLiteral("four-fold.osm"));
  const QString spread = work.filePath(QStringLiteral("spread-ids.osm"));
  const QString small = work.filePath(QStringLiteral("small.osm"));
  if (!unpack(input, plain) || !writeFourFoldFile(plain, fourFold) || !writeSpreadIdsFile(plain, spread) ||
      !writeSmallExtractFile(plain, small)) {
    std::fprintf(stderr, "could not unpack the input or write the four-fold, spread-ids or small file\n");
    return 1;
  }
  const int cores = pinToFirstCores();
  if (cores == 0) std::fprintf(stderr, "could not pin the programs to the same cores\n");
  // Started after the pinning, so that the servers it starts run on the same cores.
  korvian::dbus::testing::PrivateSessionBus bus;
  if (!bus.isRunning()) {
    std::fprintf(stderr, "no private bus: %s\n", qPrintable(bus.error()));
    return 1;
  }
  const QString mkgmap = QStandardPaths::findExecutable(QStringLiteral("mkgmap"));
  if (mkgmap.isEmpty()) std::fprintf(stderr, "mkgmap not found on PATH: no mkgmap_s and no ratio\n");

  std::vector<double> importSeconds, peaks, mkgmapRuns, fourSeconds, fourPeaks, spreadSeconds, mkgmapSpreadRuns,
      smallSeconds, mkgmapSmallRuns;
  std::map<QString, std::vector<double>> clientSeconds;  // by figure name
  bool clientsFailed = false;
  // The imports of a file as the clients ask for them over the bus.
  const auto clientImports = [&](const QString& file, const QString& suffix) {
    for (const auto& [call, name] : {std::pair{ImportCall::StartImport, "import_feedgate"}, std::pair{ImportCall::ImportOSM, "import_program"}}) {
      if (const auto seconds = BusImportSeconds(bus, call, file, work.filePath(QStringLiteral("client")))) {
        clientSeconds[QString::fromLatin1(name) + suffix].push_back(*seconds);
      } else {
        clientsFailed = true;
      }
    }
  };
  std::map<QString, double> figures;
  for (int round = 0; round < kRounds; ++round) {
    figures = importInChild(plain, work.filePath(QStringLiteral("single")));
    importSeconds.push_back(figures[QStringLiteral("seconds")]);
    peaks.push_back(figures[QStringLiteral("peak")]);
    clientImports(plain, QStringLiteral("_s"));
    if (!mkgmap.isEmpty()) {
      if (const auto seconds = mkgmapSeconds(mkgmap, plain, work.filePath(QStringLiteral("mkgmap")))) {
        mkgmapRuns.push_back(*seconds);
      }
    }
    const auto spreadFigures = importInChild(spread, work.filePath(QStringLiteral("spread")));
    spreadSeconds.push_back(spreadFigures.at(QStringLiteral("seconds")));
    if (!mkgmap.isEmpty()) {
      if (const auto seconds = mkgmapSeconds(mkgmap, spread, work.filePath(QStringLiteral("mkgmap")))) {
        mkgmapSpreadRuns.push_back(*seconds);
      }
    }
    smallSeconds.push_back(importInChild(small, work.filePath(QStringLiteral("small"))).at(QStringLiteral("seconds")));
    clientImports(small, QStringLiteral("_small_s"));
    if (!mkgmap.isEmpty()) {
      if (const auto seconds = mkgmapSeconds(mkgmap, small, work.filePath(QStringLiteral("mkgmap")))) {
        mkgmapSmallRuns.push_back(*seconds);
      }
    }
    const auto four = importInChild(fourFold, work.filePath(QStringLiteral("four")));
    fourSeconds.push_back(four.at(QStringLiteral("seconds")));
    fourPeaks.push_back(four.at(QStringLiteral("peak")));
  }
  print("cores", cores, "");
  print("small_kb", static_cast<double>(QFileInfo(small).size()) / 1024.0, "KB");
  print("nodes_read", figures[QStringLiteral("nodes")], "");
  print("ways_read", figures[QStringLiteral("ways")], "");
  print("relations_read", figures[QStringLiteral("relations")], "");
  print("tiles", figures[QStringLiteral("tiles")], "");
  print("import_s", median(importSeconds), "s");
  print("peak_mb", median(peaks), "MB");
  if (!mkgmapRuns.empty()) print("mkgmap_s", median(mkgmapRuns), "s");
  print("import_spread_s", median(spreadSeconds), "s");
  if (!mkgmapSpreadRuns.empty()) print("mkgmap_spread_s", median(mkgmapSpreadRuns), "s");
  print("import_small_s", median(smallSeconds), "s");
  for (const auto& [name, seconds] : clientSeconds) print(qPrintable(name), median(seconds), "s");
  if (!mkgmapSmallRuns.empty()) print("mkgmap_small_s", median(mkgmapSmallRuns), "s");
  print("import_4x_s", median(fourSeconds), "s");
  print("peak_4x_mb", median(fourPeaks), "MB");
  if (!mkgmapSmallRuns.empty()) print("ratio_small", median(smallSeconds) / median(mkgmapSmallRuns), "");
  if (!mkgmapSpreadRuns.empty()) print("ratio_spread", median(spreadSeconds) / median(mkgmapSpreadRuns), "");
  if (!mkgmapRuns.empty()) print("ratio", median(importSeconds) / median(mkgmapRuns), "");
  return clientsFailed ? 1 : 0;
}
