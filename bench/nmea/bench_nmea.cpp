// Evaluates all NMEA captures concatenated 200 times, as the GPS loop takes them from a port in
// 512-byte reads, and runs gpsdecode on the same input, alternating, 5 times each. The two do
// different work on the whole input (we decode GGA, VTG, RMC and GSV and only frame and check
// the rest; gpsdecode decodes everything and writes JSON), so the headline ratio is measured
// again on an input of just the sentences both decode.
//
//   bench_nmea [folder with *.log]

#include "bench_support.h"
#include "gpsdecode_run.h"
#include "main/gps/nmea/nmea_evaluation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kRepetitions = 200;
constexpr int kRuns = 5;
constexpr qsizetype kReadSize = 512;

QByteArray concatenatedLogs(const QString& folder) {
  const QDir dir(folder);
  QByteArray once;
  for (const QString& name : dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::ReadOnly)) {
      once += file.readAll();
      if (!once.endsWith('\n')) {
        once += "\r\n";
      }
    }
  }
  return once;
}

// The lines of sentence types both sides decode, from the talkers the evaluation takes.
QByteArray commonSentences(const QByteArray& logs) {
  static const QByteArrayList talkers = {"GN", "GP", "GL", "GA", "GB", "BD"};
  static const QByteArrayList types = {"GGA", "VTG", "RMC", "GSV"};
  QByteArray common;
  for (const QByteArray& line : logs.split('\n')) {
    if (line.startsWith('$') && talkers.contains(line.mid(1, 2)) && types.contains(line.mid(3, 3))) {
      common += line + '\n';
    }
  }
  return common;
}

// Sentences evaluated and the seconds it took.
struct OurRun {
  long long sentences = 0;
  double seconds = 0;
};

OurRun evaluate(const QByteArray& input) {
  korvian::ManualClock clock(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
  korvian::UnavailableClockSetter setter;
  const korvian::ClockShift zeit(clock, setter);
  korvian::NmeaAuswertung auswertung(zeit);
  const korvian::GpsSchleifenZustand schleife{.gpsAktiv = true, .wiedergabe = true};
  auswertung.schleifeGestartet(true);
  korvian::NmeaPuffer puffer;

  OurRun run;
  QElapsedTimer timer;
  timer.start();
  for (qsizetype pos = 0; pos < input.size(); pos += kReadSize) {
    puffer.append(QByteArrayView(input).sliced(pos, std::min(kReadSize, input.size() - pos)));
    while (auswertung.NMEA_Auswertung(puffer, schleife).art !=
           korvian::AuswertungsErgebnis::Art::KeinSatz) {
      ++run.sentences;
    }
  }
  run.seconds = timer.nsecsElapsed() / 1e9;
  return run;
}

using korvian::bench::median;

// Median seconds of both sides over kRuns alternating runs; gpsdecode's are empty when it
// could not run.
struct Comparison {
  long long sentences = 0;
  double ourSeconds = 0;
  std::optional<double> theirSeconds;
};

Comparison compare(const QByteArray& input) {
  korvian::bench::Gpsdecode gpsdecode(input);
  std::vector<double> ours;
  std::vector<double> theirs;
  Comparison comparison;
  for (int run = 0; run < kRuns; ++run) {
    const OurRun our = evaluate(input);
    comparison.sentences = our.sentences;
    ours.push_back(our.seconds);
    if (const auto their = gpsdecode.run()) {
      theirs.push_back(*their);
    }
  }
  comparison.ourSeconds = median(ours);
  if (theirs.size() == ours.size()) {
    comparison.theirSeconds = median(theirs);
  }
  return comparison;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(KORVIAN_SHARED_DATA_DIR "/nmea");
  const QByteArray logs = concatenatedLogs(folder);
  if (logs.isEmpty()) {
    std::fprintf(stderr, "no *.log files in %s\n", qPrintable(folder));
    return 1;
  }
  // The "$" at the end lets the last sentence be taken.
  const Comparison all = compare(logs.repeated(kRepetitions) + "$");
  const double ourRate = all.sentences / all.ourSeconds;
  std::printf("sentences: %lld\n", all.sentences);
  std::printf("sentences_per_s: %.0f\n", ourRate);
  if (!all.theirSeconds) {
    return 0;
  }
  const double theirRate = all.sentences / *all.theirSeconds;
  std::printf("gpsdecode_sentences_per_s: %.0f\n", theirRate);
  std::printf("ratio_all: %.2f\n", ourRate / theirRate);
  const Comparison common = compare(commonSentences(logs).repeated(kRepetitions) + "$");
  std::fflush(stdout);
  std::fprintf(stderr, "ratio on %lld sentences of the types GGA, VTG, RMC and GSV\n", common.sentences);
  if (common.theirSeconds) {
    std::printf("ratio: %.2f\n", *common.theirSeconds / common.ourSeconds);
  }
  return 0;
}
