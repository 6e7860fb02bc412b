// Draws the built-in road map from a generated traffic location table of 50,000 rows: 500 roads
// (100 motorways "A", 150 main roads "B", 250 other roads) of 100 locations each, chained by
// their next location, spread over Germany. Figures: the whole motorway network at the smallest
// scale (draw_ms_s1) and every road of the view at the largest (draw_ms_s31, 45,001 rows read).
#include "bench_support.h"
#include "common/run/debug_log.h"
#include "main/mapwindow/testing/lineare_karte.h"
#include "main/mapwindow/testing/orts_tabelle.h"
#include "main/mapwindow/testing/verkehrs_quellen_fake.h"
#include "main/mapwindow/traffic_layer/interne_karte.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using korvian::testing::Ort;

constexpr int kStrassen = 500;
constexpr int kOrteJeStrasse = 100;
constexpr int kLaeufe = 5;

QString strassenNummer(int strasse) {
  if (strasse < 100) return QStringLiteral("A%1").arg(strasse + 1);
  if (strasse < 250) return QStringLiteral("B%1").arg(strasse + 1);
  return QStringLiteral("L%1").arg(strasse + 1);
}

std::vector<QVariantList> generierteOrte() {
  std::vector<QVariantList> zeilen;
  zeilen.reserve(kStrassen * kOrteJeStrasse);
  for (int strasse = 0; strasse < kStrassen; ++strasse) {
    const double lat = 47.1 + 7.8 * strasse / kStrassen;
    for (int i = 0; i < kOrteJeStrasse; ++i) {
      const qint64 code = 10000 + strasse * kOrteJeStrasse + i;
      Ort o;
      o.code = code;
      o.typ = i % 10 == 0 ? QStringLiteral("P3") : QStringLiteral("P1");
      o.untertyp = i % 3 + 1;
      o.nummer = strassenNummer(strasse);
      o.strassenName = QStringLiteral("Straße %1").arg(strasse);
      o.name = QStringLiteral("Ort %1").arg(code);
      o.naechster = i + 1 < kOrteJeStrasse ? QVariant(code + 1) : QVariant();
      o.inPositive = i % 2;
      o.lon = 6.1 + 0.088 * i;
      o.lat = lat + 0.02 * (i % 4);
      zeilen.push_back(korvian::testing::ortsZeile(o));
    }
  }
  return zeilen;
}

double prozessorMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Messung {
  double ms = 0;             // median wall time
  double prozessor_ms = 0;   // median processor time of the thread (steadier on a busy machine)
  int gelesen = 0;           // rows read by the last pass
};

// Drawing the map at symbol scale s, kLaeufe times.
Messung zeichne(korvian::InterneKarte& karte, float s) {
  std::vector<double> zeiten;
  std::vector<double> prozessor;
  for (int lauf = 0; lauf < kLaeufe; ++lauf) {
    korvian::testing::LineareKarte bild(6, 55, 800.0F / 9, 800, 712);
    QElapsedTimer uhr;
    const double start = prozessorMs();
    uhr.start();
    bild.zeichne(karte, s);
    zeiten.push_back(static_cast<double>(uhr.nsecsElapsed()) / 1e6);
    prozessor.push_back(prozessorMs() - start);
  }
  return {korvian::bench::median(zeiten), korvian::bench::median(prozessor), karte.gelesen()};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  korvian::testing::VerkehrsQuellenFake quellen;
  korvian::testing::schreibeOrte(quellen.ordner.path(), QStringLiteral("Test"), generierteOrte());
  korvian::VerkehrsZeichenLage lage{0, 0, QStringLiteral("Arial")};
  korvian::DebugLog log;
  korvian::InterneKarte karte(lage, log);
  karte.setzeQuellen(&quellen);
  zeichne(karte, 31);  // opens the database
  const Messung s1 = zeichne(karte, 1);
  const Messung s31 = zeichne(karte, 31);
  std::fprintf(stderr, "rows read: %d at scale 1, %d at scale 31; processor ms: %.1f, %.1f\n", s1.gelesen,
               s31.gelesen, s1.prozessor_ms, s31.prozessor_ms);
  std::printf("draw_ms_s1: %.1f ms\n", s1.ms);
  std::printf("draw_ms_s31: %.1f ms\n", s31.ms);
  return 0;
}
