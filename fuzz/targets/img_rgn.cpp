// Garmin IMG map files: the points, lines and polygons of every subdivision of every RGN
// subfile, with their labels.
#include "fuzz/support/img_map_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvian::fuzz::ImgMapInput input(data, size);
  korvian::garmin::ImgMap* map = input.map();
  if (!map) return 0;
  for (auto& [name, tre] : map->TREReaders) {
    korvian::garmin::Garmin_RGN* rgn = map->rgnOf(name);
    if (!rgn) continue;
    if (!tre.subDivsRead()) tre.ReadSubDivs(nullptr);
    for (const korvian::garmin::Garmin_RGNSubDiv& sub : tre.SubDivs()) rgn->CacheRGN(sub, map->labelsOf(name), {});
  }
  return 0;
}
