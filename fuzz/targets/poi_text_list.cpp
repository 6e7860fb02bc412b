// Text POI lists: the lines of ASC files and intermediate files as POI lines, and the same
// text as a speed-camera list.
#include "common/text_encoding.h"
#include "fuzz/support/fuzz_input.h"
#include "main/poi/poi_line.h"
#include "main/poi/speed_camera_list.h"

#include <cstdlib>

namespace {
constexpr std::size_t kMaxInput = 128 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvian;
  if (size > kMaxInput) return 0;
  const QStringList lines = decodeText(fuzz::inputBytes(data, size)).split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    const std::optional<PoiZeile> poi = parsePoiLine(line);
    if (poi && (poi->text.isEmpty() || poi->text.size() > kMaxPoiText || poi->plz.isEmpty() || poi->ort.isEmpty()))
      std::abort();
  }
  readSpeedCameraList(lines);
  return 0;
}
