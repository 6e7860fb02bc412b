// Garmin IMG map files: labels and POI records spread over the label data of every LBL
// subfile.
#include "fuzz/support/img_map_input.h"

namespace {

constexpr qint64 kReadsPerSection = 256;

// Reads labels at offsets spread evenly over `length` bytes.
void readSpread(korvian::garmin::Garmin_LBL& lbl, qint64 length, qint64 multiplier, bool isPOI) {
  const qint64 step = std::max<qint64>(1, length / std::max<qint64>(1, multiplier) / kReadsPerSection);
  for (qint64 offset = 0; offset <= kReadsPerSection * step; offset += step) {
    korvian::fuzz::allowingDamagedFileError([&lbl, offset, isPOI] {
      lbl.NameExist(offset);
      lbl.ReadLBL(offset, isPOI);
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvian::fuzz::ImgMapInput input(data, size);
  if (korvian::garmin::ImgMap* map = input.map()) {
    for (auto& [name, lbl] : map->LBLReaders) {
      readSpread(lbl, lbl.OffsetLength, lbl.DataOffsetMulti, false);
      readSpread(lbl, lbl.PoiProperties.length, lbl.POIOffsetMulti, true);
    }
  }
  return 0;
}
