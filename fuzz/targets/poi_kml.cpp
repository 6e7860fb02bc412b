// KML files converted into the intermediate import files, for speed cameras and for other
// groups (first byte), and the lines read back as the import reads them.
#include "fuzz/support/fuzz_input.h"
#include "main/poi/kml_conversion.h"
#include "main/poi/poi_line.h"
#include "main/poi/speed_camera_list.h"

namespace {
constexpr std::size_t kMaxInput = 256 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvian;
  if (size > kMaxInput) return 0;
  fuzz::FuzzInput input(data, size);
  const bool danger = (input.takeByte() & 1) != 0;
  const KmlUmwandlung result = convertKml(input.rest(), danger);
  if (danger) {
    readSpeedCameraList(result.lines);
  } else {
    for (const QString& line : result.lines) parsePoiLine(line);
  }
  return 0;
}
