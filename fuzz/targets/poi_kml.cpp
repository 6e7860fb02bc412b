// KML files converted into the intermediate import files, for speed cameras and for other
// groups (first byte), and the lines read back as the import reads them.
#include "fuzz/support/fuzz_input.h"
#include "main/poi/import/kml_conversion.h"
#include "main/poi/import/speed_camera_list.h"
#include "main/poi/store/poi_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<256 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const bool danger = (input.takeByte() & 1) != 0;
    const KmlUmwandlung result = convertKml(input.rest(), danger);
    if (danger) {
      readSpeedCameraList(result.lines);
    } else {
      for (const QString& line : result.lines) parsePoiLine(line);
    }
  });
}
