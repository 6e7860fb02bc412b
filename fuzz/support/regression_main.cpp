// Replays saved inputs through a fuzz target's entry point in the normal build (no clang
// needed): every file below the folders named on the command line, one call each. A fault
// crashes the program, a hang runs into the test's time-out.
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  QStringList inputs;
  for (int i = 1; i < argc; ++i) {
    QDirIterator files(QString::fromLocal8Bit(argv[i]), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) inputs.append(files.next());
  }
  inputs.sort();
  for (const QString& path : inputs) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
      return 1;
    }
    const QByteArray bytes = file.readAll();
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
  }
  std::printf("%lld inputs replayed\n", static_cast<long long>(inputs.size()));
  return inputs.isEmpty() ? 1 : 0;
}
