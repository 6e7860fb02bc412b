// Evaluates all NMEA captures concatenated 50 times as a recorded log, once for the summary
// only and once with every placemark written into a KML document, and runs gpsdecode on the
// same file, alternating, 5 times each. Figures are lines per second.
//
//   bench_logeval [folder with *.log]

#include "bench_support.h"
#include "gpsdecode_run.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/gps/logs/log_evaluation.h"
#include "main/gps/nmea/nmea_evaluation.h"
#include "main/gps/ui/kml_export.h"
#include "main/shell/testing/fixed_template_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRepetitions = 50;
constexpr int kRuns = 5;


// Builds a new clock, evaluation and KML document on each call, so no state passes from one run to
// the next. Both modes set up the document before the timer starts, which keeps its construction
// out of the seconds returned.
double evaluate(const QString& log, bool kml) {
  korvian::ManualClock clock(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
  korvian::UnavailableClockSetter setter;
  const korvian::ClockShift zeit(clock, setter);
  korvian::NmeaAuswertung auswertung(zeit);
  korvian::LogAuswertung lauf(auswertung);
  const korvian::testing::FesteVorlagen vorlagen;
  korvian::KmlDokument dokument(vorlagen, {QStringLiteral("Korvian"), {}, {}, QDate(2024, 1, 1)}, false,
                                QStringLiteral(" km/h"));
  QElapsedTimer timer;
  timer.start();
  if (kml) {
    lauf.LogAuswerten(log, {}, [&](const korvian::Platzmarke& marke) { dokument.platzmarke(marke); }, {1, 1});
    // Finishing the document belongs to the timed part, so the KML figure covers it as well as the
    // placemarks.
    const QByteArray datei = dokument.abschliessen(QStringLiteral("Speed"));
    if (datei.isEmpty()) std::fprintf(stderr, "empty document\n");
  } else {
    lauf.LogAuswerten(log, {});
  }
  return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KORVIAN_SHARED_DATA_DIR "/nmea"));
  QByteArray once;
  for (const QString& name : folder.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
    QFile file(folder.filePath(name));
    if (file.open(QIODevice::ReadOnly)) once += file.readAll();
    // Keeps the last sentence of one capture from running into the first of the next. After any
    // matched name the buffer ends in a line feed, so it is empty below only when no name matched.
    if (!once.endsWith('\n')) once += "\r\n";
  }
  if (once.isEmpty()) {
    std::fprintf(stderr, "no *.log files in %s\n", qPrintable(folder.path()));
    return 1;
  }
  const QByteArray input = once.repeated(kRepetitions);
  QTemporaryDir temp;
  const QString log = temp.filePath(QStringLiteral("captures.log"));
  QFile file(log);
  if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(log));
    return 1;
  }
  // The evaluation opens the log by its path, so buffered bytes must reach the file first.
  file.close();
  const double lines = static_cast<double>(input.count('\n'));

  korvian::bench::Gpsdecode gpsdecode(input);
  std::vector<double> summary, kml, theirs;
  for (int run = 0; run < kRuns; ++run) {
    summary.push_back(evaluate(log, false));
    kml.push_back(evaluate(log, true));
    if (const auto their = gpsdecode.run()) theirs.push_back(*their);
  }
  using korvian::bench::median;
  std::printf("lines: %.0f\n", lines);
  std::printf("summary_lines_per_s: %.0f\n", lines / median(summary));
  std::printf("kml_lines_per_s: %.0f\n", lines / median(kml));
  // A failed gpsdecode run adds no time, so the comparison is printed only when all five
  // succeeded; with four of five it is left out.
  if (theirs.size() == summary.size()) {
    const double theirRate = lines / median(theirs);
    std::printf("gpsdecode_lines_per_s: %.0f\n", theirRate);
    // Above 1 means the evaluation is faster: medians of 0.5 s here and 2 s for gpsdecode give
    // 4.00.
    std::printf("summary_ratio: %.2f\n", lines / median(summary) / theirRate);
    std::printf("kml_ratio: %.2f\n", lines / median(kml) / theirRate);
  }
  return 0;
}
