// Evaluates all NMEA captures concatenated 200 times, as the GPS loop takes them from a port in
// 512-byte reads, and runs gpsdecode on the same input in the same run.
//
//   bench_nmea [folder with *.log]

#include "main/gps/nmea_evaluation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

namespace {

constexpr int kRepetitions = 200;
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
  return once.repeated(kRepetitions) + "$";
}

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

// Seconds gpsdecode needs to decode the input; negative when it cannot run.
double gpsdecodeSeconds(const QByteArray& input) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("gpsdecode"));
  if (program.isEmpty()) {
    std::fprintf(stderr, "gpsdecode not found on PATH (Debian package gpsd-clients)\n");
    return -1;
  }
  QTemporaryFile file;
  if (!file.open() || file.write(input) != input.size() || !file.flush()) {
    std::fprintf(stderr, "cannot write the input for gpsdecode\n");
    return -1;
  }
  QProcess process;
  process.setStandardInputFile(file.fileName());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  process.start(program, {QStringLiteral("-d")});
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
    std::fprintf(stderr, "gpsdecode failed: %s\n", qPrintable(process.errorString()));
    return -1;
  }
  return timer.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(KORVIAN_SHARED_DATA_DIR "/nmea");
  const QByteArray input = concatenatedLogs(folder);
  if (input.size() <= 1) {
    std::fprintf(stderr, "no *.log files in %s\n", qPrintable(folder));
    return 1;
  }
  const OurRun ours = evaluate(input);
  const double ourRate = ours.sentences / ours.seconds;
  std::printf("sentences: %lld\n", ours.sentences);
  std::printf("sentences_per_s: %.0f\n", ourRate);
  const double theirSeconds = gpsdecodeSeconds(input);
  if (theirSeconds > 0) {
    const double theirRate = ours.sentences / theirSeconds;
    std::printf("gpsdecode_sentences_per_s: %.0f\n", theirRate);
    std::printf("ratio: %.2f\n", ourRate / theirRate);
  }
  return 0;
}
