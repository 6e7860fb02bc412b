// Records generated fixes into a fresh track database, exports them as GPX, then imports that
// GPX file five times, each time into a new import database, alternating with gpsbabel
// converting the same file from GPX to GPX; the same for a generated file whose points each
// carry a name and a description (way points, as point collections come), and for a generated
// logbook of many short tracks (years of trips exported at once), imported as the map window's
// track page does, beside the same logbook of 1,000 tracks. Each import runs in a child process
// of its own, as a user's single import in a freshly started program, and is timed from opening
// the import database to the end of the import; the logbooks' imports are timed as whole
// processes, from their start to their end, as gpsbabel is. Figures go to stdout, messages to
// stderr.
//
//   bench_trailkeep [number of fixes, default 100000] [folder for the files]
//                   [tracks of the logbook, default 8000]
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
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using korvian::TrackPoint;

const QString kTable = QStringLiteral("2014-05-01");
constexpr int kRuns = 5;
constexpr int kLogbookPoints = 10;  // points of each track of the logbook
constexpr int kSmallLogbook = 1000;  // tracks of the logbook the growth is measured against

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
constexpr char kAsThePageDoes[] = "page";

// The child: the import of the GPX file into a new import database, timed from opening it;
// prints the seconds, or fails when not every point came back. As the track page does, the store
// is set up by the page's steps and lets the program's events run; else it lets none run.
int runChild(const QString& folder, const QString& gpx, const QString& run, int fixes, bool asThePageDoes) {
  const korvian::Registry::ScopedStoreFolder settings(QDir(folder).filePath(QStringLiteral("config")));
  QElapsedTimer timer;
  timer.start();
  auto importer = std::make_unique<TrackPoint>();
  importer->setAktDir(folder);
  importer->setDBFile(QDir(folder).filePath(QStringLiteral("Log/Tracking/Track_Import_%1.res").arg(run)));
  if (asThePageDoes) {
    importer->Clear();
    importer->setZeitZone(1);
  } else {
    importer->setEventPump([] {});
    importer->TrackDatabase(true);
  }
  importer->setReadOnly(true);
  importer->setTr_K(-1);
  const qint32 imported = importer->ImportGPX(gpx);
  const double seconds = secondsSince(timer);
  if (imported != fixes || !importer->LastError().startsWith(QStringLiteral("Import from "))) {
    std::fprintf(stderr, "import read %d of %d points: %s\n", imported, fixes, qPrintable(importer->LastError()));
    return 1;
  }
  std::printf("%.6f\n", seconds);
  return 0;
}

// Seconds the import of the GPX file takes in a child process; nothing when it failed. As the
// track page does, the whole child counts, from its start to its end, as gpsbabel's whole process
// does; else from the opening of the import database to the end of the import.
std::optional<double> importSeconds(const QString& program, const QString& folder, const QString& gpx,
                                    const QString& run, int fixes, bool asThePageDoes = false) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList arguments{QString::fromLatin1(kChildSwitch), folder, gpx, run, QString::number(fixes)};
  if (asThePageDoes) arguments << QString::fromLatin1(kAsThePageDoes);
  QElapsedTimer whole;
  whole.start();
  child.start(program, arguments);
  if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
    std::fprintf(stderr, "the import process failed\n");
    return std::nullopt;
  }
  const double wholeSeconds = secondsSince(whole);
  bool ok = false;
  const double seconds = child.readAllStandardOutput().trimmed().toDouble(&ok);
  if (!ok) return std::nullopt;
  return asThePageDoes ? wholeSeconds : seconds;
}

// One timed run of a measurement; nothing when it failed.
struct Measure {
  const char* what;
  std::function<std::optional<double>()> run;
};

// The medians of kRuns runs of each measurement, the measurements taken in turn; nothing when
// a run failed.
std::optional<std::vector<double>> alternating(const QString& name, const std::vector<Measure>& measures) {
  std::vector<std::vector<double>> runs(measures.size());
  for (int run = 1; run <= kRuns; ++run) {
    QStringList line;
    for (std::size_t i = 0; i < measures.size(); ++i) {
      const std::optional<double> seconds = measures[i].run();
      if (!seconds) return std::nullopt;
      runs[i].push_back(*seconds);
      line << QStringLiteral("%1 %2 s").arg(QString::fromLatin1(measures[i].what)).arg(*seconds, 0, 'f', 3);
    }
    std::fprintf(stderr, "%s run %d: %s\n", qPrintable(name), run, qPrintable(line.join(QStringLiteral(", "))));
  }
  std::vector<double> medians;
  for (const std::vector<double>& values : runs) medians.push_back(median(values));
  return medians;
}

// Seconds of gpsbabel on the file as a measurement.
Measure gpsbabelOn(const QString& gpsbabel, const QString& folder, const QString& gpx) {
  return {"gpsbabel", [=] { return gpsbabelSeconds(gpsbabel, gpx, QDir(folder).filePath(QStringLiteral("gpsbabel.gpx"))); }};
}

// Medians of the import and of gpsbabel (none without gpsbabel) on one file, alternating.
struct Comparison {
  double importSeconds = 0;
  std::optional<double> gpsbabelSeconds;
};

