// The settings files of the POI warning window that users edit: the input up to its first NUL
// byte is the [MiniPoiWindow] section's file (Korvian.ini), the rest the colours of the
// background pictures (Colors.ini); the layout step reads both.
#include "fuzz/support/fuzz_input.h"
#include "main/poi/warning/warnung_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const QByteArray programm = input.takeUpTo('\0');
    const QByteArray farben = input.rest();
    const WarnungQuellen quellen{fuzz::scratchFile(QStringLiteral("Korvian.ini"), programm),
                                 fuzz::scratchFile(QStringLiteral("Colors.ini"), farben),
                                 fuzz::scratchFile(QStringLiteral("Carbon.bmp"), QByteArray("BM"))};
    const WarnungLayout layout = WarnungLayoutLesen(WarnungLayout{}, quellen, [](const QString&) {});
    if (layout.farben.normalEntf < 0 || layout.farben.warnEntf < 0 || layout.farben.normalTitel < 0 ||
        layout.farben.warnTitel < 0)
      __builtin_trap();  // negative text colours are refused
  });
}
