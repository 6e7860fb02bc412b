// POI store: 200 all-group proximity queries at 100 km/h along a straight drive over 100,000
// POIs spread over Germany plus 5,000 speed cameras (fixed seed), the store opened per call as
// the program does; then the import of a generated 100,000-POI OV2 file into a new group
// (compaction excluded), five times alternating with gpsbabel reading the same file.
// Files live in a temporary folder ($TMPDIR, default /tmp).
#include "bench_support.h"
#include "common/files/ini_file.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/poi/window/poi_anzeige.h"
#include "main/poi/import/poi_import.h"
#include "main/poi/testing/fake_poi_prompts.h"
#include "main/poi/testing/poi_test_setup.h"
#include "main/traffic/messages/meldungs_liste.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>

namespace {

using namespace korvian;

constexpr int kPois = 100000;
constexpr int kCameras = 5000;
constexpr int kQueries = 200;
constexpr int kRuns = 5;

double secondsSince(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

using korvian::bench::median;

void print(const char* name, double value, const char* unit) { std::printf("%s: %.3f %s\n", name, value, unit); }

// Fills two groups with POIs and cameras spread over Germany.
void fillStore(const PoiPfade& pfade) {
  // Both groups draw from this one generator, longitude before latitude. Changing the order of the
  // draws or the number of POIs therefore also moves the cameras.
  std::mt19937 random(49);
  std::uniform_real_distribution<double> lat(47.3, 55.0);
  std::uniform_real_distribution<double> lon(5.9, 15.0);
  ensurePoiStore(pfade);
  PoiStoreHandle store(pfade);
  const auto fill = [&](const QString& key, PoiTabellenArt art, int count) {
    createPoiGroupTable(store.database(), key, art);
    dao::Recordset rs = store.database().OpenRecordset(key);
    for (int i = 0; i < count; ++i) {
      rs.AddNew();
      rs.Fields(QStringLiteral("Longitude")) = lon(random);
      rs.Fields(QStringLiteral("Latitude")) = lat(random);
      if (art == PoiTabellenArt::Blitzer) {
        // Speeds run from 30 to 120 in steps of 10 and then repeat: row 0 gets 30, row 9 gets 120,
        // row 10 gets 30 again.
        rs.Fields(QStringLiteral("Speed")) = 30 + 10 * (i % 10);
      } else {
        rs.Fields(QStringLiteral("Text")) = QStringLiteral("POI %1").arg(i);
        rs.Fields(QStringLiteral("PLZ")) = QStringLiteral(" ");
        rs.Fields(QStringLiteral("Ort")) = QStringLiteral(" ");
      }
      rs.Update();
    }
    rs.Close();
    INISchreiben(pfade.settings(), key, QStringLiteral("Active"), QStringLiteral("1"));
  };
  fill(QStringLiteral("Bench"), PoiTabellenArt::Einfach, kPois);
  fill(QStringLiteral("DANGER"), PoiTabellenArt::Blitzer, kCameras);
}

// Returns the median milliseconds of one query. A single display object serves all the queries,
// and the setting switched on here stays on in the shared setup afterwards.
double queryMs(testing::PoiTestInstallation& setup) {
  MeldungsListe liste;
  PoiAnzeige anzeige({setup.path(), &setup.templates, &setup.settings, nullptr, &setup.clockShift, &liste, nullptr});
  setup.settings.EinstCheck[240] = true;
  std::vector<double> times;
  for (int i = 0; i < kQueries; ++i) {
    GpsFix fix;
    fix.Geschwindigkeit = 100;
    // The drive goes north-east in steps of 0.025 degrees, from 48.0, 8.0 to 52.975, 12.975. The
    // product with 5.0 comes first, so the division is not an integer one.
    fix.Breite = 48.0 + 5.0 * i / kQueries;
    fix.Laenge = 8.0 + 5.0 * i / kQueries;
    QElapsedTimer timer;
    timer.start();
    anzeige.POIAnzeige(fix);
    times.push_back(secondsSince(timer) * 1000);
    // Time moves on by one second between fixes, outside the measured part.
    setup.clock.advanceMs(1000);
  }
  return median(times);
}

// Builds the records in memory, with coordinates in 1/100000 degree: 4730000 is 47.3, the southern
// edge also used for the store.
QByteArray ov2File() {
  std::mt19937 random(4049);
  std::uniform_int_distribution<qint32> lat(4730000, 5500000);
  std::uniform_int_distribution<qint32> lon(590000, 1500000);
  QByteArray bytes;
  for (int i = 0; i < kPois; ++i) {
    const QByteArray name = "Generated POI " + QByteArray::number(i);
    // The length counts the whole record: the type byte, three 4-byte fields, the name and its
    // closing zero. "Generated POI 0" has 15 characters, which gives 29.
    const qint32 length = 13 + static_cast<qint32>(name.size()) + 1;
    const qint32 fields[] = {length, lon(random), lat(random)};
    bytes += '\x02';
    // Copies the integers as they lie in memory, so the little-endian order of OV2 comes from a
    // little-endian machine.
    for (qint32 field : fields) bytes += QByteArray(reinterpret_cast<const char*>(&field), 4);
    // The character '\0' adds one zero byte; as a string literal it would add nothing.
    bytes += name + '\0';
  }
  return bytes;
}

// Times ImportPOI alone, after the file has been copied and examined. Gives no value when the file
// is not accepted or the import's info text lacks " - OK".
std::optional<double> importSeconds(testing::PoiTestInstallation& setup, const QString& file, int run) {
  testing::FakePoiPrompts prompts;
  PoiImportDienste dienste = setup.importDienste(prompts);
  dienste.compact = [](const QString&, const QString&) {};
  dienste.pumpEvents = [] { QCoreApplication::processEvents(); };
  // Each run needs its own name, Run0.ov2 to Run4.ov2, because QFile::copy does not overwrite. The
  // folder "in" must exist already; main makes it.
  const QString copy = setup.file(QStringLiteral("in/Run%1.ov2").arg(run));
  QFile::copy(file, copy);
  PoiImport import(dienste);
  if (!import.Datei_Auswerten(copy)) return std::nullopt;
  QElapsedTimer timer;
  timer.start();
  import.ImportPOI();
  const double seconds = secondsSince(timer);
  if (!import.info.contains(QStringLiteral(" - OK"))) {
    std::fprintf(stderr, "import failed: %s\n", qPrintable(import.info));
    return std::nullopt;
  }
  return seconds;
}

// The time includes starting the process. Output goes to /dev/null, so no result file is written;
// a failed start, a timeout after ten minutes or a nonzero exit code gives no value.
std::optional<double> gpsbabelSeconds(const QString& gpsbabel, const QString& file) {
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.start(gpsbabel, {QStringLiteral("-i"), QStringLiteral("tomtom"), QStringLiteral("-f"), file,
                           QStringLiteral("-o"), QStringLiteral("csv"), QStringLiteral("-F"), QStringLiteral("/dev/null")});
  if (!process.waitForFinished(600000) || process.exitCode() != 0) return std::nullopt;
  return secondsSince(timer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  testing::PoiTestInstallation setup;
  const PoiPfade pfade(setup.path());
  fillStore(pfade);
  print("pois", kPois + kCameras, "");
  // Queries run before the imports, so they meet only the POIs and cameras generated above.
  print("query_ms", queryMs(setup), "ms");

  const QString file = setup.file(QStringLiteral("generated.ov2"));
  QDir().mkpath(setup.file(QStringLiteral("in")));
  {
    // The block closes the file, and so flushes it, before the import and gpsbabel read it.
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(ov2File()) < 0) return 1;
  }
  const QString gpsbabel = QStandardPaths::findExecutable(QStringLiteral("gpsbabel"));
  if (gpsbabel.isEmpty()) std::fprintf(stderr, "gpsbabel not found on PATH: no comparison\n");
  std::vector<double> imports;
  std::vector<double> babels;
  for (int run = 0; run < kRuns; ++run) {
    if (const auto seconds = importSeconds(setup, file, run)) imports.push_back(*seconds);
    if (gpsbabel.isEmpty()) continue;
    if (const auto seconds = gpsbabelSeconds(gpsbabel, file)) babels.push_back(*seconds);
  }
  // Failed imports are left out of the median; only when none succeeded does the program end with
  // an error.
  if (imports.empty()) return 1;
  const double importMedian = median(imports);
  print("import_pois_per_s", kPois / importMedian, "POI/s");
  if (!babels.empty()) print("gpsbabel_s", median(babels), "s");
  print("import_s", importMedian, "s");
  // Seconds over seconds, so above 1 the import is faster: 2 s for gpsbabel and 0.5 s here give
  // 4.000.
  if (!babels.empty()) print("ratio", median(babels) / importMedian, "");
  return 0;
}