std::optional<Comparison> compare(const QString& program, const QString& folder, const QString& gpx,
                                  const QString& name, int fixes, const QString& gpsbabel) {
  int run = 0;
  std::vector<Measure> measures{
      {"import", [&] { return importSeconds(program, folder, gpx, name + QString::number(++run), fixes); }}};
  if (!gpsbabel.isEmpty()) measures.push_back(gpsbabelOn(gpsbabel, folder, gpx));
  const std::optional<std::vector<double>> medians = alternating(name, measures);
  if (!medians) return std::nullopt;
  Comparison result{medians->front(), std::nullopt};
  if (!gpsbabel.isEmpty()) result.gpsbabelSeconds = medians->back();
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

// A GPX 1.1 logbook of short trips, each a track with its name and a segment of points that carry
// an elevation and a time, as years of trips come exported from a device at once.
bool writeLogbookGpx(const QString& path, int tracks, const QDateTime& start) {
  QByteArray text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
  text.reserve(static_cast<qsizetype>(tracks) * kLogbookPoints * 110);
  for (int track = 0; track < tracks; ++track) {
    const QDateTime trip = start.addSecs(static_cast<qint64>(track) * 6 * 3600);
    text += "<trk><name>Fahrt " + QByteArray::number(track + 1) + " " + trip.toString(Qt::ISODate).left(10).toLatin1() +
            "</name><trkseg>\n";
    for (int i = 0; i < kLogbookPoints; ++i) {
      text += "<trkpt lat=\"" + QByteArray::number(47.0 + (track % 100) * 0.01 + i * 0.0002, 'f', 7) + "\" lon=\"" +
              QByteArray::number(8.0 + (track / 100) * 0.01 + i * 0.0003, 'f', 7) + "\"><ele>" +
              QByteArray::number(400.0 + (track + i) % 90 * 1.5, 'f', 1) + "</ele><time>" +
              trip.addSecs(i * 30).toString(Qt::ISODate).toLatin1() + "</time></trkpt>\n";
    }
    text += "</trkseg></trk>\n";
  }
  text += "</gpx>\n";
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

int main(int argc, char** argv) {
  const QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if ((args.size() == 6 || args.size() == 7) && args[1] == QLatin1String(kChildSwitch)) {
    return runChild(args[2], args[3], args[4], args[5].toInt(), args.size() == 7 && args[6] == QLatin1String(kAsThePageDoes));
  }
  const QString program = QCoreApplication::applicationFilePath();
  const int fixes = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int logbookTracks = argc > 3 ? std::atoi(argv[3]) : 8000;
  if (fixes <= 0 || logbookTracks <= 0) {
    std::fprintf(stderr, "usage: bench_trailkeep [number of fixes] [folder for the files] [tracks of the logbook]\n");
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

  const QString logbook = folder.filePath(QStringLiteral("logbook.gpx"));
  const QString smallLogbook = folder.filePath(QStringLiteral("logbook_1k.gpx"));
  if (!writeLogbookGpx(logbook, logbookTracks, start) || !writeLogbookGpx(smallLogbook, kSmallLogbook, start)) {
    std::fprintf(stderr, "cannot write the logbooks\n");
    return 1;
  }

  const QString gpsbabel = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
  if (gpsbabel.isEmpty()) std::fprintf(stderr, "gpsbabel not found on PATH: no comparison\n");
  const std::optional<Comparison> bare = compare(program, folder.path(), gpx, QStringLiteral("bare"), fixes, gpsbabel);
  if (!bare) return 1;
  const std::optional<Comparison> withNames = compare(program, folder.path(), named, QStringLiteral("named"), fixes, gpsbabel);
  if (!withNames) return 1;
  int logbookRun = 0;
  std::vector<Measure> logbookMeasures{
      {"import", [&] {
         return importSeconds(program, folder.path(), logbook, QStringLiteral("logbook%1").arg(++logbookRun),
                              logbookTracks * kLogbookPoints, true);
       }},
      {"import 1k", [&] {
         return importSeconds(program, folder.path(), smallLogbook, QStringLiteral("logbook_1k_%1").arg(logbookRun),
                              kSmallLogbook * kLogbookPoints, true);
       }}};
  if (!gpsbabel.isEmpty()) logbookMeasures.push_back(gpsbabelOn(gpsbabel, folder.path(), logbook));
  const std::optional<std::vector<double>> logbookMedians = alternating(QStringLiteral("logbook"), logbookMeasures);
  if (!logbookMedians) return 1;
  const double logbookSeconds = (*logbookMedians)[0];
  const double smallLogbookSeconds = (*logbookMedians)[1];

  print("record_points_per_s", fixes / recordSeconds, "points/s");
  print("export_points_per_s", fixes / exportSeconds, "points/s");
  print("import_points_per_s", fixes / bare->importSeconds, "points/s");
  if (bare->gpsbabelSeconds) print("gpsbabel_s", *bare->gpsbabelSeconds, "s");
  print("import_s", bare->importSeconds, "s");
  if (withNames->gpsbabelSeconds) print("gpsbabel_named_s", *withNames->gpsbabelSeconds, "s");
  print("import_named_s", withNames->importSeconds, "s");
  if (withNames->gpsbabelSeconds) print("ratio_named", *withNames->gpsbabelSeconds / withNames->importSeconds, "");
  print("logbook_tracks", logbookTracks, "tracks");
  print("logbook_s", logbookSeconds, "s");
  print("logbook_1k_s", smallLogbookSeconds, "s");
  if (!gpsbabel.isEmpty()) print("gpsbabel_logbook_s", (*logbookMedians)[2], "s");
  print("logbook_growth", logbookSeconds / smallLogbookSeconds, "");
  if (!gpsbabel.isEmpty()) print("ratio_logbook", (*logbookMedians)[2] / logbookSeconds, "");
  if (bare->gpsbabelSeconds) print("ratio", *bare->gpsbabelSeconds / bare->importSeconds, "");
  return 0;
}
