// Times the Garmin map reader object on a real map, each figure the median of 5 runs in a fresh
// temporary folder:
//   open_to_index_ms  OpenGarminFile to GarminEvent 9 (place index finished), new per-map
//                     database, without the index's start delay
//   view_cache_ms     SetZielBild of the whole map at level 0 to the event that ends the run
// Usage: bench_garmin_cache [map.img]   (default: the shared test map liechtenstein-cp1252.img)

#include "bench_support.h"
#include "garmin/server/garmin_img.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using korvian::garmin::Garmin_IMG;
using korvian::garmin::GarminImgApi;

constexpr int kRuns = 5;
constexpr qint64 kGiveUpMs = 600000;

struct Run {
  double openToIndexMs = -1;
  double viewCacheMs = -1;
};

// Runs events until `done` holds; false after the give-up time.
template <class Condition>
bool runUntil(const Condition& done) {
  QElapsedTimer waited;
  waited.start();
  while (!done()) {
    if (waited.elapsed() > kGiveUpMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

Run measure(const QString& map) {
  QTemporaryDir folder;
  Garmin_IMG reader(QStringLiteral("Bench1"));
  reader.setIndexStartDelayMs(0);
  reader.setAktDir(folder.path());
  std::vector<int> events;
  QObject::connect(&reader, &GarminImgApi::GarminEvent, [&](quint8 code, const QString&) { events.push_back(code); });
  const auto seen = [&](int code) { return std::find(events.begin(), events.end(), code) != events.end(); };
  Run run;
  QElapsedTimer timer;
  timer.start();
  reader.OpenGarminFile(map);
  if (!runUntil([&] { return seen(9) || seen(5); }) || seen(5)) return run;
  run.openToIndexMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

  events.clear();
  timer.restart();
  reader.SetZielBild(reader.RightLon() * 100000.0, reader.TopLat() * 100000.0, reader.LeftLon() * 100000.0,
                     reader.BotLat() * 100000.0, 0);
  if (!runUntil([&] { return (seen(1) || seen(4) || seen(11)) && !reader.JobRunning(); })) return run;
  run.viewCacheMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  return run;
}

using korvian::bench::median;

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QString map = argc > 1 ? QString::fromLocal8Bit(argv[1])
                               : QStringLiteral(KORVIAN_SHARED_DATA_DIR "/img/liechtenstein-cp1252.img");
  if (!QFileInfo::exists(map)) {
    std::fprintf(stderr, "input missing: %s\n", qPrintable(map));
    return 1;
  }
  std::vector<double> openTimes;
  std::vector<double> viewTimes;
  for (int i = 0; i < kRuns; ++i) {
    const Run run = measure(map);
    if (run.openToIndexMs < 0 || run.viewCacheMs < 0) {
      std::fprintf(stderr, "run %d did not finish\n", i + 1);
      return 1;
    }
    openTimes.push_back(run.openToIndexMs);
    viewTimes.push_back(run.viewCacheMs);
  }
  std::printf("open_to_index_ms: %.1f ms\n", median(openTimes));
  std::printf("view_cache_ms: %.1f ms\n", median(viewTimes));
  return 0;
}
