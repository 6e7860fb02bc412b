// The Garmin map reader's cache database GarminCache.tmp, which the map window shares and which
// may be damaged or left by another version: it is opened, tested, and deleted or created anew.
#include "fuzz/support/fuzz_input.h"
#include "garmin/server/cache_database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<256 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian::garmin;
    const QString aktDir = korvian::fuzz::scratchFolder().path();
    korvian::fuzz::scratchFile(QStringLiteral("GarminCache.tmp"), input.rest());
    CacheOpening opening = openCacheDatabase(aktDir, QString());
    if (opening.db) opening.db->Close();
  });
}
