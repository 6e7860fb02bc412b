// OSM XML files (extracts and change files, plain, gzip or bzip2) through the import's reader and
// element handlers, with a sink that keeps what they deliver.
#include "fuzz/support/fuzz_input.h"
#include "mapserver/import/osm_element_handler.h"
#include "mapserver/import/testing/recording_sink.h"

namespace {
constexpr std::size_t kMaxInput = 128 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvian;
  using namespace korvian::mapserver;
  if (size > kMaxInput) return 0;
  fuzz::FuzzInput input(data, size);
  const QString file = fuzz::scratchFile(QStringLiteral("import.osm"), input.rest());
  testing::RecordingSink sink;
  ImportCounters counters;
  OsmImportHandler handler(sink, counters, {QStringLiteral("de"), false}, false, [] { return false; });
  OsmXmlReader reader(handler);
  if (!reader.open(file)) return 0;
  while (reader.step() == OsmXmlReader::Step::Going) {
  }
  return 0;
}
