// GeoNames cities files: every line read as a place of the cities database.
#include "fuzz/support/fuzz_input.h"
#include "main/mapwindow/orte_zeile.h"

#include <cstdlib>

namespace {
constexpr std::size_t kMaxInput = 64 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvian;
  if (size > kMaxInput) return 0;
  for (const QByteArray& zeile : fuzz::inputBytes(data, size).split('\n')) {
    const std::optional<OrtZeile> ort = leseOrtZeile(zeile);
    if (ort && (ort->dsg.isEmpty() || ort->name.contains(QLatin1Char('\t')))) std::abort();
  }
  return 0;
}
