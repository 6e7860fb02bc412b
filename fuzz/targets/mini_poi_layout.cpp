// The settings files of the POI warning window that users edit: the input up to its first NUL
// byte is the [MiniPoiWindow] section's file (Korvian.ini), the rest the colours of the
// background pictures (Colors.ini); the layout step reads both.
#include "fuzz/support/fuzz_input.h"
#include "main/poi/warnung_layout.h"

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvian;
  if (size > kMaxInput) return 0;
  const QByteArray bytes = fuzz::inputBytes(data, size);
  const qsizetype trenner = bytes.indexOf('\0');
  const QByteArray programm = trenner < 0 ? bytes : bytes.left(trenner);
  const QByteArray farben = trenner < 0 ? QByteArray() : bytes.mid(trenner + 1);
  const WarnungQuellen quellen{fuzz::scratchFile(QStringLiteral("Korvian.ini"), programm),
                               fuzz::scratchFile(QStringLiteral("Colors.ini"), farben),
                               fuzz::scratchFile(QStringLiteral("Carbon.bmp"), QByteArray("BM"))};
  const WarnungLayout layout = WarnungLayoutLesen(WarnungLayout{}, quellen, [](const QString&) {});
  if (layout.farben.normalEntf < 0 || layout.farben.warnEntf < 0 || layout.farben.normalTitel < 0 ||
      layout.farben.warnTitel < 0)
    __builtin_trap();  // negative text colours are refused
  return 0;
}
