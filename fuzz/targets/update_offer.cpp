// The maker's Update.ini as it comes from the web server: the offer is computed for both update
// languages against a fixed own version.
#include "common/files/ini_file.h"
#include "fuzz/support/fuzz_input.h"
#include "main/shell/internet/update_offer.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kOwnVersion = 2.97;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<16 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const QString file = fuzz::scratchFile(QStringLiteral("Update.ini"), input.rest());
    for (const char* language : {"german", "english"}) {
      const std::optional<QString> offer =
          updateOffer(file, QString::fromLatin1(language), kOwnVersion);
      // An offer always ends with the line break that follows its text.
      if (offer && !offer->endsWith(QStringLiteral("\r\n"))) {
        std::fprintf(stderr, "offer without its line break: \"%s\"\n", qPrintable(*offer));
        std::abort();
      }
    }
    // Deleting the file drops its parse from the cache, so the next input starts afresh.
    SystemAPI::INILoeschen(file, QString(), QString(), true);
  });
}
