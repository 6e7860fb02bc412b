// The [Links] section of the downloaded Update.ini: whatever the file holds, a menu opens only
// an http(s) address with a host, and only a fallback that is one.
#include "common/files/ini_file.h"
#include "fuzz/support/fuzz_input.h"
#include "main/shell/menus/menu_links.h"

#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace {

void expectWebAddressOrNothing(const QString& address) {
  if (address.isEmpty()) return;
  const QUrl url(address);
  const QString scheme = url.scheme().toLower();
  if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()) {
    std::fprintf(stderr, "opened \"%s\"\n", qPrintable(address));
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const QString fallback = QString::fromUtf8(input.takeLine());
    const QString file = fuzz::scratchFile(QStringLiteral("Update.ini"), input.rest());
    const QString folder = fuzz::scratchFolder().path();
    for (const char* key : {"POIDownload", "MapDownload"}) {
      expectWebAddressOrNothing(menuLinkAddress(folder, QLatin1String(key), fallback));
    }
    // The next input reads its own file, not a cached parse of this one.
    SystemAPI::INILoeschen(file, QString(), QString(), true);
  });
}
