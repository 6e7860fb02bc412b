// The route planner on an imported country (Liechtenstein by default; the import is not timed)
// against routino: 50 pairs of road nodes drawn with a fixed seed from the routing tables. Ours
// runs in-process through OSMData (SystemMode 0), timed from StartNav to the job's last code, and
// of that time the route search proper (search_ms: setting up the search and expanding nodes,
// without the snaps, the approach target and the writing of the route);
// routino's database is made once by planetsplitter from the same unpacked file, and each route
// is one routino-router process (--quickest --transport=motorcar), timed as a process.
//
//   bench_route [OSM file, default the shared Liechtenstein extract] [folder for the files]

#include "bench_support.h"
#include "imported_country.h"
#include "mapserver/core/object/osm_data.h"
#include "mapserver/routing/route_planner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>
#include <random>
#include <vector>

namespace {

using namespace korvian::mapserver;

constexpr int kPairs = 50;
constexpr unsigned kSeed = 20131;
const char kDefaultInput[] = KORVIAN_SHARED_DATA_DIR "/osm/liechtenstein-2013-08-03.osm.bz2";

struct Point {
  qint32 lon;
  qint32 lat;
};

struct Outcome {
  bool solved = false;
  double km = 0;
  double ms = 0;
  double searchMs = 0;  // of ms, the route search proper
};

void print(const char* name, double value, const char* unit) {
  std::printf("%s: %.3f %s\n", name, value, unit);
  std::fflush(stdout);
}

// The junctions of the routing tables of every tile.
std::vector<Point> RoadNodes(const QString& mapFolder) {
  std::vector<Point> nodes;
  for (const QString& file : QDir(mapFolder).entryList({QStringLiteral("TL1*.mdb")})) {
    if (file.startsWith(QStringLiteral("TL1POI")) || file.startsWith(QStringLiteral("TL1Relations"))) continue;
    korvian::dao::Database db = korvian::dao::DBEngine::instance().OpenDatabase(QDir(mapFolder).filePath(file), false, true);
    korvian::dao::Recordset rows = db.OpenRecordset(QStringLiteral("SELECT Lon, Lat FROM NavData ORDER BY WayID, TypNr"),
                                                    korvian::dao::dbOpenForwardOnly);
    for (; !rows.Eof(); rows.MoveNext()) nodes.push_back({rows.Fields(0).toInt(), rows.Fields(1).toInt()});
    rows.Close();
    db.Close();
  }
  return nodes;
}

Outcome Ours(OSMData& server, const Point& from, const Point& to) {
  Outcome outcome;
  int last = -1;
  const QMetaObject::Connection connection =
      QObject::connect(&server, &OSMData::WorkEnde, [&](quint8 code, const QString&) { last = code; });
  QElapsedTimer timer;
  timer.start();
  server.StartNav(from.lon, to.lon, from.lat, to.lat, 0);
  while (server.TimerNav().hasJob()) server.TimerNav().tick();
  outcome.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  QObject::disconnect(connection);
  outcome.solved = last == 3;
  outcome.km = server.EndID().EntfSeitStart;
  outcome.searchMs = dynamic_cast<const routing::RoutePlanner&>(server.routePlanner()).searchMs();
  return outcome;
}

// The length of routino's route: the sum of the section distances of its text output (the first
// "... km" of each line).
std::optional<double> RoutinoKm(const QByteArray& text) {
  std::optional<double> km;
  static const QRegularExpression distance(QStringLiteral("([0-9.]+) km"));
  for (const QByteArray& line : text.split('\n')) {
    if (line.startsWith('#') || line.trimmed().isEmpty()) continue;
    const QRegularExpressionMatch section = distance.match(QString::fromUtf8(line));
    if (section.hasMatch()) km = km.value_or(0) + section.captured(1).toDouble();
  }
  return km;
}

Outcome Routino(const QString& dir, const Point& from, const Point& to) {
  Outcome outcome;
  QProcess router;
  const auto degrees = [](qint32 value) { return QString::number(value / 100000.0, 'f', 5); };
  QElapsedTimer timer;
  timer.start();
  router.start(QStringLiteral("routino-router"),
               {QStringLiteral("--dir=") + dir, QStringLiteral("--quickest"), QStringLiteral("--transport=motorcar"),
                QStringLiteral("--output-text"), QStringLiteral("--output-stdout"), QStringLiteral("--lat1=") + degrees(from.lat),
                QStringLiteral("--lon1=") + degrees(from.lon), QStringLiteral("--lat2=") + degrees(to.lat),
                QStringLiteral("--lon2=") + degrees(to.lon)});
  router.waitForFinished(60000);
  outcome.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  const std::optional<double> km = RoutinoKm(router.readAllStandardOutput());
  outcome.solved = router.exitCode() == 0 && km && *km > 0;
  outcome.km = km.value_or(0);
  return outcome;
}

// Makes routino's database from the unpacked input; false when a tool is missing or fails.
bool PrepareRoutino(const QString& input, const QString& dir) {
  if (QStandardPaths::findExecutable(QStringLiteral("planetsplitter")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("routino-router")).isEmpty()) {
    std::fprintf(stderr, "routino missing: planetsplitter or routino-router not on PATH\n");
    return false;
  }
  QString osm = input;
  if (input.endsWith(QStringLiteral(".bz2"))) {
    osm = QDir(dir).filePath(QStringLiteral("input.osm"));
    QProcess unpack;
    unpack.setStandardOutputFile(osm);
    unpack.start(QStringLiteral("bzip2"), {QStringLiteral("-dc"), input});
    if (!unpack.waitForFinished(600000) || unpack.exitCode() != 0) return false;
  }
  QProcess splitter;
  splitter.setStandardOutputFile(QProcess::nullDevice());
  splitter.start(QStringLiteral("planetsplitter"), {QStringLiteral("--dir=") + dir, osm});
  return splitter.waitForFinished(600000) && splitter.exitCode() == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const korvian::bench::ImportedCountry imported = korvian::bench::importCountry(args, kDefaultInput, QStringLiteral("bench_route"));
  if (!imported.folder) return 1;
  const QString& input = imported.input;
  const QTemporaryDir& work = *imported.folder;
  const QString routinoDir = QDir(work.path()).filePath(QStringLiteral("routino"));
  QDir().mkpath(routinoDir);
  const bool routino = PrepareRoutino(input, routinoDir);

  OSMData::setRoutePlannerFactory(&routing::RoutePlanner::make);
  OSMData server;
  server.setAktDir(work.path());
  server.setSystemMode(0);

  const std::vector<Point> nodes = RoadNodes(server.mapFolder());
  if (nodes.size() < 2) {
    std::fprintf(stderr, "no road nodes in the input\n");
    return 1;
  }
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<std::size_t> pick(0, nodes.size() - 1);
  int solved = 0;
  int routinoSolved = 0;
  int missedByUs = 0;
  std::vector<double> ms, searchMs, routinoMs, ratios;
  for (int pair = 0; pair < kPairs; ++pair) {
    const Point from = nodes[pick(random)];
    const Point to = nodes[pick(random)];
    const Outcome ours = Ours(server, from, to);
    if (ours.solved) ++solved;
    ms.push_back(ours.ms);
    searchMs.push_back(ours.searchMs);
    if (!routino) continue;
    const Outcome peer = Routino(routinoDir, from, to);
    routinoMs.push_back(peer.ms);
    if (!peer.solved) continue;
    ++routinoSolved;
    if (!ours.solved) {
      ++missedByUs;
      std::fprintf(stderr, "pair %d solved by routino only: %d,%d -> %d,%d\n", pair, from.lon, from.lat, to.lon, to.lat);
    } else if (peer.km > 0) {
      ratios.push_back(ours.km / peer.km);
    }
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  print("pairs", kPairs, "");
  print("solved", solved, "");
  print("routino_solved", routinoSolved, "");
  print("median_ms", korvian::bench::median(ms), "ms");
  print("p95_ms", sorted[static_cast<std::size_t>(0.95 * static_cast<double>(sorted.size() - 1))], "ms");
  print("search_ms", korvian::bench::median(searchMs), "ms");
  if (routino) {
    print("routino_median_ms", korvian::bench::median(routinoMs), "ms");
    if (!ratios.empty()) print("length_ratio_median", korvian::bench::median(ratios), "");
    print("time_ratio", korvian::bench::median(ms) / korvian::bench::median(routinoMs), "");
  }
  if (missedByUs > 0) std::fprintf(stderr, "%d pairs that routino solves are not solved\n", missedByUs);
  return 0;
}
