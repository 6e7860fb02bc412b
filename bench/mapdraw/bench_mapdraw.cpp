// Times the map window's frame over the vector caches of Liechtenstein: a 1024 x 768 view of
// central Vaduz at zoom level 12 (about 4.8 x 3.4 km), drawn by the compositor with both vector
// renderers. The input is made first and not timed: the extract imported by the real map server
// and its display cache filled, the Garmin map opened by the real reader and its cache filled,
// both on a private session bus in a temporary program folder.
//   garmin_frame_ms  the same whole frame from the Garmin cache (median of 50)
//   overlay_ms       a redraw that keeps the base map: the overlays only (median of 50)
//   search_ms        the destination search from a typed prefix to the filled list, the search
//                    step only (not the timer's delay): the slowest of the cities "Vad", "Scha",
//                    the fall-back to the cities database "Zür" and the streets of Vaduz "Land",
//                    "Im P", "St" (no place chosen: every street of the view) and "St" with Vaduz
//                    chosen (its streets only, the places around compared) (median of 20 each)
//   frame_ms         a whole frame: the base map rebuilt from the OSM cache and the overlays
//                    (median of 50)
// Usage: bench_mapdraw   (the input is the shared Liechtenstein data)

#include "bench_support.h"
#include "main/mapwindow/search/orte_datenbank.h"
#include "main/mapwindow/search/orte_import.h"
#include "main/mapwindow/search/staaten_liste.h"
#include "main/mapwindow/search/such_karten_datenbanken.h"
#include "main/mapwindow/search/ziel_suche.h"
#include "main/mapwindow/testing/geonames_zeile.h"
#include "main/mapwindow/testing/liechtenstein_karten.h"
#include "main/mapwindow/testing/such_fenster_fake.h"
#include "main/mapwindow/testing/vektor_fenster.h"
#include "mapserver/core/client/osm_data_proxy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using korvian::testing::LiechtensteinKarten;
using korvian::testing::VektorFenster;

constexpr int kRuns = 50;
constexpr int kSearchRuns = 20;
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

// The destination search over the imported country, the cities database with a few GeoNames
// places, and the streets of central Vaduz loaded by the map server.
class SearchBench {
 public:
  explicit SearchBench(LiechtensteinKarten& input) : input_(input) {
    search_.setzeOrtsQuelle(korvian::staatenQuelle(input.pfad(), {}, false));
    finder_.ortsQuelle = QStringLiteral("OSM");
    window_.sicht = kVaduz;
    const QString file = cities_.filePath(QStringLiteral("cities1000.txt"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly)) {
      out.write(korvian::testing::geoNamesZeile("Zürich", "Zurich", 47.36667, 8.55, 341730) +
                korvian::testing::geoNamesZeile("Vaduz", "Vaduz", 47.14151, 9.52154, 5197));
    }
    out.close();
    korvian::OrteImport({cities_.path(), kPassword, nullptr, nullptr, {}, {}, {}}).DBUpdate(file);
  }

  // Vaduz chosen and the streets of its view loaded; false when the server did not load them.
  bool loadStreets() {
    korvian::OSMDataProxy server(input_.verbinde(QStringLiteral("search-bench")));
    server.setAktDir(input_.pfad());
    server.setReadOnly(true);
    QSignalSpy end(&server, &korvian::OSMDataApi::WorkEnde);
    server.SetZielBild(kVaduz.west, kVaduz.nord, kVaduz.ost, kVaduz.sued, 12);
    city(QStringLiteral("Vad"));
    server.StartLoadStreets();
    for (int waited = 0; waited < 60000; waited += 100) {
      for (const QList<QVariant>& e : end) {
        if (e.value(0).toInt() != 10) continue;
        server.StopAfter();
        finder_.strassenGeladen();
        return true;
      }
      end.wait(100);
    }
    return false;
  }

  // A typed place prefix searched; true when the list was filled.
  bool city(const QString& prefix) {
    finder_.orte.clear();
    finder_.ortWahl = -1;
    finder_.stadtText = prefix;
    finder_.stadtGetippt();
    finder_.suchTick();
    return !finder_.orte.isEmpty() && finder_.orte[0].daten != 0;
  }

  // A typed street prefix searched in the loaded area; true when the list was filled.
  bool street(const QString& prefix) {
    finder_.strassen.clear();
    finder_.strassenWahl = -1;
    finder_.strassenText = prefix;
    finder_.strasseGetippt();
    finder_.suchTick();
    return !finder_.strassen.isEmpty() && finder_.strassen[0].daten != 0;
  }

 private:
  static constexpr korvian::SuchBoxGrenzen kVaduz{951000, 954500, 4712000, 4715500};
  inline static const QString kPassword = QStringLiteral("Bench");
  LiechtensteinKarten& input_;
  QTemporaryDir cities_;
  korvian::OrteDatenbank places_{{cities_.path(), kPassword, nullptr, nullptr}};
  korvian::KartenSuchDatenbanken search_{input_.pfad(), places_};
  korvian::testing::SuchFensterFake window_;
  korvian::ZielSuche finder_{window_, search_};
};

// The median milliseconds of kSearchRuns searches; -1 when one left the list empty.
double searchMs(const std::function<bool()>& search) {
  std::vector<double> ms;
  for (int run = 0; run < kSearchRuns; ++run) {
    QElapsedTimer timer;
    timer.start();
    if (!search()) return -1;
    ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  return korvian::bench::median(ms);
}

// The slowest search of the table, or -1 when one found nothing.
double slowestSearchMs(LiechtensteinKarten& input) {
  SearchBench bench(input);
  if (!bench.loadStreets()) {
    std::fprintf(stderr, "search_ms: the streets of Vaduz were not loaded\n");
    return -1;
  }
  double slowest = 0;
  const auto measure = [&](const char* what, const std::function<bool()>& search) {
    const double ms = searchMs(search);
    std::fprintf(stderr, "search %s: %.2f ms\n", what, ms);
    slowest = ms < 0 || slowest < 0 ? -1 : std::max(slowest, ms);
  };
  for (const char* prefix : {"Vad", "Scha", "Zür"}) {
    measure(prefix, [&] { return bench.city(QString::fromUtf8(prefix)); });
  }
  for (const char* prefix : {"Land", "Im P", "St"}) {
    measure(prefix, [&] { return bench.street(QString::fromUtf8(prefix)); });
  }
  bench.city(QStringLiteral("Vad"));
  measure("St in Vaduz", [&] { return bench.street(QStringLiteral("St")); });
  return slowest;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  LiechtensteinKarten& input = LiechtensteinKarten::get();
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
  const double searchMsSlowest = slowestSearchMs(input);
  std::printf("garmin_frame_ms: %.2f ms\n", garminFrameMs);
  std::printf("overlay_ms: %.2f ms\n", overlayMs);
  std::printf("search_ms: %.2f ms\n", searchMsSlowest);
  std::printf("frame_ms: %.2f ms\n", frameMs);
  return 0;
}
