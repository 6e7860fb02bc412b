// Records generated fixes into a fresh track database, exports them as GPX, imports that GPX
// back, and has gpsbabel convert the same GPX file to GPX in the same run.
//
//   bench_trailkeep [number of fixes, default 100000]

#include "platform/registry.h"
#include "tracks/track_point.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

using korvian::TrackPoint;

const QString kTable = QStringLiteral("2014-05-01");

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

// Seconds gpsbabel takes to read the GPX file and write it as GPX again; negative when missing.
double gpsbabelSeconds(const QString& input, const QString& output) {
  const QString gpsbabel = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
  if (gpsbabel.isEmpty()) {
    std::printf("gpsbabel not found on PATH: no comparison\n");
    return -1;
  }
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.start(gpsbabel, {QStringLiteral("-t"), QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"), input,
                           QStringLiteral("-o"), QStringLiteral("gpx"), QStringLiteral("-F"), output});
  if (!process.waitForFinished(600000) || process.exitCode() != 0) {
    std::printf("gpsbabel failed: %s\n", process.readAllStandardError().constData());
    return -1;
  }
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  const int fixes = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (fixes <= 0) {
    std::fprintf(stderr, "usage: bench_trailkeep [number of fixes]\n");
    return 2;
  }
  QTemporaryDir folder;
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
  const double recordSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  recorder->Clear();
  recorder->setReadOnly(true);

  const QString gpx = folder.filePath(QStringLiteral("bench.gpx"));
  timer.restart();
  const qint32 exported = recorder->ExportGPX(gpx, kTable, 0);
  const double exportSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  recorder.reset();
  if (exported != fixes) {
    std::printf("export wrote %d of %d points\n", exported, fixes);
    return 1;
  }

  auto importer = makeStore(folder.path());
  importer->setDBFile(folder.filePath(QStringLiteral("Log/Tracking/Track_Import.res")));
  importer->setReadOnly(true);
  timer.restart();
  const qint32 imported = importer->ImportGPX(gpx);
  const double importSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  importer.reset();
  if (imported != fixes) {
    std::printf("import read %d of %d points\n", imported, fixes);
    return 1;
  }

  const double babelSeconds = gpsbabelSeconds(gpx, folder.filePath(QStringLiteral("gpsbabel.gpx")));

  print("record_points_per_s", fixes / recordSeconds, "points/s");
  print("export_points_per_s", fixes / exportSeconds, "points/s");
  print("import_points_per_s", fixes / importSeconds, "points/s");
  if (babelSeconds >= 0) print("gpsbabel_s", babelSeconds, "s");
  print("import_s", importSeconds, "s");
  if (babelSeconds >= 0) print("ratio", babelSeconds / importSeconds, "");
  return 0;
}
