// Garmin IMG map files: the country, region and city sections of every LBL subfile.
#include "fuzz/support/img_map_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvian::fuzz::ImgMapInput input(data, size);
  if (korvian::garmin::ImgMap* map = input.map()) {
    for (auto& entry : map->LBLReaders) {
      korvian::garmin::Garmin_LBL& lbl = entry.second;
      korvian::fuzz::allowingDamagedFileError([&lbl] {
        lbl.ReadCountries();
        lbl.ReadRegions();
        lbl.ReadCities();
      });
    }
  }
  return 0;
}
