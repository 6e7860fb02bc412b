// Decodes every level and subdivision of a Garmin IMG map (points, lines, polygons and their
// labels) and prints the object and label counts and the decoding time.
// Usage: bench_img [map.img]   (default: the shared test map liechtenstein-cp1252.img)

#include "common/vb/vb_error.h"
#include "garmin/img/img_map.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace korvian::garmin;

struct Counts {
  qint64 objects = 0;
  qint64 labels = 0;
};

// Opens the map afresh (no label cache) and decodes all of it.
Counts decodeMap(const QString& path) {
  HugeBinaryFile file;
  file.OpenFile(path);
  ImgMap map(file);
  if (!map.ReadGarminHead()) throw korvian::VbError(0, map.LastError);
  Counts counts;
  for (auto& [name, tre] : map.TREReaders) {
    Garmin_RGN* rgn = map.rgnOf(name);
    if (!rgn) continue;
    tre.ReadSubDivs(nullptr);
    for (const Garmin_RGNSubDiv& sub : tre.SubDivs()) {
      const DecodedSubdivision objects = rgn->CacheRGN(sub, map.labelsOf(name), {});
      counts.objects += objects.ShowPoints;
      for (const GarminNode& node : objects.nodes) counts.labels += node.Name.isEmpty() ? 0 : 1;
      for (const GarminPoi& poi : objects.pois) counts.labels += poi.POIName.isEmpty() ? 0 : 1;
      for (const GarminShape& shape : objects.shapes) {
        counts.labels += (shape.Name.isEmpty() ? 0 : 1) + shape.searchNames.size();
      }
    }
  }
  return counts;
}

}  // namespace

int main(int argc, char* argv[]) {
  const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                : QStringLiteral(KORVIAN_SHARED_DATA_DIR "/img/liechtenstein-cp1252.img");
  if (!QFileInfo::exists(path)) {
    std::fprintf(stderr, "input missing: %s\n", qPrintable(path));
    return 1;
  }
  constexpr int kRuns = 7;
  std::vector<double> times;
  Counts counts;
  try {
    for (int run = 0; run < kRuns; ++run) {
      QElapsedTimer timer;
      timer.start();
      counts = decodeMap(path);
      times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
  } catch (const korvian::VbError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.description()));
    return 1;
  }
  std::sort(times.begin(), times.end());
  std::printf("objects: %lld\n", static_cast<long long>(counts.objects));
  std::printf("labels: %lld\n", static_cast<long long>(counts.labels));
  std::printf("decode_ms: %.1f ms\n", times[kRuns / 2]);
  return 0;
}
