// Garmin IMG map files: road records spread over the road section of every NET subfile, and
// the labels they name.
#include "fuzz/support/img_map_input.h"

namespace {
constexpr qint64 kReads = 512;
constexpr qint64 kRecordStep = 7;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvian::fuzz::ImgMapInput input(data, size);
  if (korvian::garmin::ImgMap* map = input.map()) {
    for (auto& [name, reader] : map->NETReaders) {
      korvian::garmin::Garmin_NET& net = reader;
      korvian::garmin::Garmin_LBL* lbl = map->labelsOf(name).lbl;
      for (qint64 record = 0; record < kReads; ++record) {
        korvian::fuzz::allowingDamagedFileError([&net, lbl, record] {
          for (const qint64 label : net.ReadNET(record * kRecordStep)) {
            if (lbl) lbl->ReadLBL(label);
          }
        });
      }
    }
  }
  return 0;
}
