// The Garmin map reader's cache database GarminCache.tmp, which the map window shares and which
// may be damaged or left by another version: it is opened, tested, and deleted or created anew.
#include "fuzz/support/fuzz_input.h"
#include "garmin/server/cache_database.h"

namespace {

constexpr std::size_t kMaxInput = 256 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvian::garmin;
  if (size > kMaxInput) return 0;
  const QString aktDir = korvian::fuzz::scratchFolder().path();
  korvian::fuzz::scratchFile(QStringLiteral("GarminCache.tmp"), korvian::fuzz::inputBytes(data, size));
  CacheOpening opening = openCacheDatabase(aktDir, QString());
  if (opening.db) opening.db->Close();
  return 0;
}
