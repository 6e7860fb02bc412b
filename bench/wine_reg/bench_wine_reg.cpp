// Reads and changes system.reg and user.reg of a fresh Wine prefix, made by `wineboot -i` in a
// temporary folder (or the prefix given), each through the cached reader and the atomic writer
// the program uses, on a copy of its own so every read parses the whole file.
//
//   bench_wine_reg [prefix]   prints read_ms and write_ms per file, medians of 5 runs

#include "bench_support.h"
#include "platform/wineprefix/wine_reg_cache.h"
#include "platform/wineprefix/wine_reg_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace korvian;
using korvian::bench::median;

constexpr int kRuns = 5;

bool makePrefix(const QString& folder) {
  QProcess wineboot;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("WINEPREFIX"), folder);
  environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
  wineboot.setProcessEnvironment(environment);
  wineboot.start(QStringLiteral("wineboot"), {QStringLiteral("-i")});
  if (!wineboot.waitForFinished(10 * 60 * 1000) || wineboot.exitCode() != 0) return false;
  // wineboot returns before the server has written the registry out.
  QProcess server;
  server.setProcessEnvironment(environment);
  server.start(QStringLiteral("wineserver"), {QStringLiteral("-w")});
  return server.waitForFinished(10 * 60 * 1000);
}

double msSince(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }

void benchFile(const QString& source, const QString& work) {
  QFile original(source);
  if (!original.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(source));
    std::exit(1);
  }
  const QByteArray bytes = original.readAll();
  std::vector<double> reads;
  std::vector<double> writes;
  for (int run = 0; run < kRuns; ++run) {
    // A new name each run: the cache never holds it yet.
    const QString copy = QDir(work).filePath(QStringLiteral("run%1-%2").arg(run).arg(QFileInfo(source).fileName()));
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) std::exit(1);
    out.close();
    QElapsedTimer clock;
    clock.start();
    int keys = 0;
    wine::regDateiLesen(copy, [&keys](const wine::RegDatei& file) {
      keys = static_cast<int>(file.unterschluessel(QString()).size());
    });
    reads.push_back(msSince(clock));
    if (keys == 0) std::fprintf(stderr, "%s: no keys read\n", qPrintable(source));
    clock.restart();
    const bool written = wine::regDateiAendern(copy, [](wine::RegDatei& file) {
      file.setzen(QStringLiteral("Software\\Korvian\\Bench"), QStringLiteral("Value"),
                  wine::RegWert::text(QStringLiteral("written")), 1700000000);
      return true;
    });
    writes.push_back(msSince(clock));
    if (!written) std::fprintf(stderr, "%s: not written\n", qPrintable(source));
  }
  const QString name = QFileInfo(source).completeBaseName();
  std::printf("%s_bytes %lld\n", qPrintable(name), static_cast<long long>(bytes.size()));
  std::printf("%s_read_ms %.1f\n", qPrintable(name), median(reads));
  std::printf("%s_write_ms %.1f\n", qPrintable(name), median(writes));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QTemporaryDir work;
  QString prefix = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (prefix.isEmpty()) {
    prefix = work.filePath(QStringLiteral("prefix"));
    if (!makePrefix(prefix)) {
      std::fprintf(stderr, "wineboot -i did not make a prefix in %s\n", qPrintable(prefix));
      return 1;
    }
  }
  for (const char* file : {"system.reg", "user.reg"}) benchFile(QDir(prefix).filePath(QLatin1String(file)), work.path());
  return 0;
}
