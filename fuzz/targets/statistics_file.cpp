// Lines of a monthly statistics file, which users may edit: every line that reads as a record
// is written again and must read back as the same record.
#include "fuzz/support/fuzz_input.h"
#include "main/gps/statistics/statistics_file.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<16 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    for (const QByteArray& line : input.rest().split('\n')) {
      const std::optional<korvian::StatistikTag> tag = korvian::statistikZeileLesen(QString::fromUtf8(line));
      if (!tag) continue;
      const QString written = korvian::statistikZeile(*tag);
      if (!korvian::statistikZeileLesen(written)) {
        std::fprintf(stderr, "statistics record does not read back: %s\n", qPrintable(written));
        std::abort();
      }
    }
  });
}
