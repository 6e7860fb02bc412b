// Times the map window's frame over the vector caches of Liechtenstein: a 1024 x 768 view of
// central Vaduz at zoom level 12 (about 4.8 x 3.4 km), drawn by the compositor with both vector
// renderers. The input is made first and not timed: the extract imported by the real map server
// and its display cache filled, the Garmin map opened by the real reader and its cache filled,
// both on a private session bus in a temporary program folder.
//   garmin_frame_ms  the same whole frame from the Garmin cache (median of 50)
//   overlay_ms       a redraw that keeps the base map: the overlays only (median of 50)
//   frame_ms         a whole frame: the base map rebuilt from the OSM cache and the overlays
//                    (median of 50)
// Usage: bench_mapdraw   (the input is the shared Liechtenstein data)

#include "bench_support.h"
#include "main/mapwindow/testing/liechtenstein_karten.h"
#include "main/mapwindow/testing/vektor_fenster.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using korvian::testing::LiechtensteinKarten;
using korvian::testing::VektorFenster;

constexpr int kRuns = 50;
constexpr int kZoom = 12;

// The milliseconds of each of kRuns calls of `frame`, after one call that is not counted.
double medianMs(const std::function<void()>& frame) {
  frame();
  std::vector<double> ms;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer timer;
    timer.start();
    frame();
    ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  return korvian::bench::median(ms);
}

// A whole frame: the base map rebuilt, then the overlays drawn.
void wholeFrame(VektorFenster& view) {
  view.welt.kompositor.basiskarteVerwerfen();
  view.welt.kompositor.ShowKarte(korvian::testing::kVaduzLon, korvian::testing::kVaduzLat, false, true);
}

// A redraw at the same place: the base map is kept by its signature.
void overlayFrame(VektorFenster& view) {
  view.welt.kompositor.ShowKarte(korvian::testing::kVaduzLon, korvian::testing::kVaduzLat, false, true);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const LiechtensteinKarten& input = LiechtensteinKarten::get();
  if (!input.fehler().isEmpty()) {
    std::fprintf(stderr, "input not made: %s\n", qPrintable(input.fehler()));
    return 1;
  }
  VektorFenster view(input.pfad());
  view.welt.ansicht.ZoomStufe = kZoom;
  view.welt.ansicht.ZoomWert = korvian::SelectZoom(kZoom, false);
  view.welt.wahl.SelectMap(view.welt.ansicht, korvian::testing::kVaduzLon, korvian::testing::kVaduzLat, false, false);

  view.garminBevorzugt(true);
  const double garminFrameMs = medianMs([&] { wholeFrame(view); });
  view.garminBevorzugt(false);
  wholeFrame(view);
  const double overlayMs = medianMs([&] { overlayFrame(view); });
  const double frameMs = medianMs([&] { wholeFrame(view); });
  if (view.welt.kompositor.LabelDaten.startsWith(QLatin1String("Int"))) {
    std::fprintf(stderr, "the OSM cache does not cover the view (%s)\n", qPrintable(view.welt.kompositor.LabelDaten));
  }
  std::fprintf(stderr, "search_ms: not measured, the destination search is not built\n");
  std::printf("garmin_frame_ms: %.2f ms\n", garminFrameMs);
  std::printf("overlay_ms: %.2f ms\n", overlayMs);
  std::printf("frame_ms: %.2f ms\n", frameMs);
  return 0;
}
