// Records generated fixes into a fresh track database, exports them as GPX, then imports that
// GPX file five times, each time into a new import database, alternating with gpsbabel
// converting the same file from GPX to GPX; the same for a generated file whose points each
// carry a name and a description (way points, as point collections come). Each import runs in a
// child process of its own, as a user's single import in a freshly started program, and is timed
// from opening the import database to the end of the import. Figures go to stdout, messages to
// stderr.
//
//   bench_trailkeep [number of fixes, default 100000] [folder for the files]
//
// The files lie in a temporary folder below the given folder, by default the folder of this
// program (in the build tree, on disk).

#include "bench_support.h"
#include "platform/settings/registry.h"
#include "tracks/track_point.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

constexpr char kChildSwitch[] = "--import";

// The child: the import of the GPX file into a new import database, timed from opening it;
// prints the seconds, or fails when not every point came back.
int runChild(const QString& folder, const QString& gpx, const QString& run, int fixes) {
  const korvian::Registry::ScopedStoreFolder settings(QDir(folder).filePath(QStringLiteral("config")));
  QElapsedTimer timer;
  timer.start();
  auto importer = makeStore(folder);
  importer->setDBFile(QDir(folder).filePath(QStringLiteral("Log/Tracking/Track_Import_%1.res").arg(run)));
  importer->setReadOnly(true);
  importer->TrackDatabase(true);
  const qint32 imported = importer->ImportGPX(gpx);
  const double seconds = secondsSince(timer);
  if (imported != fixes || !importer->LastError().startsWith(QStringLiteral("Import from "))) {
    std::fprintf(stderr, "import read %d of %d points: %s\n", imported, fixes, qPrintable(importer->LastError()));
    return 1;
  }
  std::printf("%.6f\n", seconds);
  return 0;
}

// Seconds the import of the GPX file takes in a child process; nothing when it failed.
std::optional<double> importSeconds(const QString& program, const QString& folder, const QString& gpx,
                                    const QString& run, int fixes) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(program, {QString::fromLatin1(kChildSwitch), folder, gpx, run, QString::number(fixes)});
  if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
    std::fprintf(stderr, "the import process failed\n");
    return std::nullopt;
  }
  bool ok = false;
  const double seconds = child.readAllStandardOutput().trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return seconds;
}

// Medians of the import and of gpsbabel (none without gpsbabel) on one file, alternating.
struct Comparison {
  double importSeconds = 0;
  std::optional<double> gpsbabelSeconds;
};

std::optional<Comparison> compare(const QString& program, const QString& folder, const QString& gpx,
                                  const QString& name, int fixes, const QString& gpsbabel) {
  std::vector<double> imports;
  std::vector<double> babels;
  for (int run = 1; run <= kRuns; ++run) {
    const std::optional<double> imported = importSeconds(program, folder, gpx, name + QString::number(run), fixes);
    if (!imported) return std::nullopt;
    imports.push_back(*imported);
    if (gpsbabel.isEmpty()) continue;
    const std::optional<double> converted =
        gpsbabelSeconds(gpsbabel, gpx, QDir(folder).filePath(QStringLiteral("gpsbabel.gpx")));
    if (!converted) return std::nullopt;
    babels.push_back(*converted);
    std::fprintf(stderr, "%s run %d: import %.3f s, gpsbabel %.3f s\n", qPrintable(name), run, *imported, *converted);
  }
  Comparison result{median(imports), std::nullopt};
  if (!babels.empty()) result.gpsbabelSeconds = median(babels);
  return result;
}

// A GPX 1.1 file of way points that each carry an elevation, a time, a name, a description and a
// symbol, as point collections come from devices and planners.
bool writeNamedGpx(const QString& path, int fixes, const QDateTime& start) {
  QByteArray text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
  text.reserve(static_cast<qsizetype>(fixes) * 200);
  for (int i = 0; i < fixes; ++i) {
    const QByteArray number = QByteArray::number(i);
    text += "<wpt lat=\"" + QByteArray::number(47.0 + (i / 1000) * 0.0001, 'f', 7) + "\" lon=\"" +
            QByteArray::number(8.0 + (i % 1000) * 0.0001, 'f', 7) + "\"><ele>" + QByteArray::number(400 + i % 50) +
            "</ele><time>" + start.addMSecs(static_cast<qint64>(i) * 500).toString(Qt::ISODate).toLatin1() +
            "</time><name>Punkt " + number + "</name><desc>Rast am Weg, Abschnitt " + number +
            "</desc><sym>Flag</sym></wpt>\n";
  }
  text += "</gpx>\n";
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

}  // namespace

int main(int argc, char** argv) {
  const QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() == 6 && args[1] == QLatin1String(kChildSwitch)) {
    return runChild(args[2], args[3], args[4], args[5].toInt());
  }
  const QString program = QCoreApplication::applicationFilePath();
  const int fixes = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (fixes <= 0) {
    std::fprintf(stderr, "usage: bench_trailkeep [number of fixes] [folder for the files]\n");
    return 2;
  }
  const QString parent =
      argc > 2 ? QString::fromLocal8Bit(argv[2]) : QCoreApplication::applicationDirPath();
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

  const QString named = folder.filePath(QStringLiteral("named.gpx"));
  if (!writeNamedGpx(named, fixes, start)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(named));
    return 1;
  }

  const QString gpsbabel = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
  if (gpsbabel.isEmpty()) std::fprintf(stderr, "gpsbabel not found on PATH: no comparison\n");
  const std::optional<Comparison> bare = compare(program, folder.path(), gpx, QStringLiteral("bare"), fixes, gpsbabel);
  if (!bare) return 1;
  const std::optional<Comparison> withNames = compare(program, folder.path(), named, QStringLiteral("named"), fixes, gpsbabel);
  if (!withNames) return 1;

  print("record_points_per_s", fixes / recordSeconds, "points/s");
  print("export_points_per_s", fixes / exportSeconds, "points/s");
  print("import_points_per_s", fixes / bare->importSeconds, "points/s");
  if (bare->gpsbabelSeconds) print("gpsbabel_s", *bare->gpsbabelSeconds, "s");
  print("import_s", bare->importSeconds, "s");
  if (withNames->gpsbabelSeconds) print("gpsbabel_named_s", *withNames->gpsbabelSeconds, "s");
  print("import_named_s", withNames->importSeconds, "s");
  if (withNames->gpsbabelSeconds) print("ratio_named", *withNames->gpsbabelSeconds / withNames->importSeconds, "");
  if (bare->gpsbabelSeconds) print("ratio", *bare->gpsbabelSeconds / bare->importSeconds, "");
  return 0;
}
