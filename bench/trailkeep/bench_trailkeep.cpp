// Records generated fixes into a fresh track database, exports them as GPX, then imports that
// GPX file five times, each time into a new import database, alternating with gpsbabel
// converting the same file from GPX to GPX. Figures go to stdout, messages to stderr.
//
//   bench_trailkeep [number of fixes, default 100000] [folder for the files]
//
// The files lie in a temporary folder below the given folder, by default the folder of this
// program (in the build tree, on disk).

#include "bench_support.h"
#include "platform/registry.h"
#include "tracks/track_point.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

using korvian::TrackPoint;

const QString kTable = QStringLiteral("2014-05-01");
constexpr int kRuns = 5;

std::unique_ptr<TrackPoint> makeStore(const QString& folder) {
  auto store = std::make_unique<TrackPoint>();
  store->setAktDir(folder);
  store->setEventPump([] {});
  store->setTr_K(-1);
  return store;
}

void print(const char* name, double value, const char* unit) {
  std::printf("%s: %.3f%s%s\n", name, value, *unit ? " " : "", unit);
}

double secondsSince(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

using korvian::bench::median;

// Seconds gpsbabel takes to read the GPX file and write it as GPX again; nothing on failure.
std::optional<double> gpsbabelSeconds(const QString& gpsbabel, const QString& input, const QString& output) {
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.start(gpsbabel, {QStringLiteral("-t"), QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"), input,
                           QStringLiteral("-o"), QStringLiteral("gpx"), QStringLiteral("-F"), output});
  if (!process.waitForFinished(600000) || process.exitCode() != 0) {
    std::fprintf(stderr, "gpsbabel failed: %s\n", process.readAllStandardError().constData());
    return std::nullopt;
  }
  return secondsSince(timer);
}

// Seconds the import of the GPX file takes into a new import database, which is created and
// opened beforehand (not timed); nothing when not every point came back.
std::optional<double> importSeconds(const QString& folder, const QString& gpx, int run, int fixes) {
  auto importer = makeStore(folder);
  importer->setDBFile(QDir(folder).filePath(QStringLiteral("Log/Tracking/Track_Import_%1.res").arg(run)));
  importer->setReadOnly(true);
  importer->TrackDatabase(true);
  QElapsedTimer timer;
  timer.start();
  const qint32 imported = importer->ImportGPX(gpx);
  const double seconds = secondsSince(timer);
  if (imported != fixes || !importer->LastError().startsWith(QStringLiteral("Import from "))) {
    std::fprintf(stderr, "import read %d of %d points: %s\n", imported, fixes, qPrintable(importer->LastError()));
    return std::nullopt;
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int fixes = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (fixes <= 0) {
    std::fprintf(stderr, "usage: bench_trailkeep [number of fixes] [folder for the files]\n");
    return 2;
  }
  const QString parent =
      argc > 2 ? QString::fromLocal8Bit(argv[2]) : QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
  QTemporaryDir folder(QDir(parent).filePath(QStringLiteral("bench_trailkeep-XXXXXX")));
  if (!folder.isValid()) {
    std::fprintf(stderr, "cannot create a temporary folder in %s\n", qPrintable(parent));
    return 1;
  }
  std::fprintf(stderr, "files in %s\n", qPrintable(folder.path()));
  const korvian::Registry::ScopedStoreFolder settings(folder.filePath(QStringLiteral("config")));
  const QDateTime start(QDate(2014, 5, 1), QTime(0, 0), Qt::UTC);
  QElapsedTimer timer;

  auto recorder = makeStore(folder.path());
  timer.start();
  for (int i = 0; i < fixes; ++i) {
    auto fix = std::make_shared<korvian::col_TrackPoints>();
    fix->setZeit(start.addMSecs(static_cast<qint64>(i) * 500));
    fix->setX(8.0f + static_cast<float>(i % 1000) * 0.0001f);
    fix->setY(47.0f + static_cast<float>(i / 1000) * 0.0001f);
    fix->setKmh(static_cast<qint16>(i % 130));
    fix->setRichtung(static_cast<qint16>(i % 360));
    fix->setHoehe(static_cast<qint16>(400 + i % 50));
    fix->setSats(9);
    recorder->SetTrackPoint(fix);
  }
  recorder->SaveTrackPoints(true);
  const double recordSeconds = secondsSince(timer);
  recorder->Clear();
  recorder->setReadOnly(true);

  const QString gpx = folder.filePath(QStringLiteral("bench.gpx"));
  timer.restart();
  const qint32 exported = recorder->ExportGPX(gpx, kTable, 0);
  const double exportSeconds = secondsSince(timer);
  recorder.reset();
  if (exported != fixes) {
    std::fprintf(stderr, "export wrote %d of %d points\n", exported, fixes);
    return 1;
  }

  const QString gpsbabel = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
  if (gpsbabel.isEmpty()) std::fprintf(stderr, "gpsbabel not found on PATH: no comparison\n");
  std::vector<double> imports;
  std::vector<double> babels;
  for (int run = 1; run <= kRuns; ++run) {
    const std::optional<double> imported = importSeconds(folder.path(), gpx, run, fixes);
    if (!imported) return 1;
    imports.push_back(*imported);
    if (gpsbabel.isEmpty()) continue;
    const std::optional<double> converted =
        gpsbabelSeconds(gpsbabel, gpx, folder.filePath(QStringLiteral("gpsbabel.gpx")));
    if (!converted) return 1;
    babels.push_back(*converted);
    std::fprintf(stderr, "run %d: import %.3f s, gpsbabel %.3f s\n", run, *imported, *converted);
  }
  const double importMedian = median(imports);

  print("record_points_per_s", fixes / recordSeconds, "points/s");
  print("export_points_per_s", fixes / exportSeconds, "points/s");
  print("import_points_per_s", fixes / importMedian, "points/s");
  if (!babels.empty()) print("gpsbabel_s", median(babels), "s");
  print("import_s", importMedian, "s");
  if (!babels.empty()) print("ratio", median(babels) / importMedian, "");
  return 0;
}
