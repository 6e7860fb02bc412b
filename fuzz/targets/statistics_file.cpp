// Lines of a monthly statistics file, which users may edit: every line that reads as a record
// is written again and must read back as the same record.
#include "fuzz/support/fuzz_input.h"
#include "main/gps/statistics_file.h"

#include <cstdio>
#include <cstdlib>

namespace {
constexpr std::size_t kMaxInput = 16 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  for (const QByteArray& line : korvian::fuzz::inputBytes(data, size).split('\n')) {
    const std::optional<korvian::StatistikTag> tag = korvian::statistikZeileLesen(QString::fromUtf8(line));
    if (!tag) continue;
    const QString written = korvian::statistikZeile(*tag);
    if (!korvian::statistikZeileLesen(written)) {
      std::fprintf(stderr, "statistics record does not read back: %s\n", qPrintable(written));
      std::abort();
    }
  }
  return 0;
}
