// OV2 POI files, read record by record and turned into the rows the import stores.
#include "fuzz/support/fuzz_input.h"
#include "main/poi/import/ov2_reader.h"
#include "main/poi/store/poi_line.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<256 * 1024>(data, size, [size](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const Ov2Inhalt inhalt = readOv2(input.rest());
    // Every POI record takes at least 14 bytes.
    if (inhalt.pois.size() * 14 > size) std::abort();
    for (const Ov2Poi& poi : inhalt.pois) {
      if (poiLabelParts(poi.longitude, poi.latitude, poi.name).text.size() > kMaxPoiText) std::abort();
    }
  });
}
