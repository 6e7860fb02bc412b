// Garmin IMG map files: the subdivision tree of every TRE subfile, walked on every level over
// the whole world as the map cache walks it. Each walk decodes one subdivision and then stops,
// so the work stays in the tree (the RGN target decodes them all).
#include "fuzz/support/img_map_input.h"

namespace {

using namespace korvian::garmin;

constexpr ViewBox kWholeWorld{180, 90, -180, -90};

// Takes the first decoded subdivision, then asks to stop.
class OneSubdivisionStore final : public SubdivisionStore {
 public:
  bool isCached(const Garmin_RGNSubDiv&) const override { return false; }
  bool store(const Garmin_RGNSubDiv&, const DecodedSubdivision&) override {
    stored_ = true;
    return true;
  }
  bool stopRequested() const override { return stored_; }

 private:
  bool stored_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvian::fuzz::ImgMapInput input(data, size);
  ImgMap* map = input.map();
  if (!map) return 0;
  for (auto& [name, tre] : map->TREReaders) {
    tre.ReadSubDivs(nullptr);
    for (const TreLevel& level : tre.levels()) {
      OneSubdivisionStore store;
      tre.ShowGarmin(level.zoom, kWholeWorld, map->rgnOf(name), map->labelsOf(name), store);
    }
  }
  return 0;
}
