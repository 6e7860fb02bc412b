// GeoNames cities files: every line read as a place of the cities database.
#include "fuzz/support/fuzz_input.h"
#include "main/mapwindow/search/orte_zeile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    for (const QByteArray& zeile : input.rest().split('\n')) {
      const std::optional<OrtZeile> ort = leseOrtZeile(zeile);
      if (ort && (ort->dsg.isEmpty() || ort->name.contains(QLatin1Char('\t')))) std::abort();
    }
  });
}
